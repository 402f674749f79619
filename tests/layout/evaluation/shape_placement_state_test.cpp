// The shape placement state: generation hash, candidate checks against the cached placed molds,
// commits, derived appends, and agreement with a full evaluation of the same layout.
#include "layout/evaluation/shape_placement_state.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "layout/evaluation/layout_geometry_eval.h"
#include "support/layout_fixtures.h"
#include "support/voxel_fixtures.h"

namespace shape_placement_state_test {
namespace {

using namespace zarntest;

// Rects name their mold by position in this list: 0 is the imported box, 1 the imported L, 2 and 3
// two equal native boxes. Reordering it changes what the rects in the tests below stand for.
std::vector<TqMold> gMolds() {
    const auto box = std::make_shared<const zarncli::TqGeometryAsset>(gImportedBoxAsset({6, 3, 6}, {10, 5, 10}));
    const auto l = std::make_shared<const zarncli::TqGeometryAsset>(gImportedLAsset());
    return {gAssetMold(box), gAssetMold(l), gNativeBoxMold(200, 200, 100), gNativeBoxMold(200, 200, 100)};
}

const TqArmSpec kArm = gStraightArm(2000, 6000);

TEST(ShapePlacementState, GenerationHash) {
    // The hash of an empty list is pinned to a literal, so a changed starting value shows up here
    // even if the comparisons below still hold.
    EXPECT_EQ(TqShapePlacementState::gGenerationHash({}), 0x14650fb0739d0383ULL);
    const TqFootprintRect a = gRectAt(1, 10, -20, 300, 200, 90000);
    TqFootprintRect b = a;
    // Width, height and the circle flag stay out of the hash: b differs from a in all three and
    // must still hash alike. A list that differs only in those fields therefore counts as the same
    // generation.
    b.wUm = 7;
    b.hUm = 9;
    b.qCircle = true;
    EXPECT_EQ(TqShapePlacementState::gGenerationHash({a}), TqShapePlacementState::gGenerationHash({b}));
    TqFootprintRect moved = a;
    // One micrometre is the smallest step the integer coordinates can take, and it must already
    // give another hash.
    moved.xUm += 1;
    EXPECT_NE(TqShapePlacementState::gGenerationHash({a}), TqShapePlacementState::gGenerationHash({moved}));
    // Angles are millidegrees from 0 up to but not including 360000. A full turn has to be written
    // as 0 and a quarter turn back as 270000, otherwise one pose could have two hashes. Angles off
    // the quarter turns, such as 45000, are accepted.
    for (const std::int32_t angle : {360000, -90000}) {
        EXPECT_THROW(TqShapePlacementState::gGenerationHash({gRectAt(0, 0, 0, 1, 1, angle)}), std::invalid_argument);
    }
    EXPECT_NO_THROW(TqShapePlacementState::gGenerationHash({gRectAt(0, 0, 0, 1, 1, 45000)}));
}

TEST(ShapePlacementState, CandidatesCommitsAndStaleLists) {
    const std::vector<TqMold> molds = gMolds();
    TqShapePlacementState state =
        TqShapePlacementState::gBuild({}, true, molds, kArm, 1000000, gClearanceRules(), nullptr, nullptr, false);
    ASSERT_TRUE(state.qBaseFeasible());
    const TqFootprintRect first = gRectAt(0, 0, 0, 300, 300);
    TqGeometryEvaluation e;
    ASSERT_TRUE(state.qCandidateFeasible(first, {}, molds, e));
    // The append commits what the check just before it accepted. After the refused check further
    // down, the same call leaves the record count at 1.
    state.oAppend(first);
    EXPECT_EQ(state.gData().generationHash, TqShapePlacementState::gGenerationHash({first}));
    EXPECT_EQ(state.gData().records.size(), 1u);

    // A second candidate overlapping the first is refused; committing then changes nothing.
    const std::vector<TqFootprintRect> placed = {first};
    TqGeometryEvaluation overlap;
    // The rects are 300 mm wide and 200 mm apart in x, so they share a strip 100 mm wide.
    EXPECT_FALSE(state.qCandidateFeasible(gRectAt(1, 200, 0, 300, 300), placed, molds, overlap));
    EXPECT_EQ(overlap.pairConflictCount, 1);
    state.oAppend(gRectAt(1, 200, 0, 300, 300));
    EXPECT_EQ(state.gData().records.size(), 1u);

    // A placed list moved by one micrometre is refused without pair work.
    TqFootprintRect shifted = first;
    shifted.xUm += 1;
    TqGeometryEvaluation stale;
    // At x = 600 the candidate is well clear of the first rect, so this refusal comes from the
    // list, which no longer matches the one the state was built up with.
    EXPECT_FALSE(state.qCandidateFeasible(gRectAt(1, 600, 0, 300, 300), {shifted}, molds, stale));
    EXPECT_EQ(stale.geometryBoundsChecks + stale.geometryAssetAssetPairs + stale.customAssetCount, 0);

    // A native candidate beside natives, nothing custom and no free angle: nothing to decide.
    const std::vector<TqFootprintRect> natives = {gRectAt(2, 0, 0, 200, 200)};
    TqShapePlacementState plain =
        TqShapePlacementState::gBuild(natives, true, molds, kArm, 1000000, gClearanceRules(), nullptr, nullptr, false);
    TqGeometryEvaluation nothing;
    // False here does not mean a collision, as 400 mm lie between the two boxes. A caller must not
    // read it as proof of a conflict.
    EXPECT_FALSE(plain.qCandidateFeasible(gRectAt(3, 600, 0, 200, 200), natives, molds, nothing));

    // A derived append of a conflicting rect closes the state for good.
    state.oAppendDerived(gRectAt(1, 100, 0, 300, 300), placed, molds);
    EXPECT_FALSE(state.qBaseFeasible());
    EXPECT_EQ(state.gData().records.size(), 2u);
    const std::vector<TqFootprintRect> both = {first, gRectAt(1, 100, 0, 300, 300)};
    EXPECT_EQ(state.gData().generationHash, TqShapePlacementState::gGenerationHash(both));
    TqGeometryEvaluation closed;
    // The hash was just shown to match this list, so the refusal comes from the infeasible base
    // and not from a stale list.
    EXPECT_FALSE(state.qCandidateFeasible(gRectAt(0, -800, 0, 300, 300), both, molds, closed));
}

TEST(ShapePlacementState, OverhangWithinTheEnvelope) {
    const std::vector<TqMold> molds = gMolds();
    const TqFootprintRect out = gRectAt(0, 1000, 0, 300, 300);  // beyond the 1000 mm spider, inside the sphere
    for (const bool qOverhang : {false, true}) {
        TqShapePlacementState state = TqShapePlacementState::gBuild(
            {}, true, molds, kArm, 1000000, gClearanceRules(qOverhang), nullptr, nullptr, false);
        TqGeometryEvaluation e;
        // The position stays the same in both rounds, so the overhang rule alone decides the
        // answer.
        EXPECT_EQ(state.qCandidateFeasible(out, {}, molds, e), qOverhang);
    }
}

// The state's answer equals the verdict of a full evaluation of the list with the candidate.
TEST(ShapePlacementState, AgreesWithTheFullEvaluation) {
    const std::vector<TqMold> molds = gMolds();
    const std::vector<TqFootprintRect> placed = {gRectAt(0, 0, 0, 300, 300), gRectAt(1, 400, 100, 120, 120, 90000),
                                                 gRectAt(2, -350, -300, 200, 200)};
    TqShapePlacementState state =
        TqShapePlacementState::gBuild(placed, true, molds, kArm, 1000000, gClearanceRules(), nullptr, nullptr, false);
    ASSERT_TRUE(state.qBaseFeasible());
    // The fixed seed makes the 150 trials the same on each run, so a trial number in a failure
    // message can be reproduced.
    std::mt19937 random(7);
    int accepted = 0;
    for (int trial = 0; trial < 150; ++trial) {
        const int index = static_cast<int>(random() % 4);
        const std::int32_t angle = static_cast<std::int32_t>(random() % 4) * 90000;
        // The remainder is cast to int before 700 is taken off, because the generator's type is
        // unsigned and would wrap below zero. Positions run from -700 to 699 mm.
        const double x = static_cast<double>(static_cast<int>(random() % 1400) - 700);
        const double y = static_cast<double>(static_cast<int>(random() % 1400) - 700);
        const double side = index == 0 ? 300 : index == 1 ? 120 : 200;
        const TqFootprintRect candidate = gRectAt(index, x, y, side, side, angle);
        TqGeometryEvaluation e;
        // Nothing is appended in the loop, so each trial is judged against the same three placed
        // rects.
        const bool qState = state.qCandidateFeasible(candidate, placed, molds, e);
        TqLayoutResult layout;
        layout.upperPlacedRects = placed;
        layout.upperPlacedRects.push_back(candidate);
        // This must equal the radius given to gBuild, or the two sides would judge different
        // spiders.
        layout.spiderRadiusUm = 1000000;
        const TqGeometryEvaluation full =
            gEvaluateLayoutGeometry(layout, molds, kArm, gClearanceRules(), nullptr, nullptr, nullptr, false, false);
        // Two plain natives are the footprint engine's to judge; both sides then say nothing.
        if (index >= 2 && e.customAssetCount == 0) continue;
        EXPECT_EQ(qState, full.qCustomFeasible) << trial << " at " << x << ", " << y;
        accepted += qState ? 1 : 0;
    }
    // Agreement would prove little if both sides refused everything, so more than ten candidates
    // must have been accepted.
    EXPECT_GT(accepted, 10);
}

}  // namespace
}  // namespace shape_placement_state_test
