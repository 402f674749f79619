// Runner entry: the hybrid sharing suite, its four records under their titles.
#include "selfcheck/schedule/sharing/hybrid_suite.h"

#include <gtest/gtest.h>

#include "support/sharing_suite_titles.h"
#include "support/suite_records.h"

namespace zarncli {
namespace hybrid_suite_test {
namespace {

TEST(HybridSuite, EveryRecordPassesUnderItsTitle) {
    zarntest::oExpectSuiteRecords(gScheduleHybridTests(), zarntest::kHybridSuiteTitles);
}

}  // namespace
}  // namespace hybrid_suite_test
}  // namespace zarncli
