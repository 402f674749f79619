#pragma once
// The layout memo contract suite: the twelve memo tests in their fixed order, one result each.
// The suite itself never touches the memo; each test that changes it holds the memo state
// guard, so the suite leaves the memo's budget and charge factor as it found them, empty and
// with no fault armed. It empties the process-wide memo: nothing else may use the memo while it
// runs.
#include <vector>

#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// Key, handle, never-store, asker, accounting, LRU, lookup construction, fault, oversize,
// batch, imported batch and fixture rule. Catches nothing: an exception from one test leaves
// the suite.
std::vector<TqCliLayoutTestResult> gLayoutMemoContractTests();

}  // namespace zarncli
