#include "selfcheck/schedule/runner/schedule_test_sections.h"

#include <exception>
#include <string>

#include "foundation/utf8.h"

namespace zarncli {

std::vector<TqCliScheduleTestResult> gRunScheduleTestSections(std::wstring_view tag,
                                                              const std::vector<TqScheduleTestSection>& sections) {
    std::vector<TqCliScheduleTestResult> results;
    results.reserve(sections.size());
    for (const TqScheduleTestSection& section : sections) {
        TqCliScheduleTestResult result;
        result.caseName = std::wstring(tag) + section.title;
        try {
            section.run(result.errors);
        } catch (const std::exception& error) {
            result.errors.push_back(gWideFromUtf8(error.what()));
        }
        oFinishScheduleTestResult(result);
        results.push_back(std::move(result));
    }
    return results;
}

}  // namespace zarncli
