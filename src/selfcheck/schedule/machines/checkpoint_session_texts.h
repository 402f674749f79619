#pragma once
// The two answers a client of the request service sees for a problem, for the netting isolation
// section of the machine checkpoint suite, and the problem the machine hand suite checks its
// sharing-code edits against.
#include <string>
#include <utility>

#include "devtools/schedule_cases.h"
#include "scheduler/problem/problem.h"

namespace zarncli {

// The whole solve answer (no stored candidate) and the snapshot of a session "preview-parity"
// that holds the problem and the solve's first whole-schedule candidate, both UTF-8. A solve
// without a whole-schedule candidate throws std::out_of_range.
std::pair<std::string, std::string> gSolveAndSnapshotTexts(const TzProblem& problem);

// `problem` given the schedule rule profile of the rules case's problem, its jobs' allowed-machine
// switches (and the problem's) cleared with their lists kept, mold M1's minimum machine "2300"
// and its sharing attributes resolved again; changed in place, a copy returned. A problem
// without mold M1 throws a runtime error naming it.
TzProblem gCodeCollisionProblem(const TqCliScheduleCase& rulesCase, TzProblem& problem);

}  // namespace zarncli
