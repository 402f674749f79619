// Runner entry: the copy-removal suite, its ten records under their titles over the case
// library of the suite root; and the frame over a library without its three case files, where
// every section fails on the first file it reads and the suite still returns all its records.
#include "selfcheck/schedule/copy_removal/copy_removal_suite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/utf8.h"
#include "support/copy_removal_suite_titles.h"
#include "support/empty_case_library.h"
#include "support/suite_records.h"

namespace zarncli {
namespace copy_removal_suite_test {
namespace {

TEST(CopyRemovalSuite, EveryRecordPassesUnderItsTitle) {
    zarntest::oExpectSuiteRecords(gScheduleCopyRemovalTests(), zarntest::kCopyRemovalSuiteTitles);
}

TEST(CopyRemovalSuite, EverySectionFailsOnItsMissingCaseFileAndAllRecordsReturn) {
    std::vector<TqCliScheduleTestResult> records;
    {
        zarntest::TqEmptyCaseLibrary library;
        records = gScheduleCopyRemovalTests();
    }
    ASSERT_EQ(records.size(), zarntest::kCopyRemovalSuiteTitles.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(gUtf8FromWide(records[i].caseName));
        EXPECT_EQ(records[i].caseName, zarntest::kCopyRemovalSuiteTitles[i]);
        EXPECT_FALSE(records[i].ok);
        ASSERT_EQ(records[i].errors.size(), 1u);
        EXPECT_EQ(records[i].errors.front().rfind(L"missing case file: ", 0), 0u);
    }
}

}  // namespace
}  // namespace copy_removal_suite_test
}  // namespace zarncli
