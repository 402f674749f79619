#pragma once
// The memo tests of bytes and order: what an entry, the shared store and a replacement are
// charged under charge factors 4 and 1, how the counters and their JSON form agree, and which
// entry leaves first when the budget is short (the least recently used one), with every answer
// unchanged through evictions. Both tests hold the memo state guard.
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// "layout memo: reported bytes use host factors 4 and 1, share the store overhead and release
// it at zero entries". The fifth test of the memo contract suite.
TqCliLayoutTestResult gLayoutMemoAccountingTest();

// "layout memo: the least recently used entry leaves first under a small budget and every
// answer stays the same". The sixth test.
TqCliLayoutTestResult gLayoutMemoLruTest();

}  // namespace zarncli
