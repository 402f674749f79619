/*
 * Compares the records a suite returned with the expected titles, position by position, and
 * reports the records that did not pass. Both overloads use non-fatal checks, so one run shows
 * every mismatch and failure instead of stopping at the first. The schedule overload also accepts
 * titles that fix only part of a name.
 */
#include "support/suite_records.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "foundation/utf8.h"

namespace zarntest {
namespace {

void oReportFailedRecord(const std::wstring& title, const std::vector<std::wstring>& errors) {
    std::string texts;
    for (const std::wstring& error : errors) texts += "\n  " + ::gUtf8FromWide(error);
    ADD_FAILURE() << "FAIL " << ::gUtf8FromWide(title) << texts;
}

// The name up to its first "; " is the title; what follows that "; " matches the form whole.
void oExpectSegmentForm(const std::wstring& name, const std::wstring& title, const std::wstring& form) {
    // With no separator the whole name is the title and the form must match empty text. A name
    // "walk; a 3; b 4" gives "walk" and "a 3; b 4".
    const std::size_t cut = name.find(L"; ");
    EXPECT_EQ(::gUtf8FromWide(name.substr(0, cut)), ::gUtf8FromWide(title));
    const std::string segments = cut == std::wstring::npos ? std::string() : ::gUtf8FromWide(name.substr(cut + 2));
    // The form is matched on UTF-8 bytes, so a dot stands for one byte, not for one non-ASCII
    // character.
    EXPECT_TRUE(std::regex_match(segments, std::regex(::gUtf8FromWide(form))))
        << ::gUtf8FromWide(name) << " does not carry segments of the form " << ::gUtf8FromWide(form);
}

}  // namespace

void oExpectSuiteRecords(const std::vector<zarncli::TqCliLayoutTestResult>& records,
                         const std::vector<std::wstring>& titles) {
    EXPECT_EQ(records.size(), titles.size()) << "records returned";
    for (std::size_t i = 0; i < records.size(); ++i) {
        const zarncli::TqCliLayoutTestResult& record = records[i];
        // Records beyond the last title have no name to compare, but their result is still checked
        // below.
        if (i < titles.size()) {
            EXPECT_EQ(::gUtf8FromWide(record.title), ::gUtf8FromWide(titles[i]));
        }
        // Both conditions count: a record marked as passed that carries errors is still reported.
        if (record.qPassed && record.errors.empty()) continue;
        oReportFailedRecord(record.title, record.errors);
    }
}

void oExpectSuiteRecords(const std::vector<zarncli::TqCliScheduleTestResult>& records,
                         const std::vector<std::wstring>& titles) {
    EXPECT_EQ(records.size(), titles.size()) << "records returned";
    for (std::size_t i = 0; i < records.size(); ++i) {
        const zarncli::TqCliScheduleTestResult& record = records[i];
        if (i < titles.size()) {
            const std::wstring& title = titles[i];
            // This form is tried first, so a title holding both marks is read as a segment form.
            // The mark must be one character: found at index 4, it leaves 0 to 3 as the title and
            // the form starts at 5.
            if (const std::size_t mark = title.find(kSegmentFormMark); mark != std::wstring::npos) {
                oExpectSegmentForm(record.caseName, title.substr(0, mark), title.substr(mark + 1));
            } else if (title.ends_with(kRunTimeFiguresMark)) {
                // A title made of the mark alone would leave an empty lead, which every name
                // begins with.
                const std::wstring lead = title.substr(0, title.size() - kRunTimeFiguresMark.size());
                EXPECT_TRUE(record.caseName.starts_with(lead))
                    << ::gUtf8FromWide(record.caseName) << " does not begin with " << ::gUtf8FromWide(lead);
            } else {
                EXPECT_EQ(::gUtf8FromWide(record.caseName), ::gUtf8FromWide(title));
            }
        }
        if (record.ok && record.errors.empty()) continue;
        oReportFailedRecord(record.caseName, record.errors);
    }
}

}  // namespace zarntest
