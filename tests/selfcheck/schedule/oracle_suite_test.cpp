// Runner entry: the schedule oracle suite, its eight records under their titles, every record
// passed and the measurement segments of six of them in their forms; the suite writes nothing to
// standard output.
#include "selfcheck/schedule/oracle/oracle_suite.h"

#include <gtest/gtest.h>

#include <iostream>
#include <vector>

#include "foundation/utf8.h"
#include "support/captured_stream.h"
#include "support/oracle_suite_titles.h"
#include "support/suite_records.h"

namespace zarncli {
namespace oracle_suite_test {
namespace {

TEST(OracleSuite, EveryRecordPassesUnderItsTitleWithItsMeasurementsInForm) {
    std::vector<TqCliScheduleTestResult> records;
    std::wstring output;
    {
        zarntest::TqCapturedWideStream captured(std::wcout);
        records = gScheduleOracleTests();
        output = captured.gText();
    }
    zarntest::oExpectSuiteRecords(records, zarntest::kOracleSuiteTitles);
    EXPECT_EQ(gUtf8FromWide(output), "");
    for (const TqCliScheduleTestResult& record : records) std::cout << gUtf8FromWide(record.caseName) << '\n';
}

}  // namespace
}  // namespace oracle_suite_test
}  // namespace zarncli
