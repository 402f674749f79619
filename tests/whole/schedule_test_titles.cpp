// Prints the titles of the built-in `schedule test` entries in the runner's order, one per line
// in UTF-8; they follow the case files in the report. A title that the report extends with
// run-time figures ends with "...". The whole run compares the built program's report with it;
// the lists are the ones the suites' own tests hold.
#include <iostream>

#include "foundation/utf8.h"
#include "support/schedule_test_titles.h"

int main() {
    for (const std::vector<std::wstring>* titles : zarntest::kScheduleTestSuiteTitles) {
        for (const std::wstring& title : *titles) std::cout << gUtf8FromWide(title) << '\n';
    }
    return 0;
}
