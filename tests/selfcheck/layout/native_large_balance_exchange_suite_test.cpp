// Runner entry: native balance resolves a boundary-limited 64-mold group without losing placements
#include "selfcheck/layout/native_balance_exchange_tests.h"

#include <gtest/gtest.h>

#include "support/suite_records.h"

namespace zarncli {
namespace native_large_balance_exchange_suite_test {
namespace {

TEST(NativeLargeBalanceExchangeSuite, EveryRecordPassesUnderItsTitle) {
    zarntest::oExpectSuiteRecords(
        {gNativeLargeBalanceExchangeTest()},
        {L"native balance resolves a boundary-limited 64-mold group without losing placements"});
}

}  // namespace
}  // namespace native_large_balance_exchange_suite_test
}  // namespace zarncli
