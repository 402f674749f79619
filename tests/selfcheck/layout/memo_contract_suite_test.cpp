// Runner entry: the layout memo contract suite, its titles in the suite's order.
#include "selfcheck/layout/memo_contract_suite.h"

#include <gtest/gtest.h>

#include "support/suite_records.h"

namespace zarncli {
namespace {

TEST(MemoContractSuite, EveryRecordPassesUnderItsTitle) {
    zarntest::oExpectSuiteRecords(
        gLayoutMemoContractTests(),
        {L"layout memo key: every keyed field changes the key; handles, instances and unread fields do not"});
}

}  // namespace
}  // namespace zarncli
