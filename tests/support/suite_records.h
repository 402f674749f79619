#pragma once
// The check every suite adapter makes of what one runner entry returned: exactly the titles
// kept in the test, in their order, and every record passed. A failed record is printed with
// its title and all its texts, so that the test's output tells what the suite found.
#include <string>
#include <string_view>
#include <vector>

#include "selfcheck/geometry/layout_test_result.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"
#include "support/schedule_test_titles.h"

namespace zarntest {

void oExpectSuiteRecords(const std::vector<zarncli::TqCliLayoutTestResult>& records,
                         const std::vector<std::wstring>& titles);

// The same check for a schedule suite's records, titled by their "case"; a title ending in
// kRunTimeFiguresMark matches every record title that begins with the rest of it (the adapter
// checks the figures' form itself); one holding kSegmentFormMark matches a title whose name up to
// its first "; " is the text before the mark and whose rest matches the form after it.
void oExpectSuiteRecords(const std::vector<zarncli::TqCliScheduleTestResult>& records,
                         const std::vector<std::wstring>& titles);

}  // namespace zarntest
