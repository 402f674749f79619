// Runner entry: native final balance exchanges preserve quantities, limits and manual poses
#include "selfcheck/layout/native_balance_exchange_tests.h"

#include <gtest/gtest.h>

#include "support/suite_records.h"

namespace zarncli {
namespace native_balance_exchange_suite_test {
namespace {

TEST(NativeBalanceExchangeSuite, EveryRecordPassesUnderItsTitle) {
    zarntest::oExpectSuiteRecords({gNativeBalanceExchangeTest()},
                                  {L"native final balance exchanges preserve quantities, limits and manual poses"});
}

}  // namespace
}  // namespace native_balance_exchange_suite_test
}  // namespace zarncli
