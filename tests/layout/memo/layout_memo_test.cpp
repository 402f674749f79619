/*
 * Compares the counter report of the process-wide layout memo, as exact text, with a JSON string
 * built from a budget, an entry limit and a charge factor, all other counters being zero. The
 * tests share that one memo, so the untouched state has to be checked before a budget is set, and
 * the test that sets budgets ends by setting an ordinary one.
 */
#include "layout/memo/layout_memo.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace layout_memo_test {
namespace {

// Takes its numbers as text, so a value such as 18446744073709551615 is compared digit by digit
// and the order of the keys counts too.
std::string gExpected(const std::string& budget, const std::string& limit, const std::string& factor) {
    return "{\"budgetBytes\":" + budget + ",\"entryLimitBytes\":" + limit +
           ",\"bytes\":0,\"rawAccountedBytes\":0,\"storeBytes\":0,\"chargeFactor\":" + factor +
           ",\"entries\":0,\"resultEntries\":0,\"batchEntries\":0,\"hits\":0,\"resultHits\":0,\"batchHits\":0,"
           "\"misses\":0,\"stores\":0,\"replacements\":0,\"evictions\":0,\"refusedLiveDeadline\":0,"
           "\"refusedProfile\":0,\"refusedAssetWithoutId\":0,\"refusedSolverScope\":0,"
           "\"refusedAllocationFailure\":0,\"refusedOversize\":0,\"memoFailures\":0}";
}

// Declared first so that, run alone or with the whole file, it sees the memo untouched.
TEST(LayoutMemo, TheProcessMemoStartsOffWithFactorFour) {
    EXPECT_EQ(gLayoutMemoCountersJson(), gExpected("0", "0", "4"));
    EXPECT_FALSE(gLayoutMemo().qEnabled());
}

TEST(LayoutMemo, CountersReportTheBudgetAsSetWithAQuarterAsEntryLimit) {
    struct Case {
        std::uint64_t budget;
        std::uint64_t factor;
        const char* budgetText;
        const char* limitText;
        const char* factorText;
    };
    // The limit is the budget divided by four and rounded down: 7 gives 1.
    const Case cases[] = {
        {268435456, 4, "268435456", "67108864", "4"},
        {0, 4, "0", "0", "4"},  // memo switched off
        {7, 0, "7", "1", "0"},  // a zero factor: raw bytes read 0, no division
        {UINT64_MAX, 4, "18446744073709551615", "4611686018427387903", "4"},
        {1000, UINT64_MAX, "1000", "250", "18446744073709551615"},
    };
    for (const Case& c : cases) {
        oSetLayoutMemoBudget(c.budget, c.factor);
        const std::string json = gLayoutMemoCountersJson();
        EXPECT_EQ(json, gExpected(c.budgetText, c.limitText, c.factorText)) << c.budgetText;
        const auto parsed = nlohmann::json::parse(json);
        // A key written twice would collapse in parsing and lower this count.
        EXPECT_EQ(parsed.size(), 23u);
        EXPECT_EQ(parsed.at("budgetBytes").get<std::uint64_t>(), c.budget);
    }
    // The memo outlives this test, so a later one would otherwise inherit the last row's factor of
    // UINT64_MAX.
    oSetLayoutMemoBudget(268435456, 4);
}

}  // namespace
}  // namespace layout_memo_test
