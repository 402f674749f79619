#pragma once
// Which fields of a layout question make up its memo key. Starting each time from a fully
// populated question, 75 changes of keyed fields must each change the key and 13 changes of
// handles, instances, unread fields and a value the mode defaults replace must each leave it;
// the key must be taken after the search mode's defaults, the three memo forms must never
// share a key, and the unconstrained form must not read the constraints. Builds keys only:
// no solve, no memo state.
#include <string>
#include <vector>

#include "selfcheck/geometry/layout_test_result.h"
#include "selfcheck/layout/memo_test_fixtures.h"

namespace zarncli {

// "layout memo key: every keyed field changes the key; handles, instances and unread fields do
// not". The first test of the memo contract suite.
TqCliLayoutTestResult gLayoutMemoKeyTest();

}  // namespace zarncli
