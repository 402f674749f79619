#pragma once
// The built-in verification suite of the hybrid compatibility strategy of mold sharing, four
// records tagged "K2-2 " in a fixed order:
//   1. "the twenty decision cases decide as the table states": the pair decision of every case
//      under declaredRules, historicalPractice and hybrid (hybrid_decision_table.h);
//   2. "the validator's hybrid and strategy cases on the native side": what the validation
//      says of the strategy and of rule lists under it;
//   3. "the fixtures' own decisions carry the declared reason": case files of table rows and
//      two customer-profile plans;
//   4. "the conflict note follows the overridden load through every lifecycle step": solving,
//      refreshes, unscheduling, undo, redo and reopening a stored plan.
// Each section runs guarded: a standard exception that leaves it becomes one failure text of its
// record (its message alone) and the next section runs; anything else leaves the suite.
#include <vector>

#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

std::vector<TqCliScheduleTestResult> gScheduleHybridTests();

}  // namespace zarncli
