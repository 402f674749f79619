/*
 * Checks that each of the three layout entry forms, single, constrained and candidate batch,
 * stores its answer in the memo and serves a repeated question from there. The fixture gives each
 * test an empty memo and recognisable rule values. Each form is then solved twice, and the memo's
 * counters are read around the second solve. The memo is shared by the process, so the counts hold
 * only while nothing else solves in between.
 */
#include "layout/entry/layout_entries.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "devtools/layout_sample.h"
#include "layout/memo/layout_answer_bytes.h"
#include "layout/memo/layout_memo.h"

namespace layout_entries_test {
namespace {

// The memo on and emptied for each test, off again afterwards.
class LayoutEntries : public ::testing::Test {
protected:
    void SetUp() override {
        // A budget of 0 comes first to drop what earlier tests stored; raising the budget alone
        // could leave old answers that would turn a cold solve into a hit.
        oSetLayoutMemoBudget(0, 4);
        oSetLayoutMemoBudget(std::uint64_t{1} << 26, 4);
        options.ruleProfile.geometryOracleVersion = L"test.oracle.v9";
        options.ruleProfile.moldToMoldClearanceMinUm = 10000;
        options.ruleProfile.moldToMoldClearanceTargetUm = 30000;
    }
    void TearDown() override { oSetLayoutMemoBudget(0, 4); }

    std::vector<TqMold> molds = zarncli::gSampleLayout().molds;
    std::vector<int> quantities = zarncli::gSampleLayout().quantities;
    TqArmSpec arm = zarncli::gSampleLayout().arm;
    TqLayoutOptions options;
};

// The rule values must reach the result of warm answers as well as cold ones. With a minimum of 10
// mm and a target of 30 mm, the clearance used for solving is the target.
void ExpectFinished(const TqLayoutResult& result) {
    EXPECT_EQ(result.oracleVersion, L"test.oracle.v9");
    EXPECT_EQ(result.clearanceMetrics.minAllowed, 10000);
    EXPECT_EQ(result.clearanceMetrics.target, 30000);
    EXPECT_EQ(result.clearanceMetrics.solveClearance, 30000);
}

TEST_F(LayoutEntries, EachFormAnswersItsSecondIdenticalQuestionFromTheMemo) {
    const TqPlacementConstraint pin{0, -1, 0, true, 0, 800000, kTqPlacementExact};
    const struct {
        const char* name;
        std::function<std::string()> solve;
        // A pointer to the counter this form should raise: the batch form has its own hit counter,
        // while the other two share one.
        std::uint64_t TqLayoutMemoCounters::*hits;
    } cases[] = {
        {"single",
         [&] {
             const TqLayoutResult result = gSolveLayout(molds, quantities, arm, options);
             ExpectFinished(result);
             return gLayoutAnswerBytes(result);
         },
         &TqLayoutMemoCounters::resultHits},
        {"constrained",
         [&] {
             const TqLayoutResult result = gSolveLayoutConstrained(molds, quantities, arm, {pin}, options);
             ExpectFinished(result);
             return gLayoutAnswerBytes(result);
         },
         &TqLayoutMemoCounters::resultHits},
        {"candidates",
         [&] {
             const TqLayoutCandidateBatch batch = gSolveLayoutCandidates(molds, quantities, arm, options);
             EXPECT_EQ(batch.laneTags.size(), batch.results.size());
             for (const TqLayoutResult& result : batch.results) ExpectFinished(result);
             return gLayoutAnswerBytes(batch);
         },
         &TqLayoutMemoCounters::batchHits},
    };
    // Order matters: the cold solve fills the memo before the counters are copied, so the warm
    // solve must add one hit and no store. Three cold solves give three stores; a form answered
    // from another's entry would leave fewer.
    for (const auto& c : cases) {
        const std::string cold = c.solve();
        const TqLayoutMemoCounters before = gLayoutMemo().gCounters();
        const std::string warm = c.solve();
        const TqLayoutMemoCounters after = gLayoutMemo().gCounters();
        EXPECT_EQ(after.*c.hits, before.*c.hits + 1) << c.name;
        EXPECT_EQ(after.stores, before.stores) << c.name;
        EXPECT_EQ(warm, cold) << c.name;
    }
    // The three forms never answer one another's questions.
    EXPECT_EQ(gLayoutMemo().gCounters().stores, 3u);
}

}  // namespace
}  // namespace layout_entries_test
