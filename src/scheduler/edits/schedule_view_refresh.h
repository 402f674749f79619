#pragma once
// Rebuilds every derived view of a whole-schedule candidate from its machine days and the
// problem, in one fixed order: plan window, quantity state and load services, notes
// (process-window notes, then sharing notes, then the clocks' findings with the crew-release
// and transfer notes of the timelines), fit witnesses and the layouts the loads still name,
// projected timelines, the copy names of the loads, arm and machine schedules, clocks and the
// score fields. Also the sentence that tells one crew release.
#include <string>

#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"

// Exceptions of the steps pass through; a timeline without the allocation of a loaded arm of
// its day throws out_of_range while the loads' copies are named.
void oRefreshScheduleViews(TzFactoryScheduleCand& cand, const TzProblem& problem);

// The arm schedules of the available arms of every configured machine day, over each arm's
// cycles up to its bound, walked and grouped by machine (machines and arms in id order).
void oRebuildMachineSchedules(TzFactoryScheduleCand& cand, const TzProblem& problem);

// "{copy} is removed from {machine} arm {arm} before the shift on {date}." for afterCycle 0 or
// less, else "... after cycle {cycle} on {date}.".
std::wstring gCopyRemovalSentence(const TzCrewRelease& release);
