#pragma once
// The memo tests of its own failures: a lookup destination is built only for a question that
// may use the memo, and its failure costs the lookup but not the answer or its store; failures
// injected at the key, the clone, the map and list insertions and the hit copy are contained
// and leave no stray entry or charge; an answer over the per-entry limit is refused before any
// copy of it is made. Each test holds the memo state guard.
#include <string>

#include "layout/memo/layout_memo_key.h"
#include "layout_state/solver_settings.h"
#include "selfcheck/geometry/layout_test_result.h"
#include "selfcheck/layout/memo_test_fixtures.h"

namespace zarncli {

// The answer bytes of one solve through the memo in `form` (1 constrained, 2 candidate batch,
// any other the plain solve) of the call's molds, quantities and arm under `options`.
std::string gLayoutMemoFormAnswerBytes(TqLayoutMemoForm form, const TqLayoutMemoTestCall& call,
                                       const TqLayoutOptions& options);

// "layout memo: lookup construction is skipped for unstorable calls and its failure preserves
// the answer and the next lookup". The seventh test of the memo contract suite.
TqCliLayoutTestResult gLayoutMemoLookupConstructionTest();

// "layout memo: its own allocation failures at the key, the hit copy and the store are
// contained and leave it consistent". The eighth test.
TqCliLayoutTestResult gLayoutMemoFaultTest();

// "layout memo: an answer over the per-entry limit is refused before it is cloned". The ninth.
TqCliLayoutTestResult gLayoutMemoOversizeTest();

}  // namespace zarncli
