#pragma once
// The result of one titled verification section or one layout case file. Every suite of the
// layout test run returns these records and the runner reports them in order, so a section
// never stops at its first failed expectation: it appends one text per failure and goes on.
#include <string>
#include <vector>

namespace zarncli {

struct TqCliLayoutTestResult {
    std::wstring title;  // the section's title, or the case file's name
    bool qPassed = false;
    std::vector<std::wstring> errors;  // in the order the checks found them
};

// The last step of every section: passed exactly when nothing was appended.
inline void oFinishLayoutTestResult(TqCliLayoutTestResult& result) { result.qPassed = result.errors.empty(); }

}  // namespace zarncli
