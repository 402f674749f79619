#pragma once
// Holding the room query to its word: every begin cycle that a stretch with room allows is tried
// with the exact edit check, and each refusal becomes an error line, except the refusals of an
// edit's finishing step, which the room query does not foresee. Beside them, the run that serves
// a demand owner, and whether unscheduling the run of the problem's first job is accepted. None
// of them changes the candidate or the answer it reads.
#include <string>
#include <vector>

#include "devtools/expect_checks.h"
#include "scheduler/edits/room_search.h"
#include "scheduler/edits/schedule_edit_records.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_result.h"

namespace zarncli {

// True exactly when the reason code is "exposure_exceeded", "mold_copy_held",
// "copy_arrives_late" or "mold_copy_in_transfer" (case-sensitive); acceptance is not looked at.
bool qFinishStepRefusal(const TzScheduleEditResult& result);

// For every green stretch and every begin it allows, in order, the move retargeted there is
// checked; a refusal other than a finishing step's appends
// "room: green begin <date>|<machine>|<arm>|<begin> refused by the exact check for <code>".
void oCheckRoomGreenBegins(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                           const TzAssignmentMove& move, const std::vector<TzRoomStretch>& stretches,
                           TqCliErrorList& errors);
// The same walk for a job assignment; its lines begin with "job room".
void oCheckJobRoomGreenBegins(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                              const TzJobAssignment& job, const std::vector<TzRoomStretch>& stretches,
                              TqCliErrorList& errors);

// The run around the first load (machine days, cycle slots, arm loads, services in order) that
// serves the owner: the consecutive cycles of that arm and day holding the same count of the
// service's mold. The default unschedule when no service names the owner.
TzAssignmentUnschedule gFirstServedRun(const TzFactoryScheduleCand& candidate, const std::wstring& ownerId);

// Whether unscheduling the run that serves the problem's first job is accepted on a copy of the
// first candidate; false without jobs or without a candidate.
bool qFirstCandJobUnscheduleOk(const TzProblem& problem, const TzResult& answer);

}  // namespace zarncli
