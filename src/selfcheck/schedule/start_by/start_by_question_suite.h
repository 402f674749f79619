#pragma once
// The built-in start-by question suite: schedule.startBy asked of the request service in process
// the way the desktop application asks it, answers and errors compared byte for byte. Seven
// records, each named "K3-2d start-by question " and its title, in this order:
//   1. the missing-document and stale-revision errors are the lines schedule.snapshot gives, and
//      a question without a revision is one at the current revision;
//   2. the whole answer of three orders declared Z, A, M, its rows in declaration order, asked
//      twice, and the row of an order that falls short;
//   3. through a question, a preview and the apply of a run move, the snapshots and the rows stay
//      as they were and only the revision moves;
//   4. an automatic open that selects no plan still answers the order's shortfall;
//   5. problems that give no rows answer an empty list and still mark the rows computed;
//   6. a refused stored open leaves the rows alone, and a reopen replaces them;
//   7. the answer is bounded by its order count, and a refused answer keeps the rows it measured.
// Every section holds its own masterdata state and session map and nothing passes between
// sections. A failed check is one line and the section goes on; a standard exception ends the
// section as its last line. The suite writes nothing to streams or files.
#include <vector>

#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

std::vector<TqCliScheduleTestResult> gScheduleStartByQuestionTests();

}  // namespace zarncli
