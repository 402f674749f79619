#pragma once
// The clocks expectation of a schedule case ("clocks"): the process clocks of the answer's
// first whole-schedule candidate, machine day by machine day, with their arm clocks and the
// clock cycles of each arm, against the stated entries. A clock, arm or cycle that is missing
// is one failure text and skips its entry; a member of the wrong kind throws the scanners' text.
#include <string_view>

#include "devtools/expect_checks.h"
#include "devtools/schedule_cases.h"
#include "scheduler/solve/schedule_result.h"
#include "scheduler/timing/machine_day_clock.h"

namespace zarncli {

// The words the clock expectations name a clock's timing state and a clock cycle's source by:
// "projected", "nominal", "derived", else "unknown"; "projected", "stopped", "trailingGrid",
// else "grid".
std::wstring_view gClockSourceName(TzClockTimingState state);
std::wstring_view gClockCycleSourceName(TzClockCycleSource source);

void oExpectScheduleClocks(const TqCliScheduleCase& scheduleCase, const TzResult& answer, TqCliErrorList& failures);

}  // namespace zarncli
