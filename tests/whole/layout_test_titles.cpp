// Prints the titles of the built-in `layout test` entries in the runner's order, one per line in
// UTF-8, with a line "*" where the case files stand and a trailing "..." on a title that the
// report extends with run-time figures. The whole runs compare the built program's report with
// it; the list is the one the suites' own tests hold.
#include <iostream>

#include "foundation/utf8.h"
#include "support/layout_test_titles.h"

int main() {
    for (const std::wstring& title : zarntest::kLayoutTestLeadingTitles) std::cout << gUtf8FromWide(title) << '\n';
    std::cout << "*\n";
    for (std::size_t i = 0; i < zarntest::kLayoutTestTrailingTitles.size(); ++i) {
        std::cout << gUtf8FromWide(zarntest::kLayoutTestTrailingTitles[i]);
        if (i == zarntest::kMemoSuiteImportedBatchRecord) std::cout << "...";
        std::cout << '\n';
    }
    return 0;
}
