#pragma once
// The memo tests of candidate batches: a batch passes through the memo whole, off, cold, warm
// and after an eviction alike, in the same store, budget and recency order as single answers;
// constrained questions that differ only in the order of their constraints are two entries; and
// a batch of prepared imported angles keeps its lane texts and is charged its factor times its
// raw size. Both tests hold the memo state guard.
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// "layout memo: candidate batches and constrained answers are kept whole: off, cold, warm and
// after an eviction give the same bytes". The tenth test of the memo contract suite.
TqCliLayoutTestResult gLayoutMemoBatchTest();

// "layout memo: native imported-angle batch bytes agree off, cold, warm and after eviction",
// followed, once the cold batch is stored, by "; entry accounted=<raw> B, charged=<charge> B,
// factor=<factor>, fixed store=<store charge>". The eleventh test.
TqCliLayoutTestResult gLayoutMemoImportedBatchTest();

}  // namespace zarncli
