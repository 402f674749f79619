#pragma once
// The transaction contract test of the user-edit suite: some fifty edit transactions and
// recoveries run straight on the engine over the small transaction worlds. It pins how a
// transaction finds instances by their stable ids rather than list position, how an apply is
// bound to exactly the preview it names by the proposal fingerprint (factory indexes and armed
// permissions included), which inputs are refused with which error, how the strict assessment
// reports overlaps, clearance shortfalls, edge and envelope excursions and the load cap, which of
// those the editing permissions may turn into accepted warnings, and how a recovered document
// must agree with the one the engine builds. One record, one failure text per expectation that
// does not hold; nothing is caught.
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// "edit transaction rebinds stable identity and gates preview/apply".
TqCliLayoutTestResult gUserEditTransactionContractTest();

}  // namespace zarncli
