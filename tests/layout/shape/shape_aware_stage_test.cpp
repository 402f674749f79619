// Shape-aware placement: point-contact candidates, when the slides and the no-fit map run, the
// chooser's budget and deadline stops, the walk over one and two spiders, and the core placing
// molds that only their real shapes let in.
#include "layout/shape/shape_aware_stage.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <tuple>

#include "devtools/q4_fixtures.h"
#include "layout/core/greedy_core.h"
#include "layout/options/layout_thread_scopes.h"
#include "layout/packing/orientation_proposals.h"
#include "layout/packing/pack_primitives.h"
#include "layout/packing/pack_rects.h"
#include "layout/shape/shape_aware_choice.h"
#include "layout/shape/shape_sample_points.h"
#include "layout_state/layout_thread_state.h"
#include "support/geometry_reference.h"
#include "support/layout_fixtures.h"

namespace shape_aware_stage_test {
namespace {

using namespace tqlayout;
using zarntest::gRectAt;

constexpr std::int64_t kSpiderRadius = 1000000;
const TqArmSpec kArm = zarntest::gStraightArm(2000.0, 6000.0);

TqLayoutRuleProfile gRules(std::int64_t minimumUm, std::int64_t targetUm) {
    return zarntest::gOverhangClearanceRules(minimumUm, targetUm);
}

TqShapePlacementState gState(const std::vector<TqFootprintRect>& placed, const std::vector<TqMold>& molds,
                             const TqLayoutRuleProfile& rules) {
    return TqShapePlacementState::gBuild(placed, true, molds, kArm, kSpiderRadius, rules, nullptr, nullptr, false);
}

TqMold gGeneratedMold(const zarncli::TqShapeDefinition& definition) {
    return zarntest::gAssetMold(
        std::make_shared<const zarncli::TqGeometryAsset>(zarntest::gGeneratedGridAsset(definition)));
}

// Index 0: the imported L (quarter turns); 1: a native 100 x 60 mm box (0 and 90000 only).
std::vector<TqMold> gLAndBox() {
    const auto l = std::make_shared<const zarncli::TqGeometryAsset>(zarntest::gImportedLAsset());
    return {zarntest::gAssetMold(l), zarntest::gNativeBoxMold(100, 60, 100)};
}

TEST(ShapeAwareChoice, PointContactsPutSamplePointsTogetherAtTheClearanceOffsets) {
    const std::vector<TqMold> molds = gLAndBox();
    const std::vector<TqFootprintRect> placed = {gRectAt(0, 200, -100, 120, 120)};
    const TqPackRect box = gPackRectFromMold(1, molds, kArm, kSpiderRadius);
    const std::vector<TqShapeSamplePoint> lPoints = gShapeSamplePoints(molds[0], placed[0]);
    ASSERT_GT(lPoints.size(), 4u);
    // Zero clearance: one offset per point pair; a positive one: the centre and eight neighbours.
    for (const std::int64_t c : {std::int64_t{0}, std::int64_t{20000}}) {
        const std::vector<TqPlacedCand> cands = gPointContactCands(box, placed, molds, gRules(c, c));
        std::set<std::tuple<std::int32_t, std::int64_t, std::int64_t>> expected;
        std::set<std::tuple<std::int32_t, std::int64_t, std::int64_t>> got;
        for (const TqPlacedCand& cand : cands) got.insert({cand.angleMilliDeg, cand.xUm, cand.yUm});
        // The box has no asset: every proposal angle, its own points the footprint corners.
        for (const std::int32_t angle : {0, 90000}) {
            const std::int64_t hw = (angle == 0 ? 100000 : 60000) / 2;
            const std::int64_t hh = (angle == 0 ? 60000 : 100000) / 2;
            expected.insert({angle, 0, 0});
            for (const TqShapeSamplePoint& p : lPoints) {
                for (const std::int64_t qx : {-hw, hw}) {
                    for (const std::int64_t qy : {-hh, hh}) {
                        for (const std::int64_t ox : {-c, std::int64_t{0}, c}) {
                            for (const std::int64_t oy : {-c, std::int64_t{0}, c}) {
                                expected.insert({angle, 200000 + p.xUm - qx + ox, -100000 + p.yUm - qy + oy});
                            }
                        }
                    }
                }
            }
        }
        EXPECT_EQ(got, expected) << "clearance " << c;
        EXPECT_EQ(cands.size(), got.size());
        // Nearest the spider centre first.
        EXPECT_EQ(cands.front().xUm, 0);
        EXPECT_EQ(cands.front().yUm, 0);
    }
    // Nothing shaped on either side: no point contacts at all.
    EXPECT_TRUE(gPointContactCands(box, {gRectAt(1, 200, 0, 100, 60)}, molds, gRules(0, 0)).empty());
}

// At zero clearance a convex-like analytic shape is brought into contact by the rectangle and
// point candidates already; only concave shapes are worth the slides and the no-fit map.
TEST(ShapeAwareChoice, SlidesAndNoFitMapOnlyWhereTheShapeCanComeCloser) {
    struct TqCase {
        const char* name;
        zarncli::TqShapeDefinition definition;
        std::int64_t clearanceUm;
        bool qSlides;
    };
    const zarncli::TqShapeDefinition box = zarncli::TqBoxDefinition{120000, 260000, 140000};
    const zarncli::TqShapeDefinition cylinder =
        zarncli::TqCylinderDefinition{150000, 180000, zarncli::TqShapeMount::upright};
    const zarncli::TqShapeDefinition l = zarncli::TqLPrismDefinition{
        100000, zarncli::TqNotchQuadrant::negativeXNegativeZ, 120000, 90000, 280000, 200000};
    const TqCase cases[] = {
        {"box", box, 0, false},
        {"box apart", box, 1, true},
        {"cylinder", cylinder, 0, false},
        {"L prism", l, 0, true},
    };
    for (const TqCase& c : cases) {
        const std::vector<TqMold> molds = {gGeneratedMold(c.definition), zarntest::gNativeBoxMold(150, 150, 100)};
        const std::vector<TqFootprintRect> placed = {gRectAt(1, 0, 0, 150, 150)};
        const TqLayoutRuleProfile rules = gRules(c.clearanceUm, c.clearanceUm);
        TqShapePlacementState base = gState(placed, molds, rules);
        TqShapePlacementState contact = gState(placed, molds, rules);
        const TqPackRect rect = gPackRectFromMold(0, molds, kArm, kSpiderRadius);
        TqLayoutProfile profile;
        const TqThreadValueScope<TqLayoutProfile*> profiling(gpLayoutProfile, &profile);
        TqPlacedCand cand;
        const int outcome = qChooseShapeAwareCand(cand, rect, placed, base, &contact, molds, kArm, kSpiderRadius, rules,
                                                  rules, nullptr);
        EXPECT_EQ(outcome, kShapeCandChosen) << c.name;
        // Every candidate judged beyond the point contacts came from a slide or the map.
        const std::size_t sampled = gPointContactCands(rect, placed, molds, rules).size();
        EXPECT_EQ(static_cast<std::size_t>(profile.geometryCandidateCount) > sampled, c.qSlides) << c.name;
    }
}

TEST(ShapeAwareChoice, ChooserStopsAtTheBudgetAndTheDeadline) {
    const std::vector<TqMold> molds = gLAndBox();
    const std::vector<TqFootprintRect> placed = {gRectAt(1, 400, 0, 100, 60)};
    TqShapePlacementState base = gState(placed, molds, gRules(0, 0));
    std::vector<TqPlacedCand> cands;
    for (const std::int32_t angle : {0, 90000, 180000, 90000, 270000, 0}) {
        cands.push_back({0, 0, 120000, 120000, angle, 0.0, false});
    }
    // A dry ledger: the refused angle counts; with a non-quarter mold every later new angle too.
    struct TqCase {
        int moldIndex;
        std::map<std::int32_t, std::int32_t> stops;
    };
    const TqCase cases[] = {
        {0, {{0, 1}, {90000, 1}, {180000, 1}, {270000, 1}}},
        {1, {{0, 1}}},
    };
    for (const TqCase& c : cases) {
        TqShapeProbeLedger ledger;
        const TqThreadValueScope<TqShapeProbeLedger*> scope(gpShapeProbeLedger, &ledger);
        const TqPackRect rect = gPackRectFromMold(c.moldIndex, molds, kArm, kSpiderRadius);
        TqPlacedCand out;
        EXPECT_EQ(qChooseFirstFeasibleShapeCand(cands, rect, molds, nullptr, placed, base, kArm, kSpiderRadius, out),
                  kShapeCandUndecided);
        EXPECT_EQ(ledger.budgetStopsByOrientation, c.stops) << c.moldIndex;
        EXPECT_EQ(ledger.budgetStops, static_cast<std::int32_t>(c.stops.size()));
    }
    // A passed deadline: one skip, no probe taken.
    TqLayoutProfile profile;
    const TqThreadValueScope<TqLayoutProfile*> profiling(gpLayoutProfile, &profile);
    TqShapeProbeLedger ledger;
    ledger.remainingProbes = 10;
    const TqThreadValueScope<TqShapeProbeLedger*> scope(gpShapeProbeLedger, &ledger);
    const TqSearchDeadline passed{true, 1};
    TqPlacedCand out;
    EXPECT_EQ(qChooseFirstFeasibleShapeCand(cands, gPackRectFromMold(0, molds, kArm, kSpiderRadius), molds, &passed,
                                            placed, base, kArm, kSpiderRadius, out),
              kShapeCandUndecided);
    EXPECT_EQ(profile.geometryDeadlineSkips, 1);
    EXPECT_EQ(profile.geometryCandidateCount, 6);
    EXPECT_EQ(ledger.probes, 0);
}

TEST(ShapeAwareStage, UndecidedUpperSpiderEndsTheDualPlacement) {
    const std::vector<TqMold> molds = gLAndBox();
    TqPackBin upper;
    TqPackBin lower;
    lower.qUpper = false;
    const TqPackRect l = gPackRectFromMold(0, molds, kArm, kSpiderRadius);
    oAddPlacedRect(upper, l, {0, 0, 120000, 120000, 0, 0.0, false});
    oAddPlacedRect(lower, l, {0, 0, 120000, 120000, 0, 0.0, false});
    std::vector<TqPackRect> rects = {l, l};
    TqShapeProbeLedger ledger;
    const TqThreadValueScope<TqShapeProbeLedger*> scope(gpShapeProbeLedger, &ledger);
    bool qStopped = false;
    EXPECT_FALSE(qTryPlaceShapeAwareRectsDual(upper, lower, rects, molds, kArm, kSpiderRadius, gRules(0, 0), nullptr,
                                              &qStopped));
    EXPECT_TRUE(qStopped);
    EXPECT_EQ(rects.size(), 2u);
    EXPECT_EQ(upper.placed.size(), 1u);
    EXPECT_EQ(lower.placed.size(), 1u);
    // The upper spider's slides reported each quarter turn once; nothing more was asked.
    EXPECT_EQ(ledger.budgetStops, 4);
}

TEST(ShapeAwareStage, PassesOverBlockedRectsAndPlacesTheRestOneBesideTheOther) {
    const std::vector<TqMold> molds = gLAndBox();
    TqPackBin bin;
    TqPackRect blocked = gPackRectFromMold(0, molds, kArm, kSpiderRadius);
    blocked.qWeightBlocked = true;
    const TqPackRect free = gPackRectFromMold(0, molds, kArm, kSpiderRadius);
    std::vector<TqPackRect> rects = {blocked, free, free, free};
    const TqLayoutRuleProfile rules = zarntest::gClearanceRules(true);
    bool qStopped = true;
    EXPECT_TRUE(qTryPlaceShapeAwareRectsSingle(bin, rects, molds, kArm, kSpiderRadius, rules, nullptr, &qStopped));
    EXPECT_FALSE(qStopped);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_TRUE(rects.front().qWeightBlocked);
    ASSERT_EQ(bin.placed.size(), 3u);
    // Each pair clear by the exact boxes of the occupied cells.
    const zarncli::TqGeometryAsset& asset = *molds[0].geometryAsset;
    const zarncli::TqGeometryVoxelGrid& grid =
        *zarncli::gTqGeometryVoxelGrid(asset, zarncli::gTqGeometryOrientation(asset, 0)->refineMember);
    for (std::size_t i = 0; i < bin.placed.size(); ++i) {
        for (std::size_t j = i + 1; j < bin.placed.size(); ++j) {
            const zarntest::Real d = zarntest::gReferenceDistance(zarntest::gCellSolid(grid, bin.placed[i], 0, 1),
                                                                  zarntest::gCellSolid(grid, bin.placed[j], 0, 1), 21);
            EXPECT_GE(d, 20.0L - 1e-9L) << i << " " << j;
        }
    }
}

// With the first L at the spider centre, a second 120 mm footprint fits beside it nowhere on
// this spider (the nearest reaches 209 mm out), so boxes of that footprint get one place; the
// second L turned into the first one's notch fits.
TEST(ShapeAwareStage, CoreNestsTwoLsThatRectanglesCannotPlace) {
    std::vector<TqMold> molds = gLAndBox();
    molds[1] = zarntest::gNativeBoxMold(120, 120, 60);
    const TqArmSpec arm = zarntest::gUniformOffsetArm(370.0);
    TqLayoutOptions options;
    options.ruleProfile = zarntest::gClearanceRules();
    const auto solve = [&](const std::vector<int>& quantities) {
        return gSolveGreedyRoundPackCore(molds, quantities, arm, nullptr, TqPackOrderMode::Tightness, options, nullptr);
    };
    const TqLayoutResult boxes = solve({0, 2});
    EXPECT_EQ(boxes.placedRects.size(), 1u);
    EXPECT_FALSE(boxes.algorithm.ends_with(L"/ShapeAware"));

    const TqLayoutResult ls = solve({2, 0});
    ASSERT_EQ(ls.placedRects.size(), 2u);
    EXPECT_TRUE(ls.algorithm.ends_with(L"/ShapeAware"));
    EXPECT_EQ(ls.placedRects[0].xUm, 0);
    EXPECT_EQ(ls.placedRects[0].yUm, 0);
    const zarncli::TqGeometryAsset& asset = *molds[0].geometryAsset;
    const zarncli::TqGeometryVoxelGrid& grid =
        *zarncli::gTqGeometryVoxelGrid(asset, zarncli::gTqGeometryOrientation(asset, 0)->refineMember);
    EXPECT_GE(zarntest::gReferenceDistance(zarntest::gCellSolid(grid, ls.placedRects[0], 0, 1),
                                           zarntest::gCellSolid(grid, ls.placedRects[1], 0, 1), 21),
              20.0L - 1e-9L);
}

// The staircase L's true shape: an L prism with its notch at -x -z, turned half a turn.
zarntest::TqReferenceSolid gStaircaseSolid(TqFootprintRect rect) {
    rect.angleMilliDeg = (rect.angleMilliDeg + 180000) % 360000;
    return zarntest::gSampledSolid(
        zarntest::gLocalShape(zarncli::TqLPrismDefinition{400000, zarncli::TqNotchQuadrant::negativeXNegativeZ, 900000,
                                                          1300000, 1400000, 1800000}),
        rect, 0, 1);
}

// The second staircase L slid into the first one's notch: the footprints overlap, so only the
// 3D check can let it in, and the true shapes stay apart.
TEST(ShapeAwareChoice, StaircaseLTakesTheNotchOfAPlacedOne) {
    const std::vector<TqMold> molds = {zarncli::gQ4PerformanceRecoveryFixture().molds[0]};
    const TqArmSpec arm = zarntest::gUniformOffsetArm(3200.0);
    const std::int64_t spiderRadius = 1600000;
    const std::vector<TqFootprintRect> placed = {{0, 0, 0, 1400000, 1800000, 0, false}};
    TqShapePlacementState base = TqShapePlacementState::gBuild(placed, true, molds, arm, spiderRadius,
                                                               zarntest::gClearanceRules(), nullptr, nullptr, false);
    ASSERT_TRUE(base.qBaseFeasible());
    const std::vector<TqPlacedCand> cands = {{0, 0, 1400000, 1800000, 0, 0.0, false},
                                             {510000, 540000, 1400000, 1800000, 0, 0.0, false},
                                             {525000, 550000, 1400000, 1800000, 0, 0.0, false}};
    TqPlacedCand chosen;
    ASSERT_EQ(qChooseFirstFeasibleShapeCand(cands, gPackRectFromMold(0, molds, arm, spiderRadius), molds, nullptr,
                                            placed, base, arm, spiderRadius, chosen),
              kShapeCandChosen);
    EXPECT_EQ(chosen, cands[2]);
    const TqFootprintRect second{0, chosen.xUm, chosen.yUm, chosen.wUm, chosen.hUm, chosen.angleMilliDeg, false};
    EXPECT_TRUE(qRectsOverlap(placed[0], second));
    EXPECT_GE(zarntest::gReferenceDistance(gStaircaseSolid(placed[0]), gStaircaseSolid(second), 21), 20.0L - 1e-9L);
}

}  // namespace
}  // namespace shape_aware_stage_test
