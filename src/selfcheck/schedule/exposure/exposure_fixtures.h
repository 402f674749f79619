#pragma once
// What the sections of the exposure suite share: their case files read by name, the reading of
// one machine-day candidate of the beam as the oracle sees it from a carry, and the check that
// a projected timeline measures the retained copy's cooling where the retained-copy fixture
// says. They throw what their readers and projections throw; the suite's frame turns that into
// the section's failure.
#include <cstdint>
#include <string>

#include "devtools/schedule_cases.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_records.h"
#include "scheduler/timing/machine_day_reading.h"
#include "scheduler/timing/machine_timeline.h"
#include "scheduler/timing/timeline_dates.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

// A copy of the first case of "<name>.json" in the default schedule case folder. A missing
// file throws "no schedule json case files found"; a file without a case throws
// std::out_of_range "vector".
TqCliScheduleCase gExposureTestCase(const std::wstring& name);

// The oracle of the candidate's machine day: the day alone (with its crew releases) in a
// schedule named after the candidate, its date prepared from `carry` and projected.
TzMachineDayOracle gBoundTestReading(const TzProblem& problem, const TzMachineDayConfig& config,
                                     const TzMachineDayCand& machineDayCand, const TzTimelineCarry& carry);

// "retained-copy projection drains", then "retained-copy measured <arm><cycle>": the timeline
// holds a certified cooling excess of M1 of exactly `minutes` on that arm and cycle, measured
// against the case's recipes and the problem's first configuration.
void oExpectRetainedCopyMeasured(TqCliScheduleTestResult& record, const TqCliScheduleCase& scheduleCase,
                                 const TzMachineTimeline& timeline, const std::wstring& armId,
                                 std::int32_t cycleIndex, std::int32_t minutes);

}  // namespace zarncli
