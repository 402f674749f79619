// Runner entry: the yield account suite, its records under their titles.
#include "selfcheck/schedule/quantity/yield_account_suite.h"

#include <gtest/gtest.h>

#include "support/quantity_suite_titles.h"
#include "support/suite_records.h"

namespace zarncli {
namespace yield_account_suite_test {
namespace {

TEST(YieldAccountSuite, EveryRecordPassesUnderItsTitle) {
    zarntest::oExpectSuiteRecords(gScheduleYieldAccountTests(), zarntest::kYieldAccountSuiteTitles);
}

}  // namespace
}  // namespace yield_account_suite_test
}  // namespace zarncli
