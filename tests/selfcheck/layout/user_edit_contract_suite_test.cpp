// Runner entry: the user-edit contract suite, its titles in the suite's order.
#include "selfcheck/layout/user_edit_contract_suite.h"

#include <gtest/gtest.h>

#include "support/suite_records.h"
#include "support/user_edit_suite_titles.h"

namespace zarncli {
namespace user_edit_contract_suite_test {
namespace {

TEST(UserEditContractSuite, EveryRecordPassesUnderItsTitle) {
    zarntest::oExpectSuiteRecords(gUserEditContractTests(), zarntest::kUserEditSuiteTitles);
}

}  // namespace
}  // namespace user_edit_contract_suite_test
}  // namespace zarncli
