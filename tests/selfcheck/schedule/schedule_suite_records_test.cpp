// The check a schedule suite adapter makes of its records: titles in order, a title with
// run-time figures compared up to its mark, and every failure text shown.
#include "support/suite_records.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace zarncli {
namespace schedule_suite_records_test {
namespace {

TqCliScheduleTestResult gPassed(const std::wstring& title) {
    TqCliScheduleTestResult result;
    result.caseName = title;
    result.ok = true;
    return result;
}

TEST(ScheduleSuiteRecords, TitlesWithFiguresMatchUpToTheirMark) {
    zarntest::oExpectSuiteRecords({gPassed(L"plain"), gPassed(L"timed: 12 ms, 3 stretches")},
                                  {L"plain", L"timed: ..."});
    EXPECT_NONFATAL_FAILURE(zarntest::oExpectSuiteRecords({gPassed(L"timed 12 ms")}, {L"timed: ..."}),
                            "does not begin with timed: ");
    EXPECT_NONFATAL_FAILURE(zarntest::oExpectSuiteRecords({gPassed(L"a")}, {L"a", L"b"}), "records returned");
}

TEST(ScheduleSuiteRecords, AFailedRecordShowsItsTexts) {
    TqCliScheduleTestResult failed = gPassed(L"section");
    failed.ok = false;
    failed.errors = {L"first", L"second"};
    EXPECT_NONFATAL_FAILURE(zarntest::oExpectSuiteRecords({failed}, {L"section"}), "FAIL section\n  first\n  second");
    // A record marked passed that still holds a text is no pass.
    TqCliScheduleTestResult marked = gPassed(L"section");
    marked.errors = {L"left over"};
    EXPECT_NONFATAL_FAILURE(zarntest::oExpectSuiteRecords({marked}, {L"section"}), "left over");
}

}  // namespace
}  // namespace schedule_suite_records_test
}  // namespace zarncli
