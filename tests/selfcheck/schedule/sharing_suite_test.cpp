// Runner entry: the mold-sharing suite, its nine records under their titles.
#include "selfcheck/schedule/sharing/sharing_suite.h"

#include <gtest/gtest.h>

#include "support/sharing_suite_titles.h"
#include "support/suite_records.h"

namespace zarncli {
namespace sharing_suite_test {
namespace {

TEST(SharingSuite, EveryRecordPassesUnderItsTitle) {
    zarntest::oExpectSuiteRecords(gScheduleSharingTests(), zarntest::kSharingSuiteTitles);
}

}  // namespace
}  // namespace sharing_suite_test
}  // namespace zarncli
