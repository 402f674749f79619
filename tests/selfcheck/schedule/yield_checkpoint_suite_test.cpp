// Runner entry: the yield checkpoint suite, its three records under their titles.
#include "selfcheck/schedule/quantity/yield_checkpoint_suite.h"

#include <gtest/gtest.h>

#include "support/quantity_suite_titles.h"
#include "support/suite_records.h"

namespace zarncli {
namespace yield_checkpoint_suite_test {
namespace {

TEST(YieldCheckpointSuite, EveryRecordPassesUnderItsTitle) {
    zarntest::oExpectSuiteRecords(gScheduleYieldCheckpointTests(), zarntest::kYieldCheckpointSuiteTitles);
}

}  // namespace
}  // namespace yield_checkpoint_suite_test
}  // namespace zarncli
