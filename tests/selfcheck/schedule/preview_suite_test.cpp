// Runner entry: the schedule preview suite, its four records under their titles, the parity
// counts of the two-date move and the one timing line of the sample's assignment preview.
#include "selfcheck/schedule/preview/preview_suite.h"

#include <gtest/gtest.h>

#include <iostream>
#include <regex>
#include <string>

#include "foundation/utf8.h"
#include "support/captured_stream.h"
#include "support/preview_suite_titles.h"
#include "support/suite_records.h"

namespace zarncli {
namespace preview_suite_test {
namespace {

TEST(PreviewSuite, EveryRecordPassesUnderItsTitleAndTheSampleWritesOneTimingLine) {
    std::vector<TqCliScheduleTestResult> records;
    std::wstring output;
    {
        zarntest::TqCapturedWideStream captured(std::wcout);
        records = gSchedulePreviewTests();
        output = captured.gText();
    }
    zarntest::oExpectSuiteRecords(records, zarntest::kPreviewSuiteTitles);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[1].previewParity, L"compared 2 machine-days, 48 cycles; skips=0");
    for (const std::size_t i : {0u, 2u, 3u})
        EXPECT_EQ(records[i].previewParity, TqCliScheduleTestResult().previewParity);
    const std::string text = gUtf8FromWide(output);
    EXPECT_TRUE(
        std::regex_match(text, std::regex("  K1b-3 TQ-4 assignment preview: [0-9]+(\\.[0-9]+)?(e[-+][0-9]+)? ms "
                                          "\\(validation, mutation, availability, one prospective refresh "
                                          "and timing report\\)\n")))
        << text;
}

}  // namespace
}  // namespace preview_suite_test
}  // namespace zarncli
