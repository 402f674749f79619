#pragma once
// The check every suite adapter makes of what one runner entry returned: exactly the titles
// kept in the test, in their order, and every record passed. A failed record is printed with
// its title and all its texts, so that the test's output tells what the suite found.
#include <string>
#include <vector>

#include "selfcheck/geometry/layout_test_result.h"

namespace zarntest {

void oExpectSuiteRecords(const std::vector<zarncli::TqCliLayoutTestResult>& records,
                         const std::vector<std::wstring>& titles);

}  // namespace zarntest
