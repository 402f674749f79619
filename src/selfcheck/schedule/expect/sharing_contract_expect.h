#pragma once
// The sharing contract of a schedule case: how many mold-sharing rule warnings the answer
// counted ("sharingRuleWarningCount"), and the sharing notes it carries ("sharingNotes": per
// code and reference, their number, the first one's message and sharing explanation). Every
// difference is a failure text; a member of the wrong kind throws the scanners' text.
#include "devtools/expect_checks.h"
#include "devtools/schedule_cases.h"
#include "scheduler/solve/schedule_result.h"

namespace zarncli {

void oExpectSharingContract(const TqCliScheduleCase& scheduleCase, const TzResult& answer, TqCliErrorList& failures);

}  // namespace zarncli
