#pragma once
// The machine-day reading of one machine on one date of a schedule candidate as a fresh
// projection of that date under a given date context sees it, not as the views the candidate
// already holds: it reflects exactly the context passed in (openings, copy allocation and what
// earlier dates carried). The oracle checks compare it with what they derive by other means.
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/timing/machine_day_reading.h"
#include "scheduler/timing/timeline_dates.h"

namespace zarncli {

// Projects every machine of the context's date and reads the timeline of the configuration's
// machine; `machineDay` (may be null) is handed on to the reading. The context must be that of
// the configuration's date: a projection without a timeline of the machine throws
// "machine-day plan projection has no timeline for <machine> on <date>". What the projection
// or the reading throws passes unchanged.
TzMachineDayOracle gProjectMachineDayPlan(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                                          const TzMachineDayConfig& config, const TzMachineDay* machineDay,
                                          const TzTimelineDateContext& context);

}  // namespace zarncli
