// Runner entry: the start-by suite, its seven records under their titles.
#include "selfcheck/schedule/start_by/start_by_suite.h"

#include <gtest/gtest.h>

#include "support/start_by_suite_titles.h"
#include "support/suite_records.h"

namespace zarncli {
namespace start_by_suite_test {
namespace {

TEST(StartBySuite, EveryRecordPassesUnderItsTitle) {
    zarntest::oExpectSuiteRecords(gScheduleStartByTests(), zarntest::kStartBySuiteTitles);
}

}  // namespace
}  // namespace start_by_suite_test
}  // namespace zarncli
