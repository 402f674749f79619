// Runner entry: the start-by question suite, its seven records under their titles.
#include "selfcheck/schedule/start_by/start_by_question_suite.h"

#include <gtest/gtest.h>

#include "support/start_by_question_suite_titles.h"
#include "support/suite_records.h"

namespace zarncli {
namespace start_by_question_suite_test {
namespace {

TEST(StartByQuestionSuite, EveryRecordPassesUnderItsTitle) {
    zarntest::oExpectSuiteRecords(gScheduleStartByQuestionTests(), zarntest::kStartByQuestionSuiteTitles);
}

}  // namespace
}  // namespace start_by_question_suite_test
}  // namespace zarncli
