#pragma once
// What the scheduler refused and the limits of the schedule it published. One pass over a case's
// answer: the arm-load candidates the solve rejected against "rejectedReasonCodesPresent",
// "rejectedReasonCodesAbsent" and "rejectedCandidates"; then, when the answer has a schedule
// candidate, the invariants every published schedule keeps, the crew releases and selected loads,
// the arm cycle limits, and last the inline bound check, which writes the result's boundCheck.
// Every finding is appended to the result's errors; what a reader or an engine operation throws
// leaves at once, the findings before it kept.
#include <cstdint>
#include <string_view>

#include "devtools/schedule_cases.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/solve/schedule_result.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

void oExpectScheduleBounds(const TqCliScheduleCase& scheduleCase, const TzResult& result,
                           TqCliScheduleTestResult& testResult);

// The row test of "rejectedCandidates": the candidate is rejected and has the row's date,
// machineId, armId (each empty when absent), the given cycle index, the row's moldId when it
// states one, and the row's reasonCode (empty when absent).
bool qRejectedCandidateMatches(std::string_view row, std::int32_t cycleIndex, const TzArmLoadCandidate& candidate);

}  // namespace zarncli
