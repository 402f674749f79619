#pragma once
// The built-in verification suite of the mold-sharing rules, nine records tagged "K2-1 " in a
// fixed order:
//   1. "the neutral mapping normalizes every legacy field and sentinel": the neutral attributes
//      of molds and machines, sentinels included;
//   2. "the eligibility form reproduces today's branches": machine classes and required
//      machine ids under the neutral eligibility rules;
//   3. "each kind decides as its truth table": maximumDelta, allowedPairs, maximumCountPerArm
//      and machineEligibility, with the references and categories of their refusals;
//   4. "the stage order decides by the first failing rule": warn rules report, the first
//      failing reject rule decides, and each stage evaluates its own rules only;
//   5. "the scope and the missing rules bind as stated";
//   6. "the history table decides as stated": recorded pairs in the pair decision;
//   7. "the validator refuses the stated attribute and rule shapes";
//   8. "the refresh owns the sharing notes through every lifecycle step";
//   9. "a reduced-quantity candidate recomputes its count warning".
// Each section runs guarded: a standard exception that leaves it becomes one failure text of its
// record (its message alone) and the next section runs; anything else leaves the suite.
#include <vector>

#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

std::vector<TqCliScheduleTestResult> gScheduleSharingTests();

}  // namespace zarncli
