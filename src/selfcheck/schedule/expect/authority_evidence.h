#pragma once
// The evidence by which the shadow parity check compares a case's answer with the answers of
// its problem without and with process metadata: the normalised result document, the room the
// first candidate offers to its room selection, and a programme of manual edits on that
// candidate (the selection moved into every stretch of its room, the room job's first served run
// unscheduled, and the room job assigned into every stretch of the room that leaves). Every edit
// runs through its check, preview and apply; their disagreements and the green begins that the
// exact check refuses go into the case's result as they are found.
#include <string>

#include "scheduler/edits/schedule_edit_records.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_result.h"
#include "selfcheck/schedule/expect/shadow_evidence.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

// `answer` is normalised in place: the topology count, every score, the transfer-minute default
// and the process clock and profile diagnostics. An empty `jobId` skips the room job's edits.
// Exceptions of the edits, room searches and writers leave with nothing recorded.
TqCliShadowEvidence gScheduleAuthorityEvidence(const TzProblem& problem, TzResult answer, const TzJobAssignment& job,
                                               const std::wstring& jobId, TqCliScheduleTestResult& result);

}  // namespace zarncli
