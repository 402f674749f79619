// Runner entry: the schedule case files that sanitizer_cases.txt names, one CTest entry each,
// run through the case run in a suite root that holds a copy of cli/cases (the default case
// folder is found there). Each file must pass with no failure text under its file name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/layout_cases.h"
#include "devtools/schedule_cases.h"
#include "foundation/utf8.h"
#include "selfcheck/schedule/runner/schedule_case_run.h"
#include "support/suite_records.h"

namespace zarncli {
namespace schedule_case_files_suite_test {
namespace {

// The names come from the list when the build is configured, separated by ",".
std::vector<std::string> gSanitizerCaseFiles() {
    std::vector<std::string> names;
    const std::string list = ZARN_SCHEDULE_SANITIZER_CASES;
    std::size_t begin = 0;
    while (begin < list.size()) {
        const std::size_t end = std::min(list.find(',', begin), list.size());
        if (end > begin) names.push_back(list.substr(begin, end - begin));
        begin = end + 1;
    }
    return names;
}

// A test name of letters, digits and underscores: the file name without ".json".
std::string gCaseTestName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param.ends_with(".json") ? info.param.substr(0, info.param.size() - 5) : info.param;
    for (char& c : name) {
        const bool qWord = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!qWord) c = '_';
    }
    return name;
}

class ScheduleCaseFile : public ::testing::TestWithParam<std::string> {};

TEST_P(ScheduleCaseFile, PassesUnderItsName) {
    const std::wstring name = gWideFromUtf8(GetParam());
    const std::vector<TqCliScheduleCase> cases = gScheduleCasesFromPath(gDefaultScheduleCasesPath() + L"/" + name);
    ASSERT_EQ(cases.size(), 1u);
    zarntest::oExpectSuiteRecords({gRunScheduleTest(cases[0])}, {name});
}

INSTANTIATE_TEST_SUITE_P(Sanitizer, ScheduleCaseFile, ::testing::ValuesIn(gSanitizerCaseFiles()), gCaseTestName);

}  // namespace
}  // namespace schedule_case_files_suite_test
}  // namespace zarncli
