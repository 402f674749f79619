/*
 * Runs the memo tests one after another from a single table and gathers their results. They share
 * one process-wide memo, so they must not run side by side.
 */
#include "selfcheck/layout/memo_contract_suite.h"

#include "selfcheck/layout/memo_accounting_tests.h"
#include "selfcheck/layout/memo_batch_tests.h"
#include "selfcheck/layout/memo_fault_tests.h"
#include "selfcheck/layout/memo_fixture_rule_test.h"
#include "selfcheck/layout/memo_handle_test.h"
#include "selfcheck/layout/memo_key_test.h"
#include "selfcheck/layout/memo_refusal_tests.h"

namespace zarncli {

std::vector<TqCliLayoutTestResult> gLayoutMemoContractTests() {
    using TqMemoTest = TqCliLayoutTestResult (*)();
    // The order here is the order of the runs and of the results. A new test needs its header and
    // a row; the reserve below follows the table's size.
    static constexpr TqMemoTest kTests[] = {
        gLayoutMemoKeyTest,
        gLayoutMemoHandleTest,
        gLayoutMemoNeverStoreTest,
        gLayoutMemoAskFailureCounterTest,
        gLayoutMemoAccountingTest,
        gLayoutMemoLruTest,
        gLayoutMemoLookupConstructionTest,
        gLayoutMemoFaultTest,
        gLayoutMemoOversizeTest,
        gLayoutMemoBatchTest,
        gLayoutMemoImportedBatchTest,
        gLayoutMemoFixtureRuleTest,
    };
    std::vector<TqCliLayoutTestResult> results;
    results.reserve(std::size(kTests));
    for (const TqMemoTest test : kTests) results.push_back(test());
    return results;
}

}  // namespace zarncli
