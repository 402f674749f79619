#include "support/suite_records.h"

#include <gtest/gtest.h>

#include "foundation/utf8.h"

namespace zarntest {
namespace {

void oReportFailedRecord(const std::wstring& title, const std::vector<std::wstring>& errors) {
    std::string texts;
    for (const std::wstring& error : errors) texts += "\n  " + ::gUtf8FromWide(error);
    ADD_FAILURE() << "FAIL " << ::gUtf8FromWide(title) << texts;
}

}  // namespace

void oExpectSuiteRecords(const std::vector<zarncli::TqCliLayoutTestResult>& records,
                         const std::vector<std::wstring>& titles) {
    EXPECT_EQ(records.size(), titles.size()) << "records returned";
    for (std::size_t i = 0; i < records.size(); ++i) {
        const zarncli::TqCliLayoutTestResult& record = records[i];
        if (i < titles.size()) {
            EXPECT_EQ(::gUtf8FromWide(record.title), ::gUtf8FromWide(titles[i]));
        }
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
            if (title.ends_with(kRunTimeFiguresMark)) {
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
