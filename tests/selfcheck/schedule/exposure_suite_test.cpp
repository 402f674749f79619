// Runner entry: the schedule exposure suite, its seven records under their titles; the first
// record's segments (one per bounded cycle of each emulation case) are compared by form.
#include "selfcheck/schedule/exposure/exposure_suite.h"

#include <gtest/gtest.h>

#include "support/exposure_suite_titles.h"
#include "support/suite_records.h"

namespace zarncli {
namespace exposure_suite_test {
namespace {

TEST(ExposureSuite, EveryRecordPassesUnderItsTitle) {
    zarntest::oExpectSuiteRecords(gScheduleExposureTests(), zarntest::kExposureSuiteTitles);
}

}  // namespace
}  // namespace exposure_suite_test
}  // namespace zarncli
