// Runner entry: the schedule timing suite, its thirteen records under their titles and what it
// writes to standard output, the four transfer cutoff lines and its summary.
#include "selfcheck/schedule/timing/timing_suite.h"

#include <gtest/gtest.h>

#include <iostream>

#include "foundation/utf8.h"
#include "support/captured_stream.h"
#include "support/suite_records.h"
#include "support/timing_suite_titles.h"

namespace zarncli {
namespace timing_suite_test {
namespace {

TEST(TimingSuite, EveryRecordPassesUnderItsTitleAndTheCutoffLinesPrecedeTheSummary) {
    std::vector<TqCliScheduleTestResult> records;
    std::wstring output;
    {
        zarntest::TqCapturedWideStream captured(std::wcout);
        records = gScheduleTimingTests();
        output = captured.gText();
    }
    zarntest::oExpectSuiteRecords(records, zarntest::kTimingSuiteTitles);
    EXPECT_EQ(gUtf8FromWide(output),
              "  timing cutoff: lag=0, release=2, reuse=2, blocked=0, allocator=complete, aggregateAccepted=1\n"
              "  timing cutoff: lag=0, release=2, reuse=3, blocked=0, allocator=complete, aggregateAccepted=1\n"
              "  timing cutoff: lag=1, release=2, reuse=2, blocked=1, allocator=incomplete, aggregateAccepted=0\n"
              "  timing cutoff: lag=1, release=2, reuse=3, blocked=0, allocator=complete, aggregateAccepted=1\n"
              "timing test: 13 passed, 0 failed\n");
}

}  // namespace
}  // namespace timing_suite_test
}  // namespace zarncli
