#pragma once
// The timing checker of a schedule case file. It compares three optional blocks of the case's
// "expect" object with what the scheduler's timing functions give for the case's answer:
// "loadPhaseRequirements" (resolved afresh from the problem), "copyAllocation" (the copies of a
// named candidate allocated again) and "serviceWork" (the service work of named shots of that
// allocation recomputed), so that the expectations speak about exactly those functions.
#include "devtools/expect_checks.h"
#include "devtools/schedule_cases.h"
#include "scheduler/solve/schedule_result.h"

namespace zarncli {

// The candidate is the one "copyAllocation" names, else the one the first "serviceWork" item
// names; without either nothing but the load phases is compared, and a name that no candidate
// carries is the one line "timing expectation: candidate not found <id>". The scanners' errors
// are thrown with the lines so far kept.
void oExpectScheduleTiming(const TqCliScheduleCase& scheduleCase, const TzResult& result, TqCliErrorList& errors);

}  // namespace zarncli
