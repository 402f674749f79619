/*
 * Checks the figures derived from a schedule score's raw counts. One refresh turns arm slot counts
 * into used slots and a percentage and leaves the value alone; the other computes layout
 * confidence, total covered demand and the weighted value. Both read fields already set on the
 * score, so each test fills in the counts first, refreshes, and then reads the results.
 */
#include "scheduler/demand/schedule_score.h"

#include <gtest/gtest.h>

namespace schedule_score_test {
namespace {

TEST(ScheduleScore, UtilisationRoundsHalvesUpAndCountsUsedSlots) {
    struct Case {
        std::int32_t available, empty, used, pct;
    };
    // 5 of 7 is 71.4 and gives 71, while 5 of 8 is 62.5 and rounds up to 63. With no slots
    // available the percentage is 0 instead of a division by zero, and the used count may go
    // negative.
    for (const Case& c : {Case{7, 2, 5, 71}, Case{8, 3, 5, 63}, Case{0, 2, -2, 0}, Case{4, 4, 0, 0}}) {
        TzScore score;
        score.availableArmSlotCount = c.available;
        score.emptyArmSlotCount = c.empty;
        oRefreshArmSlotUtilizationPct(score);
        EXPECT_EQ(score.usedArmSlotCount, c.used) << c.available << "/" << c.empty;
        EXPECT_EQ(score.armSlotUtilizationPct, c.pct) << c.available << "/" << c.empty;
        EXPECT_EQ(score.scoreValue, 0) << "utilisation alone never touches the value";
    }
}

TEST(ScheduleScore, LayoutConfidenceTruncates) {
    // Confidence is the backed share of all candidates, so 1 of 3 + 1 gives 25 and 1 of 2 + 1
    // gives 33. No candidates at all gives 0.
    for (const auto& [abstractCount, backed, pct] : {std::tuple{3, 1, 25}, std::tuple{0, 0, 0}, std::tuple{2, 1, 33}}) {
        TzScore score;
        score.abstractCandidateCount = abstractCount;
        score.layoutBackedCandidateCount = backed;
        oRefreshScoreValueFromFields(score);
        EXPECT_EQ(score.layoutFeasibilityConfidencePct, pct);
    }
}

TEST(ScheduleScore, ValueWeighsDemandChangeoversAndSetups) {
    TzScore score;
    score.requiredDemandCoveredGoodQty = 10;
    score.deferrableDemandCoveredGoodQty = 4;
    score.lateRequiredDemandGoodQty = 2;
    score.moldChangeoverCount = 1;
    // Counts without weight must not move the value.
    score.cycleSlotCount = 50;
    score.armLoadCount = 7;
    score.overHeatingMinutes = 99;
    oRefreshScoreValueFromFields(score);
    EXPECT_EQ(score.scoreValue, 9550);
    EXPECT_EQ(score.totalDemandCoveredGoodQty, 14);

    TzScore every;
    every.setupPersistenceCount = 1;
    every.lateDeferrableDemandGoodQty = 1;
    every.deferredDemandGoodQty = 1;
    oRefreshScoreValueFromFields(every);
    EXPECT_EQ(every.scoreValue, 120 - 50 - 100);

    TzScore unmet;
    unmet.unmetRequiredDemandGoodQty = 1;
    oRefreshScoreValueFromFields(unmet);
    EXPECT_EQ(unmet.scoreValue, -1500);
}

TEST(ScheduleScore, ValueWrapsModulo32Bits) {
    TzScore score;
    score.requiredDemandCoveredGoodQty = 3'000'000;
    oRefreshScoreValueFromFields(score);
    // 3,000,000 pieces at 1000 each make 3,000,000,000, and subtracting 4,294,967,296 gives this
    // value.
    EXPECT_EQ(score.scoreValue, -1294967296);
}

TEST(ScheduleScore, FreshScoreClaimsKnownOvenTotals) {
    const TzScore score;
    EXPECT_TRUE(score.qOverHeatingKnown);
    EXPECT_TRUE(score.qIdleOvenKnown);
}

}  // namespace
}  // namespace schedule_score_test
