#pragma once
// The user-edit contract suite: the built-in verification of the layout edit documents and the
// edit methods. It runs the quantity checkpoint test, then its own five sections over one
// fixture world (identity and ownership, identity refusals, ownership refusals, authority
// context, fingerprints), then the edit-assessment and edit-transaction request tests, the
// transaction contract test straight on the engine, the free-angle test, the exact-angle value
// case and the make-room test, and returns one record each in that order.
// It judges nothing itself and catches nothing: an exception leaves the suite and
// the records gathered so far with it.
#include <vector>

#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

std::vector<TqCliLayoutTestResult> gUserEditContractTests();

}  // namespace zarncli
