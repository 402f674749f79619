#pragma once
// The checks that decide whether one projected pass of a closed cycle holds: no machine day
// planned before it and no version of this day that the schedule holds loses its timing or
// its copies, no copy of the cycle arrives late, the cycle's shots get their copies, and the
// day's reading stays inside its window and exposure maxima. The first failing check names the
// arm to refuse with the bound it will carry as witness; when none fails, the reading of the
// day is written and the cycle is accepted.
#include <cstdint>
#include <string>
#include <vector>

#include "scheduler/problem/problem.h"
#include "scheduler/solve/beam_records.h"
#include "scheduler/solve/bounded_cycle_close.h"
#include "scheduler/timing/machine_day_reading.h"

// The date projected with the opening releases settled, and the reading of the configuration's
// machine day, the last one of the schedule.
struct TzBoundedCycleProjection {
    TzBoundedCycleDateContext date;
    TzMachineDayOracle reading;
};

// Changes the schedule's crew releases as gBoundedCycleDateContext does. A date without a
// timeline of the configuration's machine throws std::out_of_range.
TzBoundedCycleProjection gProjectBoundedCycle(const TzProblem& problem, const TzMachineDayConfig& config,
                                              TzFactoryScheduleCand& schedule, const TzTimelineCarry& carry,
                                              const std::vector<TzMachineDay>& days,
                                              const std::vector<TzCrewRelease>& baseCrewReleases,
                                              TzTimelineProjectionMemo* memo = nullptr);

// Everything one pass reads. `schedule` is the pass's projected schedule, its last machine day
// the one being proved; `projection` its projection.
struct TzBoundedCyclePass {
    const TzProblem& problem;
    const TzMachineDayConfig& config;
    const TzCycleBuildState& build;
    const TzBeamState& parent;
    const std::vector<TzMachineDay>& days;
    const TzTimelineCarry& carry;
    const TzMachineDay* protectedDay;  // null when the schedule holds no version of this day
    const TzFactoryScheduleCand& schedule;
    const std::vector<TzCrewRelease>& baseCrewReleases;
    const TzBoundedCycleProjection& projection;
    TzTimelineProjectionMemo* memo = nullptr;  // for the counterfactual projections
};

// A witness whose arm id is empty refuses nothing: the pass is accepted with boundReading.
struct TzBoundedCycleVerdict {
    TzArmCycleBound witness;
    std::wstring regressedDayKey;  // date "|" machine id of a day that regressed
    TzBoundReading boundReading;
    std::int32_t counterfactualReadings = 0;
    std::int64_t counterfactualUs = 0;
};

TzBoundedCycleVerdict gBoundedCycleVerdict(const TzBoundedCyclePass& pass);

// The text after the last "|"; the whole text when it has none.
std::wstring gReferenceTail(const std::wstring& reference);
