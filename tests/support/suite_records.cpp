#include "support/suite_records.h"

#include <gtest/gtest.h>

#include "foundation/utf8.h"

namespace zarntest {

void oExpectSuiteRecords(const std::vector<zarncli::TqCliLayoutTestResult>& records,
                         const std::vector<std::wstring>& titles) {
    EXPECT_EQ(records.size(), titles.size()) << "records returned";
    for (std::size_t i = 0; i < records.size(); ++i) {
        const zarncli::TqCliLayoutTestResult& record = records[i];
        if (i < titles.size()) {
            EXPECT_EQ(::gUtf8FromWide(record.title), ::gUtf8FromWide(titles[i]));
        }
        if (record.qPassed && record.errors.empty()) continue;
        std::string texts;
        for (const std::wstring& error : record.errors) texts += "\n  " + ::gUtf8FromWide(error);
        ADD_FAILURE() << "FAIL " << ::gUtf8FromWide(record.title) << texts;
    }
}

}  // namespace zarntest
