#pragma once
// The frame most built-in schedule suites share: a table of titled sections, each run once in
// table order into a record of its own, named by the suite's tag followed by the section's title.
// A failed check is one line of its record and the section goes on; a standard exception ends the
// section and its text becomes the record's last line, after the lines of the checks made before
// it. Anything thrown that is not a standard exception leaves the suite.
#include <string_view>
#include <vector>

#include "devtools/expect_checks.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

// A section whose body appends one line per failed check to the list it is given.
struct TqScheduleTestSection {
    const wchar_t* title;
    void (*run)(TqCliErrorList& errors);
};

// A section whose body fills its whole record: its failure texts and, for some, notes appended to
// the record's name.
struct TqScheduleRecordSection {
    const wchar_t* title;
    void (*run)(TqCliScheduleTestResult& record);
};

std::vector<TqCliScheduleTestResult> gRunScheduleTestSections(std::wstring_view tag,
                                                              const std::vector<TqScheduleTestSection>& sections);
std::vector<TqCliScheduleTestResult> gRunScheduleRecordSections(std::wstring_view tag,
                                                                const std::vector<TqScheduleRecordSection>& sections);

}  // namespace zarncli
