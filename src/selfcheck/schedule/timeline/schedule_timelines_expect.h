#pragma once
// The timeline checker of a schedule case file. It projects nothing: it holds the machine
// timelines that the case's answer already carries (the reopened stored plan or the solve, each
// candidate with one timeline per configured machine day) against two blocks of the case's
// "expect" object. "timelineStops" names days the projection must have refused, with the
// refusal's status, code, reference and words. "timelines" names a candidate and holds
// "timelineChecks" (entries stating what they care about), "machineDays" (complete entries,
// paired with the candidate's timelines by position) and "projectionAllocation" (copy totals over
// the carrier days of the timelines, per scope of machines).
#include "devtools/expect_checks.h"
#include "devtools/schedule_cases.h"
#include "scheduler/solve/schedule_result.h"

namespace zarncli {

// Appends one line per difference to `errors` and writes "  projection allocation <name>: ..."
// per scope to standard output. A case that states neither block passes through unchanged; the
// scanners' errors and those of the timeline checks are thrown with the lines so far kept.
void oExpectScheduleTimelines(const TqCliScheduleCase& scheduleCase, const TzResult& result, TqCliErrorList& errors);

}  // namespace zarncli
