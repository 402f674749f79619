#pragma once
// The layout memo contract suite: the memo tests in their fixed order, one result each. The
// suite itself never touches the memo; each test that changes it holds the memo state guard.
// It holds the tests built so far and grows, in its order, as the others arrive.
#include <vector>

#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// The key test first. Catches nothing: an exception from one test leaves the suite.
std::vector<TqCliLayoutTestResult> gLayoutMemoContractTests();

}  // namespace zarncli
