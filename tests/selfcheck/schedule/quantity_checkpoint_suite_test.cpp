// Runner entry: the quantity checkpoint suite, its three records under their titles.
#include "selfcheck/schedule/quantity/quantity_checkpoint_suite.h"

#include <gtest/gtest.h>

#include "support/quantity_suite_titles.h"
#include "support/suite_records.h"

namespace zarncli {
namespace quantity_checkpoint_suite_test {
namespace {

TEST(QuantityCheckpointSuite, EveryRecordPassesUnderItsTitle) {
    zarntest::oExpectSuiteRecords(gScheduleQuantityCheckpointTests(), zarntest::kQuantityCheckpointSuiteTitles);
}

}  // namespace
}  // namespace quantity_checkpoint_suite_test
}  // namespace zarncli
