#pragma once
// The minutes of each phase of a mold's cycle on a machine on a date, resolved from what the
// problem states (in rising precedence: the mold's bare heat minutes, its cycle recipe, a
// machine-mold override) and, where it states nothing, from an estimate of the machine day:
// its cycle minutes spread over the thermal phases, or on a synchronized-index machine the
// time left after indexing spread over the stations of the thermal routes.
#include <cstdint>
#include <string>

#include "scheduler/problem/lookups.h"
#include "scheduler/problem/problem.h"

struct TzMachineDayTimingEstimate {
    std::int32_t cycleMinutes = 0;
    std::int64_t indexingMinutes = 0;
    TzMoldCycleTimes phases;

    bool operator==(const TzMachineDayTimingEstimate&) const = default;
};

// A stated override window replaces the window whole.
void oApplyDurationOverride(TzDurationWindow& window, const TzDurationWindow& overrideWindow);
void oApplyCycleTimeOverrides(TzMoldCycleTimes& times, const TzMoldCycleTimes& overrideTimes);
const TzMachineMoldCycleOverride* gMachineMoldCycleOverride(const TzProblem& problem, const std::wstring& machineId,
                                                            const std::wstring& moldId);
TzMachineDayTimingEstimate gMachineDayTimingEstimate(const TzProblem& problem, const TzMachineDayConfig& config);
// The machine day's configuration is looked up in the index when one is given.
TzMoldCycleRecipe gResolvedMoldCycleRecipe(const TzProblem& problem, const std::wstring& moldId,
                                           const std::wstring& machineId, const std::wstring& date,
                                           const TzMachineDayConfigIndex* configs = nullptr);
