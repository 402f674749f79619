// Runner entry: the run-layout suite, its one record under its title over the case library of
// the suite root; and the same record over a library without its case file.
#include "selfcheck/schedule/copy_removal/run_layout_suite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/copy_removal_suite_titles.h"
#include "support/empty_case_library.h"
#include "support/suite_records.h"

namespace zarncli {
namespace run_layout_suite_test {
namespace {

TEST(RunLayoutSuite, TheRecordPassesUnderItsTitle) {
    zarntest::oExpectSuiteRecords(gScheduleRunLayoutTests(), zarntest::kRunLayoutSuiteTitles);
}

TEST(RunLayoutSuite, WithoutItsCaseFileTheOneRecordFailsSayingSo) {
    std::vector<TqCliScheduleTestResult> records;
    {
        zarntest::TqEmptyCaseLibrary library;
        records = gScheduleRunLayoutTests();
    }
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.front().caseName, zarntest::kRunLayoutSuiteTitles.front());
    EXPECT_FALSE(records.front().ok);
    EXPECT_EQ(records.front().errors, std::vector<std::wstring>{L"missing case k3_machines_move.json"});
}

}  // namespace
}  // namespace run_layout_suite_test
}  // namespace zarncli
