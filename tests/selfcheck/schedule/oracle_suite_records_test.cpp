// What the oracle suite writes without running a scenario: the names of its records and the
// cost segments of its bound cost section.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/utf8.h"
#include "selfcheck/schedule/oracle/oracle_sections.h"
#include "selfcheck/schedule/oracle/oracle_suite.h"

namespace zarncli {
namespace oracle_suite_records_test {
namespace {

// A title that begins with "K1b-2b" and a space is kept, and any other gets "K1b-2a " put in
// front. The rows pin the edges: the bare prefix, a tab in place of the space, the prefix later in
// the title, and an empty title.
TEST(OracleSuiteRecords, OnlyATitleOpeningWithTheSplitPrefixAndItsBlankKeepsItsName) {
    struct TqNameRow {
        const wchar_t* title;
        const wchar_t* name;
    };
    const std::vector<TqNameRow> rows = {
        {L"K1b-2b cascade ledgers and lag-two replay", L"K1b-2b cascade ledgers and lag-two replay"},
        {L"K1b-2b ", L"K1b-2b "},
        {L"K1b-2b", L"K1b-2a K1b-2b"},
        {L"K1b-2bcascade", L"K1b-2a K1b-2bcascade"},
        {L"K1b-2b\tcascade", L"K1b-2a K1b-2b\tcascade"},
        {L"oracle K1b-2b later", L"K1b-2a oracle K1b-2b later"},
        {L"a stopped prefix is no bound", L"K1b-2a a stopped prefix is no bound"},
        {L"", L"K1b-2a "},
    };
    for (const TqNameRow& row : rows) EXPECT_EQ(gUtf8FromWide(gOracleTestRecordName(row.title)), gUtf8FromWide(row.name));
}

TzBoundedCycleProfile gCostProfile(std::int32_t cycle, std::int32_t readings, std::int32_t refusals, std::int64_t us) {
    // The four times are 1, 2, 3 and 4 times us and the total is their sum, so two swapped fields
    // would show up in the text.
    return {cycle, readings, refusals, us, 2 * us, 3 * us, readings + refusals, 4 * us, 10 * us};
}

TEST(OracleSuiteRecords, CostSegmentsSumTheRecordsOfACycleAndFollowAscendingCycles) {
    // Cycle 3 appears twice and not side by side. Its records add up to 7 + 11 = 18 for prepare,
    // 70 + 110 = 180 in total, 6 readings and 3 refusals. Cycle 2 cost nothing and still gets its
    // segment.
    const std::vector<TzBoundedCycleProfile> profiles = {gCostProfile(3, 2, 1, 7), gCostProfile(1, 1, 0, 5),
                                                         gCostProfile(3, 4, 2, 11), gCostProfile(2, 1, 0, 0)};
    EXPECT_EQ(gUtf8FromWide(gBoundCostSegments(L"TQ-1", profiles)),
              "; TQ-1 cycle=1 prepareUs=5 projectUs=10 replayUs=15 counterfactualUs=20 counterfactualReadings=1 "
              "totalUs=50 readings=1 refusals=0"
              "; TQ-1 cycle=2 prepareUs=0 projectUs=0 replayUs=0 counterfactualUs=0 counterfactualReadings=1 "
              "totalUs=0 readings=1 refusals=0"
              "; TQ-1 cycle=3 prepareUs=18 projectUs=36 replayUs=54 counterfactualUs=72 counterfactualReadings=9 "
              "totalUs=180 readings=6 refusals=3");
    // The leading separator belongs to a segment, so no profiles give an empty text.
    EXPECT_EQ(gBoundCostSegments(L"X", {}), L"");
    // Negative values are written as they come, without being clamped to zero.
    EXPECT_EQ(gUtf8FromWide(gBoundCostSegments(L"X", {gCostProfile(4, -1, 0, -3)})),
              "; X cycle=4 prepareUs=-3 projectUs=-6 replayUs=-9 counterfactualUs=-12 counterfactualReadings=-1 "
              "totalUs=-30 readings=-1 refusals=0");
}

}  // namespace
}  // namespace oracle_suite_records_test
}  // namespace zarncli
