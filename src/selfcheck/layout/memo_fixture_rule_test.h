#pragma once
// How the memo knows a mold's geometry asset: by its identity, never by its geometry. A changed
// asset bound again takes a new id, so its key and answer are its own; an asset of other
// geometry under the same id keys alike. Holds the memo state guard.
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// "layout memo fixture rule: a changed asset takes a new id; the key knows an asset only by its
// id". The last test of the memo contract suite.
TqCliLayoutTestResult gLayoutMemoFixtureRuleTest();

}  // namespace zarncli
