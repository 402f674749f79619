#pragma once
// The built-in verification suite of the yield account, two titled sections, each named
// "K3-2a " and its title:
//   1. product assignments on the reopened stored plan of k3_yield_manual_assignment.json, each
//      previewed and applied on its own copy of the empty base: both must agree with the entry's
//      "ok", an accepted pair must give one score and the account the entry expects, a refused
//      one must be refused as beyond the product's maximum;
//   2. validation of k3_yield_max_blocks.json, whose target no whole number of cycles reaches
//      within its maximum, raises no per-job whole-cycle notice (a retired code).
// Each section runs guarded: a standard exception ends it as one failure text of its record
// (its message alone) and the next section runs; anything else leaves the suite.
#include <vector>

#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

std::vector<TqCliScheduleTestResult> gScheduleYieldAccountTests();

}  // namespace zarncli
