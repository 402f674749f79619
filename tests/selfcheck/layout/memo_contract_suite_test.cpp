// Runner entry: the layout memo contract suite, its twelve titles in the suite's order, in a
// process whose memo is off. The imported batch title carries run-time figures, so it is
// compared up to its figures and the figures by their form.
#include "selfcheck/layout/memo_contract_suite.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "foundation/utf8.h"
#include "layout/memo/layout_memo.h"
#include "support/memo_suite_titles.h"
#include "support/suite_records.h"

namespace zarncli {
namespace memo_contract_suite_test {
namespace {

TEST(MemoContractSuite, EveryRecordPassesUnderItsTitle) {
    const TqLayoutMemoCounters before = gLayoutMemo().gCounters();
    std::vector<TqCliLayoutTestResult> records = gLayoutMemoContractTests();
    const TqLayoutMemoCounters after = gLayoutMemo().gCounters();
    EXPECT_EQ(after.budgetBytes, before.budgetBytes);
    EXPECT_EQ(after.chargeFactor, before.chargeFactor);
    EXPECT_EQ(after.bytes, 0u);

    ASSERT_GT(records.size(), zarntest::kMemoSuiteImportedBatchRecord);
    std::wstring& title = records[zarntest::kMemoSuiteImportedBatchRecord].title;
    const std::size_t lead = title.find(zarntest::kMemoSuiteFiguresLead);
    ASSERT_NE(lead, std::wstring::npos) << gUtf8FromWide(title);
    const std::string figures = gUtf8FromWide(title.substr(lead + zarntest::kMemoSuiteFiguresLead.size()));
    std::smatch parts;
    ASSERT_TRUE(
        std::regex_match(figures, parts, std::regex(R"(([0-9]+) B, charged=([0-9]+) B, factor=4, fixed store=960)")))
        << figures;
    EXPECT_EQ(std::stoull(parts[2].str()), 4 * std::stoull(parts[1].str())) << figures;
    title.resize(lead + zarntest::kMemoSuiteFiguresLead.size());

    zarntest::oExpectSuiteRecords(records, zarntest::kMemoSuiteTitles);
}

}  // namespace
}  // namespace memo_contract_suite_test
}  // namespace zarncli
