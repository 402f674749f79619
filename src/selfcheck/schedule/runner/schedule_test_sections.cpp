/*
 * Runs titled sections in order and gives back one finished result for each, whichever of the two
 * section types they are; a thrown std::exception becomes a failure text of its section and the
 * rest still run.
 */
#include "selfcheck/schedule/runner/schedule_test_sections.h"

#include <exception>
#include <string>

#include "foundation/utf8.h"

namespace zarncli {
namespace {

template <class Section, class Body>
std::vector<TqCliScheduleTestResult> gRunTitledSections(std::wstring_view tag, const std::vector<Section>& sections,
                                                        Body runBody) {
    std::vector<TqCliScheduleTestResult> results;
    results.reserve(sections.size());
    for (const Section& section : sections) {
        TqCliScheduleTestResult result;
        result.caseName = std::wstring(tag) + section.title;
        // The result is declared outside the try, so texts appended before a throw are kept and
        // the exception's text follows them.
        try {
            runBody(section, result);
        } catch (const std::exception& error) {
            result.errors.push_back(gWideFromUtf8(error.what()));
        }
        // Comes after the catch, so that a section that threw is counted as failed.
        oFinishScheduleTestResult(result);
        results.push_back(std::move(result));
    }
    return results;
}

}  // namespace

std::vector<TqCliScheduleTestResult> gRunScheduleTestSections(std::wstring_view tag,
                                                              const std::vector<TqScheduleTestSection>& sections) {
    return gRunTitledSections(tag, sections, [](const TqScheduleTestSection& section, TqCliScheduleTestResult& result) {
        // Such a section sees only the error list, so the parity slots keep their defaults.
        section.run(result.errors);
    });
}

std::vector<TqCliScheduleTestResult> gRunScheduleRecordSections(std::wstring_view tag,
                                                                const std::vector<TqScheduleRecordSection>& sections) {
    return gRunTitledSections(tag, sections, [](const TqScheduleRecordSection& section, TqCliScheduleTestResult& result) {
        section.run(result);
    });
}

}  // namespace zarncli
