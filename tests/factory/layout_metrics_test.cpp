/*
 * Checks the measures derived from a finished layout: areas, utilisation, centre of gravity,
 * balance weight, envelope violations and clearances. Most tests place a few footprints by hand,
 * run oRecomputeLayoutMetrics or oUpdateClearanceMetrics, and read the result back from the same
 * TqLayoutResult, which is both input and output. Values already stored there, such as a riser
 * height or a certified clearance, therefore steer the next call. Helpers take millimetres while
 * the structures hold micrometres; expected values are worked out from the arm's geometry.
 */
#include "factory/layout_metrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "support/arm_fixtures.h"

namespace layout_metrics_test {
namespace {

// Converts millimetres to whole micrometres by truncation. The circle flag starts false, so a
// round footprint must come from its mold or be set by the test.
TqFootprintRect gRect(int moldIndex, double xMm, double yMm, double wMm, double hMm) {
    return TqFootprintRect{moldIndex,
                           static_cast<std::int64_t>(xMm * 1000),
                           static_cast<std::int64_t>(yMm * 1000),
                           static_cast<std::int64_t>(wMm * 1000),
                           static_cast<std::int64_t>(hMm * 1000),
                           0,
                           false};
}

TqMold gMold(double weightKg, std::int64_t heightMm) {
    TqMold mold;
    mold.weightKg = weightKg;
    mold.heightUm = heightMm * 1000;
    return mold;
}

using zarntest::gDeadHeightStraightArm;

TEST(LayoutMetrics, AreaUtilisationAndSizesFromTheArm) {
    const TqArmSpec arm = gDeadHeightStraightArm(2000, 400);
    TqLayoutResult result;
    // Only placedRects is filled here; the recomputation copies it to the upper list, which is why
    // the upper counts and area below are not zero.
    result.placedRects = {gRect(0, 0, 0, 1000, 1000)};
    const std::vector<TqMold> molds = {gMold(5, 100)};
    oRecomputeLayoutMetrics(result, molds, &arm);
    EXPECT_EQ(result.spiderRadiusUm, 1000000);
    EXPECT_EQ(result.sphereRadiusUm, 1000000);
    EXPECT_EQ(result.centerGapUm, 400000);
    EXPECT_DOUBLE_EQ(result.spiderAreaMm2, std::numbers::pi * 1e6);
    EXPECT_DOUBLE_EQ(result.usedAreaMm2, 1e6);
    EXPECT_DOUBLE_EQ(result.upperAreaMm2, 1e6);
    // A straight arm carries two spiders, so the used area is divided by both: 1e6 / (2 * pi *
    // 1e6) = 0.159155.
    EXPECT_NEAR(result.spiderUtilization, 0.159155, 1e-6);
    EXPECT_EQ(result.placedCount, 1);
    EXPECT_EQ(result.upperPlacedCount, 1);
    EXPECT_EQ(result.lowerPlacedCount, 0);
    EXPECT_EQ(result.upperPlacedRects, result.placedRects);
    EXPECT_EQ(result.geometryViolationCount, 0);
}

TEST(LayoutMetrics, EmptyResultHasNeutralMeasures) {
    TqLayoutResult result;
    // Stale values are planted so the test can tell a reset from a field that was never touched.
    // The negative sphere radius must come back as 0.
    result.centerOfGravityXMm = 7;
    result.sphereRadiusUm = -5;
    result.spiderRadiusUm = 3000;
    oRecomputeLayoutMetrics(result, {}, nullptr);
    EXPECT_EQ(result.centerOfGravityXMm, 0);
    EXPECT_EQ(result.centerOfGravity3dOffsetMm, 0);
    EXPECT_EQ(result.spiderUtilization, 0);
    EXPECT_EQ(result.sphereRadiusUm, 0);
    EXPECT_EQ(result.spiderRadiusUm, 3000);  // left as it is without an arm
    EXPECT_EQ(result.placedCount, 0);
}

TEST(LayoutMetrics, BalanceInertiaAndCentreOfGravity) {
    const TqArmSpec arm = gDeadHeightStraightArm(2000, 400);
    TqLayoutResult balanced;
    balanced.upperPlacedRects = {gRect(0, 500, 0, 100, 100), gRect(1, -500, 0, 100, 100)};
    oRecomputeLayoutMetrics(balanced, {gMold(10, 100), gMold(10, 100)}, &arm);
    EXPECT_DOUBLE_EQ(balanced.centerOfGravityXMm, 0);
    EXPECT_DOUBLE_EQ(balanced.centerOfGravityOffsetMm, 0);
    // Each mold counts as a point mass at its footprint centre: 2 * 10 kg * 500² mm² = 5e6, with
    // no share for the mold's own extent.
    EXPECT_DOUBLE_EQ(balanced.inertiaKgMm2, 5e6);
    EXPECT_DOUBLE_EQ(balanced.upperWeightKg, 20);

    TqLayoutResult high;
    high.upperPlacedRects = {gRect(0, 300, 400, 100, 100)};
    oRecomputeLayoutMetrics(high, {gMold(20, 200)}, &arm);
    // The upper plate lies half the 400 mm gap above the axis, and the mold's middle is 100 mm
    // higher: 200 + 100 = 300. In the plane, (300, 400) gives the offset of 500.
    EXPECT_DOUBLE_EQ(high.centerOfGravityHMm, 300);
    EXPECT_DOUBLE_EQ(high.centerOfGravityOffsetMm, 500);
    EXPECT_DOUBLE_EQ(high.centerOfGravity3dOffsetMm, std::sqrt(500.0 * 500.0 + 300.0 * 300.0));
    bool below = true;
    // The weight balances the moment about the axis with half the gap as lever: 20 kg * 300 mm /
    // 200 mm = 30 kg. The flag is an output telling whether the centre of gravity lies below the
    // axis.
    EXPECT_DOUBLE_EQ(gSuggestedBalanceWeightKg(high, below), 30);
    EXPECT_FALSE(below);

    TqLayoutResult low;  // on the lower spider the centre of gravity lies below the axis
    low.lowerPlacedRects = {gRect(0, 0, 0, 100, 100)};
    oRecomputeLayoutMetrics(low, {gMold(20, 200)}, &arm);
    EXPECT_DOUBLE_EQ(low.centerOfGravityHMm, -300);
    EXPECT_DOUBLE_EQ(gSuggestedBalanceWeightKg(low, below), 30);
    EXPECT_TRUE(below);
    // Without a gap there is no lever to divide by, so the weight is 0, yet the flag must still be
    // written from the sign of the height.
    low.centerGapUm = 0;
    EXPECT_EQ(gSuggestedBalanceWeightKg(low, below), 0);
    EXPECT_TRUE(below);
    low.centerOfGravityHMm = 0.5;
    EXPECT_EQ(gSuggestedBalanceWeightKg(low, below), 0);
    EXPECT_FALSE(below);
}

// An offset arm: one spider of 1200 mm, its plate 300 mm below the rotation centre, a
// 1000 mm sphere; the result carries a 100 mm riser.
TEST(LayoutMetrics, OffsetArmOneSpiderWithItsRiser) {
    TqArmSpec arm = zarntest::gOffsetArm();
    arm.centerDeadHeightUm = 400000;  // not used by a single spider
    TqLayoutResult result;
    // The riser is set on the result, not on the arm, so the recomputation has to carry it over to
    // the arm it measures with.
    result.offsetArmRiserHeightUm = 100000;
    result.upperPlacedRects = {gRect(0, 200, 0, 100, 100), gRect(1, -200, 0, 100, 100)};
    oRecomputeLayoutMetrics(result, {gMold(10, 200), gMold(30, 400)}, &arm);
    EXPECT_EQ(result.spiderRadiusUm, 600000);
    EXPECT_EQ(result.sphereRadiusUm, 1000000);
    EXPECT_EQ(result.centerGapUm, 0);
    // One spider: the used area over one spider's area.
    EXPECT_DOUBLE_EQ(result.spiderUtilization, 20000.0 / (std::numbers::pi * 360000.0));
    // Molds stand on the riser, 200 mm below the centre, and reach up: middles at -100 and 0.
    EXPECT_DOUBLE_EQ(result.centerOfGravityHMm, (10 * -100.0 + 30 * 0.0) / 40);
    EXPECT_DOUBLE_EQ(result.centerOfGravityXMm, (10 * 200.0 + 30 * -200.0) / 40);
    EXPECT_DOUBLE_EQ(result.upperWeightKg, 40);
    EXPECT_EQ(result.geometryViolationCount, 0);

    // A mold that the riser lifts out of the column's reach is a violation; without the riser it fits.
    TqLayoutResult tall;
    tall.upperPlacedRects = {gRect(0, 0, 0, 800, 800)};
    // The plate at -300 plus a 600 mm riser and a 600 mm mold gives 900. The square's corners lie
    // 566 mm out, beyond the 436 mm section; without the riser the top is at 300 and the 600 mm
    // column is the limit, so they fit.
    tall.offsetArmRiserHeightUm = 600000;  // the top at 900 mm, where the section is 436 mm
    oRecomputeLayoutMetrics(tall, {gMold(1, 600)}, &arm);
    EXPECT_EQ(tall.geometryViolationCount, 1);
    tall.offsetArmRiserHeightUm = 0;
    oRecomputeLayoutMetrics(tall, {gMold(1, 600)}, &arm);
    EXPECT_EQ(tall.geometryViolationCount, 0);
}

TEST(LayoutMetrics, EnvelopeViolationsAndRoundFlags) {
    const TqArmSpec arm = gDeadHeightStraightArm(2000, 400);  // sphere radius 1000 mm
    std::vector<TqMold> molds = {gMold(1, 100), gMold(1, 900), gMold(1, 100)};
    molds[2].qCircleFootprint = true;
    molds[2].geometryAssetRevision = "r1";  // a mold with geometry is never round
    molds[0].qCircleFootprint = true;
    TqLayoutResult result;
    // All four footprints share one spot, yet only the envelope counts as a geometry violation;
    // overlap is left to the clearance metrics.
    result.upperPlacedRects = {gRect(0, 0, 0, 200, 200), gRect(1, 0, 0, 200, 200), gRect(2, 0, 0, 200, 200),
                               gRect(7, 0, 0, 200, 200)};
    result.upperPlacedRects[2].qCircle = true;
    result.upperPlacedRects[3].qCircle = true;  // out of range: keeps its flag
    oRecomputeLayoutMetrics(result, molds, &arm);
    EXPECT_TRUE(result.upperPlacedRects[0].qCircle);
    EXPECT_FALSE(result.upperPlacedRects[2].qCircle);
    EXPECT_TRUE(result.upperPlacedRects[3].qCircle);
    EXPECT_EQ(result.geometryViolationCount, 1);  // the 900 mm mold reaches 1100 mm
    // Footprints 0 and 3 are measured as circles of 200 mm diameter, 1 and 2 as full squares of
    // 40000 mm². The flags must be settled before the areas are summed.
    EXPECT_DOUBLE_EQ(result.upperAreaMm2, 200.0 * (200.0 * std::numbers::pi / 4.0) * 2 + 40000 * 2);
}

TEST(LayoutMetrics, SphereRadiusAndCentreGapRules) {
    TqArmSpec offset;
    offset.armType = TqArmType::OffsetArm;
    offset.offsetArmSpiderDiameterUm = 1200000;
    offset.rotationEnvelopeDiameterUm = 2000001;
    offset.centerDeadHeightUm = 400000;
    TqLayoutResult result;
    result.spiderRadiusUm = 600000;
    EXPECT_EQ(gLayoutSphereRadiusUm(result, offset), 1000001);  // 1000000.5 away from zero
    EXPECT_EQ(gLayoutCenterGapUm(result, offset), 0);

    // The negative dead height must yield a gap of 0, not a negative one.
    TqArmSpec straight = gDeadHeightStraightArm(1200, -10);
    straight.rotationEnvelopeDiameterUm = 3000001;
    // A straight arm drops the half micrometre of 1500000.5, whereas the offset arm above rounds
    // it up.
    EXPECT_EQ(gLayoutSphereRadiusUm(result, straight), 1500000);
    straight.rotationEnvelopeDiameterUm = 0;
    // With no rotation envelope given, the sphere falls back to the 600 mm spider radius.
    EXPECT_EQ(gLayoutSphereRadiusUm(result, straight), 600000);
    EXPECT_EQ(gLayoutCenterGapUm(result, straight), 0);
    // Positive values stored in the result take precedence over those derived from the arm.
    result.sphereRadiusUm = 5;
    result.centerGapUm = 6;
    EXPECT_EQ(gLayoutSphereRadiusUm(result, straight), 5);
    EXPECT_EQ(gLayoutCenterGapUm(result, straight), 6);

    result.offsetArmRiserHeightUm = 470000;
    EXPECT_EQ(gLayoutActiveArm(result, offset).offsetArmRiserHeightUm, 470000);
    // A straight arm has no riser, so the height stored in the result is not passed on.
    EXPECT_EQ(gLayoutActiveArm(result, straight).offsetArmRiserHeightUm, 0);
}

TEST(ClearanceMetrics, ConstraintClampsAndSameSpiderMeasure) {
    struct Case {
        const char* name;
        std::vector<TqFootprintRect> rects;
        TqClearanceConstraint constraint;
        std::int64_t solve;
        TqClearanceMetrics expected;
    };
    // Expected values run: hard minimum, target, solve clearance, smallest clearance, shortfall,
    // relaxed pairs, then the two verdicts. A lone mold has no pair and reports the target of
    // 3000. At 12 mm spacing, 10 mm molds leave 2000, which is 1000 short of the target. At 8 mm
    // the clearance is -2000: stored as 0, but both verdicts use the negative value.
    const Case cases[] = {
        {"single mold uses the fallback",
         {gRect(0, 0, 0, 10, 10)},
         {-5000, 3000},
         1000,
         {0, 3000, 1000, 3000, 0, 0, true, true}},
        {"two rects 2 mm apart",
         {gRect(0, 0, 0, 10, 10), gRect(1, 12, 0, 10, 10)},
         {1000, 3000},
         0,
         {1000, 3000, 0, 2000, 1000, 1, true, false}},
        {"overlap is clamped but judged unclamped",
         {gRect(0, 0, 0, 10, 10), gRect(1, 8, 0, 10, 10)},
         {0, 0},
         -7,
         {0, 0, 0, 0, 0, 1, false, false}},
    };
    for (const Case& c : cases) {
        TqLayoutResult result;
        result.placedRects = c.rects;
        oUpdateClearanceMetrics(result, c.constraint, c.solve);
        EXPECT_EQ(result.clearanceMetrics, c.expected) << c.name;
    }
}

TEST(ClearanceMetrics, CertifiedEvaluationKeepsMeasuredClearance) {
    TqLayoutResult result;
    result.placedRects = {gRect(0, 0, 0, 10, 10), gRect(1, 12, 0, 10, 10)};
    result.qCustomEvaluated = true;
    result.qMinimumSurfaceDistanceCertified = true;
    // The footprints themselves are 2000 apart with one pair below the target, so 4000 and 9 can
    // only survive if the certified values are not measured again.
    result.clearanceMetrics.minimumActual = 4000;
    result.clearanceMetrics.relaxedPairCount = 9;
    oUpdateClearanceMetrics(result, {5000, 6000}, 0);
    EXPECT_EQ(result.clearanceMetrics, (TqClearanceMetrics{5000, 6000, 0, 4000, 2000, 9, false, false}));
    // The verdicts and the shortfall are still recomputed against each new constraint: 4000 now
    // clears both 1000 and 3000.
    oUpdateClearanceMetrics(result, {1000, 3000}, 0);
    EXPECT_TRUE(result.clearanceMetrics.qMeetsHardMinimum);
    EXPECT_TRUE(result.clearanceMetrics.qMeetsTarget);
    EXPECT_EQ(result.clearanceMetrics.worstTargetShortfall, 0);

    // A stored clearance far below any target saturates the shortfall instead of overflowing.
    result.clearanceMetrics.minimumActual = std::numeric_limits<std::int64_t>::min();
    oUpdateClearanceMetrics(result, {1000, 3000}, 0);
    EXPECT_EQ(result.clearanceMetrics.worstTargetShortfall, std::numeric_limits<std::int64_t>::max());
    EXPECT_FALSE(result.clearanceMetrics.qMeetsHardMinimum);
}

// 46,342 piled footprints hold just over 2^30 pairs: one such pile fits the 32-bit count, one on
// each spider together do not, and the count stops at its end instead of wrapping negative.
TEST(ClearanceMetrics, RelaxedPairsOfBothSpidersStopAtTheCounterEnd) {
    const std::vector<TqFootprintRect> pile(46342, gRect(0, 0, 0, 10, 10));
    TqLayoutResult result;
    result.upperPlacedRects = pile;
    // A single footprint forms no pair on its own spider and is not compared with the upper pile,
    // so the count stays that of one pile.
    result.lowerPlacedRects = {gRect(0, 0, 0, 10, 10)};
    oUpdateClearanceMetrics(result, {1000, 3000}, 0);
    // The product is taken in 64 bits because 46342 * 46341 = 2147534622 already exceeds the
    // 32-bit maximum of 2147483647; halved, it fits.
    EXPECT_EQ(result.clearanceMetrics.relaxedPairCount, std::int64_t{46342} * 46341 / 2);
    result.lowerPlacedRects = pile;
    oUpdateClearanceMetrics(result, {1000, 3000}, 0);
    EXPECT_EQ(result.clearanceMetrics.relaxedPairCount, std::numeric_limits<std::int32_t>::max());
}

}  // namespace
}  // namespace layout_metrics_test
