// Runner entry: the schedule transfer suite, its twenty-one records under their titles over the
// case library of the suite root; and the frame over an empty case library, where every section
// fails on its first case file and the suite still returns all its records.
#include "selfcheck/schedule/transfer/transfer_suite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/utf8.h"
#include "support/suite_records.h"
#include "support/empty_case_library.h"
#include "support/transfer_suite_titles.h"

namespace zarncli {
namespace transfer_suite_test {
namespace {

TEST(TransferSuite, EveryRecordPassesUnderItsTitle) {
    zarntest::oExpectSuiteRecords(gScheduleTransferTests(), zarntest::kTransferSuiteTitles);
}

TEST(TransferSuite, EverySectionFailsOnItsMissingCaseFileAndAllRecordsReturn) {
    std::vector<TqCliScheduleTestResult> records;
    {
        zarntest::TqEmptyCaseLibrary library;
        records = gScheduleTransferTests();
    }
    ASSERT_EQ(records.size(), zarntest::kTransferSuiteTitles.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(gUtf8FromWide(records[i].caseName));
        EXPECT_EQ(records[i].caseName, zarntest::kTransferSuiteTitles[i]);
        EXPECT_FALSE(records[i].ok);
        EXPECT_EQ(records[i].errors, std::vector<std::wstring>{L"could not open case file"});
    }
}

}  // namespace
}  // namespace transfer_suite_test
}  // namespace zarncli
