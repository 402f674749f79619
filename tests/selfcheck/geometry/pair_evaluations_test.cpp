// The two-mold evaluation fixtures where they turn millimetres into placements: a zero gap
// touches, a half micrometre rounds away from zero, a negative clearance minimum acts as 0; and
// the mixed pair of a cube and its native twin on both sides of a 300 mm clearance.
#include "selfcheck/geometry/pair_evaluations.h"

#include <gtest/gtest.h>

#include "selfcheck/geometry/asset_fixtures.h"

namespace zarncli {
namespace pair_evaluations_test {
namespace {

TEST(BandLayoutFixture, PlacesTheSecondCubeAtTheGapInWholeMicrometres) {
    const auto cube = gGeometryAssetFixture(100, 100, 100);
    TqLayoutRuleProfile rules;
    rules.moldToMoldClearanceMinUm = -5000;
    const struct {
        double gapMm;
        std::int64_t xUm;
    } cases[] = {{0, 100000}, {0.0005, 100001}, {-0.0005, 99999}, {12.3454, 112345}};
    for (const auto& row : cases) {
        const TqLayoutResult result = gBandLayoutFixture(rules, cube, row.gapMm);
        ASSERT_EQ(result.upperPlacedRects.size(), 2u) << row.gapMm;
        EXPECT_EQ(result.upperPlacedRects[0].xUm, 0) << row.gapMm;
        EXPECT_EQ(result.upperPlacedRects[1].xUm, row.xUm) << row.gapMm;
        // Both rects name the first mold.
        EXPECT_EQ(result.upperPlacedRects[1].moldIndex, 0) << row.gapMm;
        EXPECT_EQ(result.clearanceMetrics.minAllowed, 0) << row.gapMm;
        EXPECT_EQ(result.clearanceMetrics.solveClearance, 0) << row.gapMm;
    }
}

TEST(BoxTwinPairClear, TakesANegativeMinimumAsZero) {
    TqLayoutRuleProfile negative;
    negative.moldToMoldClearanceMinUm = -300000;
    EXPECT_TRUE(qBoxTwinPairClear(100000, 100000, negative, 100));
    EXPECT_FALSE(qBoxTwinPairClear(100000, 100000, negative, 99.999));
    TqLayoutRuleProfile strict;
    strict.moldToMoldClearanceMinUm = 300000;
    EXPECT_TRUE(qBoxTwinPairClear(1100000, 1100000, strict, 1400));
    EXPECT_FALSE(qBoxTwinPairClear(1100000, 1100000, strict, 1399.999));
}

TEST(MixedPairGeometryEvaluation, DecidesBothTwinsAtTheClearance) {
    const auto cube = gGeometryAssetFixture(100, 100, 100);
    TqLayoutRuleProfile rules;
    rules.moldToMoldClearanceMinUm = 300000;
    rules.moldToMoldClearanceTargetUm = 300000;
    for (const bool qRound : {false, true}) {
        const TqGeometryEvaluation clear = gMixedPairGeometryEvaluation(cube, rules, qRound, 300);
        EXPECT_TRUE(clear.qCustomFeasible) << qRound;
        EXPECT_EQ(clear.geometryMeshChecks, 0) << qRound;
        const TqGeometryEvaluation blocked = gMixedPairGeometryEvaluation(cube, rules, qRound, 299);
        EXPECT_FALSE(blocked.qCustomFeasible) << qRound;
        EXPECT_EQ(blocked.pairConflictCount, 1) << qRound;
    }
}

}  // namespace
}  // namespace pair_evaluations_test
}  // namespace zarncli
