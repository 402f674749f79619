#pragma once
// The clock of one arm on one machine day: one cycle per cycle slot, at the minutes its
// projected shot (or empty pass) ran when the machine-day timeline has them, back to back after
// the last loaded shot for the unprojected cycles that follow it, and on the day's grid
// otherwise. Also the plant rule that a plate is changed only at a shift boundary. Minutes are
// minutes of the configuration's plan date and may lie outside 0 to 1439.
#include <cstdint>
#include <string>
#include <vector>

#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_records.h"
#include "scheduler/timing/machine_day_clock.h"
#include "scheduler/timing/machine_timeline.h"

// The load key of the arm's previous plate when the plate it carries at `cycle` replaces that
// one with no shift boundary in between (on the day's grid), else the empty text.
std::wstring gPlateReplacedInsideShift(const TzProblem& problem, const TzMachineDayConfig& config,
                                       const std::vector<TzCycleSlot>& cycleSlots, const std::wstring& armId,
                                       std::int32_t cycle, const std::wstring& plateKey);

// machineDay and timeline may be null. A timeline is used only on an open day whose timeline is
// not notSupported. A shot span whose cycle has no projected shot of the arm throws
// std::out_of_range; cycles past the lane's spans stay on the grid.
TzArmClock gArmCycleClocks(const TzMachineDayConfig& config, std::int64_t windowStart, std::int64_t windowEnd,
                           std::int32_t pitch, const TzMachineArm& arm, const TzMachineDay* machineDay,
                           const TzMachineTimeline* timeline);
