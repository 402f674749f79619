// Runner entries: the four setup-count suites, each under its titles. The walked count over the
// case library also states its totals, which grow with the library: at least one generated and
// one stored comparison and at least one stored plan refused as its case expects. None of the
// suites writes to standard output.
#include "selfcheck/schedule/setup_counts/netting_residual_suite.h"
#include "selfcheck/schedule/setup_counts/setup_boundary_witness_suite.h"
#include "selfcheck/schedule/setup_counts/setup_count_unit_suite.h"
#include "selfcheck/schedule/setup_counts/walked_setup_count_suite.h"

#include <gtest/gtest.h>

#include <iostream>
#include <regex>

#include "foundation/utf8.h"
#include "support/captured_stream.h"
#include "support/setup_count_suite_titles.h"
#include "support/suite_records.h"

namespace zarncli {
namespace setup_count_suite_test {
namespace {

std::vector<TqCliScheduleTestResult> gSilentRecords(std::vector<TqCliScheduleTestResult> (*suite)()) {
    std::vector<TqCliScheduleTestResult> records;
    zarntest::TqCapturedWideStream captured(std::wcout);
    records = suite();
    EXPECT_EQ(captured.gText(), L"");
    return records;
}

TEST(SetupCountUnitSuite, EverySectionPassesUnderItsTitle) {
    zarntest::oExpectSuiteRecords(gSilentRecords(gScheduleSetupCountUnitTests), zarntest::kSetupCountUnitSuiteTitles);
}

TEST(SetupBoundaryWitnessSuite, BothSectionsPassUnderTheirTitles) {
    zarntest::oExpectSuiteRecords(gSilentRecords(gScheduleSetupBoundaryWitnessTests),
                                  zarntest::kSetupBoundaryWitnessSuiteTitles);
}

TEST(WalkedSetupCountSuite, TheLibraryWalkPassesAndStatesItsTotals) {
    const std::vector<TqCliScheduleTestResult> records = gSilentRecords(gScheduleWalkedSetupCountTests);
    zarntest::oExpectSuiteRecords(records, zarntest::kWalkedSetupCountSuiteTitles);
    ASSERT_EQ(records.size(), 1u);
    const std::string summary = gUtf8FromWide(records.front().shadowParity);
    EXPECT_TRUE(std::regex_match(summary, std::regex("K3-SC \\(b\\) walked count: generated comparisons [1-9][0-9]*; "
                                                     "stored comparisons [1-9][0-9]*; expected stored refusals "
                                                     "[1-9][0-9]*")))
        << summary;
}

TEST(NettingResidualSuite, TheTotalsPassUnderTheTitle) {
    zarntest::oExpectSuiteRecords(gSilentRecords(gScheduleNettingResidualTests), zarntest::kNettingResidualSuiteTitles);
}

}  // namespace
}  // namespace setup_count_suite_test
}  // namespace zarncli
