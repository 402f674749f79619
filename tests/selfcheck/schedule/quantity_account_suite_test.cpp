// Runner entry: the quantity account suite, its records under their titles.
#include "selfcheck/schedule/quantity/quantity_account_suite.h"

#include <gtest/gtest.h>

#include "support/quantity_suite_titles.h"
#include "support/suite_records.h"

namespace zarncli {
namespace quantity_account_suite_test {
namespace {

TEST(QuantityAccountSuite, EveryRecordPassesUnderItsTitle) {
    zarntest::oExpectSuiteRecords(gScheduleQuantityAccountTests(), zarntest::kQuantityAccountSuiteTitles);
}

}  // namespace
}  // namespace quantity_account_suite_test
}  // namespace zarncli
