#pragma once
// The memo tests of questions and answers the memo must not keep: refused questions (a live
// deadline, a profiled request, an asset without id, a solver scope) neither look up nor
// store, an answer solved through a caught allocation failure is never kept, and the memo
// asker hands the failure count it saw at a miss on to the store, for a single result and a
// candidate batch alike. Both tests hold the memo state guard; both raise the thread's
// allocation-failure count for good, as a caught failure would.
#include <cstdint>
#include <string>

#include "layout/memo/layout_memo.h"
#include "layout/memo/layout_memo_key.h"
#include "selfcheck/geometry/layout_test_result.h"
#include "selfcheck/layout/memo_test_fixtures.h"

namespace zarncli {

// Reads the one counter that a refusal must move.
using TqLayoutMemoCounterRead = std::uint64_t (*)(const TqLayoutMemoCounters&);

// Checks one refused question: the storability rule must give `expected` (else "<label>: the
// storability rule answered otherwise"), and two solves of the call must move `counter` by
// exactly 2 and leave stores, result hits and misses (else "<label> reached the memo").
void oExpectLayoutMemoRefusal(TqCliLayoutTestResult& result, TqLayoutMemo& memo, const std::wstring& label,
                              const TqLayoutMemoTestCall& call, TqLayoutMemoRefusal expected,
                              TqLayoutMemoCounterRead counter);

// "layout memo: a live deadline, a profiled request, an id-less asset, a solver scope or a
// caught allocation failure never stores". Leaves the thread's allocation-failure count three
// higher. The third test of the memo contract suite.
TqCliLayoutTestResult gLayoutMemoNeverStoreTest();

// "layout memo asker: a failure after a miss refuses both result types and the next lookup
// misses". Leaves the thread's allocation-failure count four higher. The fourth test.
TqCliLayoutTestResult gLayoutMemoAskFailureCounterTest();

}  // namespace zarncli
