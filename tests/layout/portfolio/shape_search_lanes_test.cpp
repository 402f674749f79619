/*
 * Builds shape search plans from molds, quantities, an arm, constraints and search options, and
 * checks which lanes come out, in which order and with which probe budget. The headings and grid
 * angles of the mold assets, the number of copies and the search mode together decide the lanes.
 * Constraints can take lanes away again, and the schema id names the richest kind of lane in the
 * plan. Imported fans also need a registry, which their lanes keep by pointer, so it has to
 * outlive the plan.
 */
#include "layout/portfolio/shape_search_lanes.h"

#include <gtest/gtest.h>

#include "geometry/imported_angle.h"
#include "layout/options/layout_options.h"
#include "support/pack_fixtures.h"
#include "support/voxel_fixtures.h"

namespace shape_search_lanes_test {
namespace {

using namespace tqlayout;

// Reduces a lane to the two values the tests compare as a list. Because vectors compare element by
// element, a changed lane order fails as well as a changed budget.
struct TqLaneView {
    std::wstring id;
    std::int32_t budget;
    bool operator==(const TqLaneView&) const = default;
};

// Lets the test library print a lane when a comparison fails. It stands in the namespace of
// TqLaneView so that argument-dependent lookup finds it. Narrowing each character is enough for
// the plain ASCII ids used here.
std::ostream& operator<<(std::ostream& out, const TqLaneView& lane) {
    for (wchar_t c : lane.id) out << static_cast<char>(c);
    return out << " " << lane.budget;
}

std::vector<TqLaneView> gLaneViews(const TqShapeSearchPlan& plan) {
    std::vector<TqLaneView> views;
    for (const TqShapeSearchLane& lane : plan.lanes) views.push_back({lane.id, lane.probeBudget});
    return views;
}

// The mode has to be set before the defaults are filled in, since the defaults are worked out from
// the options passed in.
TqLayoutOptions gModeOptions(TqSearchMode mode) {
    TqLayoutOptions options;
    options.searchProfile.mode = mode;
    return gOptionsWithSearchDefaults(options);
}

// A generated 300 x 200 mm box whose headings (degrees) are baked on the grids of the given
// angles (milli-degrees), one grid angle per heading.
TqMold gShapedBoxMold(const std::vector<std::int32_t>& headingsDeg, const std::vector<std::int32_t>& gridAngles,
                      std::int64_t heightUm = 100000) {
    zarncli::TqGeometryAsset asset =
        zarntest::gGeneratedAsset(zarncli::TqBoxDefinition{300000, 200000, heightUm}, headingsDeg);
    // The list may be shorter than the headings. Orientations beyond its end keep the grid angle
    // the fixture gave them, and an empty list changes none, but it must not be longer than the
    // headings.
    for (std::size_t i = 0; i < gridAngles.size(); ++i) asset.orientations[i].gridAngleMilliDeg = gridAngles[i];
    TqMold mold = zarntest::gAssetMold(asset);
    mold.footprintXUm = 300000;
    mold.footprintZUm = 200000;
    mold.heightUm = heightUm;
    return mold;
}

// An imported mold whose asset permits only 0 and 90000, so that only imported fans widen it.
TqMold gImportedQuarterMold() {
    zarncli::TqGeometryAsset asset = zarntest::gImportedBoxAsset({6, 2, 4}, {10, 3, 7});
    asset.orientations.resize(2);
    TqMold mold = zarntest::gAssetMold(asset);
    mold.footprintXUm = 300000;
    mold.footprintZUm = 200000;
    return mold;
}

TEST(ShapeSearchLanes, GridAngleLanesBudgetsAndSchemaIds) {
    // Grid angle 30000 is an expansion base, 45000 (15000 past a multiple of 30000) a fifteen one.
    const std::vector<TqMold> molds{gShapedBoxMold({0, 90, 30, 45}, {0, 0, 30000, 45000})};
    // An exact placement at 45 degrees is off the quarter turns, which is what makes it a free
    // manual constraint in the second case.
    TqPlacementConstraint freeAngle;
    freeAngle.moldIndex = 0;
    freeAngle.mode = kTqPlacementExact;
    freeAngle.angleMilliDeg = 45000;
    const TqArmSpec arm = zarntest::gStraightArm(1000000);
    struct TqCase {
        const char* name;
        TqSearchMode mode;
        std::vector<TqPlacementConstraint> constraints;
        std::vector<TqLaneView> lanes;
    };
    // The three quarter-turn lanes share one expansion budget: 5462 + 5461 + 5461 = 16384, with
    // the odd probe going to the first. The free constraint removes the compatibility,
    // quarter-turn and plain ring lanes, so three of the eight remain.
    const std::vector<TqCase> cases = {
        {"fast",
         TqSearchMode::fast,
         {},
         {{L"compatibility", 50000},
          {L"quarter-turn-canonical", 5462},
          {L"quarter-turn-180", 5461},
          {L"quarter-turn-270", 5461},
          {L"radial-ring", 16384},
          {L"expansion-base-30000", 16384},
          {L"fifteen-refinement-radial-ring", 16384},
          {L"fifteen-refinement-base-45000", 16384}}},
        {"free manual constraint keeps expansion and fifteen lanes",
         TqSearchMode::fast,
         {freeAngle},
         {{L"expansion-base-30000", 16384},
          {L"fifteen-refinement-radial-ring", 16384},
          {L"fifteen-refinement-base-45000", 16384}}},
    };
    for (const TqCase& c : cases) {
        const TqShapeSearchPlan plan = gShapeSearchPlan(molds, {3}, arm, c.constraints, gModeOptions(c.mode), nullptr);
        EXPECT_EQ(gLaneViews(plan), c.lanes) << c.name;
        EXPECT_EQ(plan.schemaId, L"zarn.shape-search.portfolio.fifteen-refinement.v1") << c.name;
    }
    // The indexes below follow the lane order of the fast case above: 2 is the half turn, 4 the
    // plain ring, 5 the expansion base and 6 the fifteen-degree ring.
    const TqShapeSearchPlan fast = gShapeSearchPlan(molds, {3}, arm, {}, gModeOptions(TqSearchMode::fast), nullptr);
    EXPECT_EQ(fast.compatibilityProbeLimit, 50000);
    EXPECT_EQ(fast.lanes[4].policy.kind, static_cast<std::uint32_t>(TqShapeProposalKind::ThirtyDegreeTable));
    EXPECT_TRUE(fast.lanes[6].qRefinementLane && fast.lanes[6].qPolarOnly && fast.lanes[6].qRadialLane);
    EXPECT_EQ(fast.lanes[2].policy.headingMilliDeg, 180000);
    EXPECT_EQ(fast.lanes[5].policy.baseMilliDeg, 30000);

    // Two copies are no radial work: no ring lanes.
    const TqShapeSearchPlan two = gShapeSearchPlan(molds, {2}, arm, {}, gModeOptions(TqSearchMode::fast), nullptr);
    // Of the eight lanes for three copies, the plain ring and the fifteen-degree ring fall away,
    // which leaves six.
    EXPECT_EQ(gLaneViews(two).size(), 6u);
    EXPECT_FALSE(two.qRadialWork);
}

// An exact fan spreads the copies on one spider evenly over the circle. It is worth a lane when
// its step is a whole number of milli-degrees and the mold does not yet permit all of its angles.
TEST(ShapeSearchLanes, ExactFanSpecs) {
    const TqArmSpec straight = zarntest::gStraightArm(1000000);
    const TqArmSpec offset = zarntest::gOffsetArm(600000, 2000000, 300000);
    // The fan ids end in these digits, taken from the asset's digest. The five molds further down
    // share one asset, so there the copy count is what tells the ids apart.
    const std::wstring digest12 = L"001122334455";
    const TqMold fortyFive = gShapedBoxMold({0, 90, 45}, {});
    // A fan of four needs 0, 90, 180 and 270 degrees. This mold already permits them, while the
    // one above lacks 180 and 270.
    const TqMold allQuarters = gShapedBoxMold({0, 90, 180, 270, 45}, {});
    // Five groups of one asset, told apart by their heights.
    std::vector<TqMold> five;
    for (std::int64_t h = 1; h <= 5; ++h) five.push_back(gShapedBoxMold({0, 90, 45}, {}, h * 100000));
    struct TqCase {
        const char* name;
        std::vector<TqMold> molds;
        std::vector<int> quantities;
        TqArmSpec arm;
        std::vector<std::wstring> fanIds;
    };
    // On the straight arm seven copies split into 4 and 3, and the larger share sets the fan; on
    // the offset arm the whole quantity does. 360000 / 11 leaves a remainder, so that fan is
    // dropped. For eight copies the step is an exact 45000, so that fan is left out by the limit
    // of four and not by its angle.
    const std::vector<TqCase> cases = {
        {"7 copies on two spiders: a fan of 4", {fortyFive}, {7}, straight, {L"exact-radial-fan-4-" + digest12}},
        {"every fan angle already licensed", {allQuarters}, {7}, straight, {}},
        {"11 does not divide the circle", {fortyFive}, {11}, offset, {}},
        {"the four smallest of five",
         five,
         {8, 3, 6, 4, 5},
         offset,
         {L"exact-radial-fan-3-" + digest12, L"exact-radial-fan-4-" + digest12, L"exact-radial-fan-5-" + digest12,
          L"exact-radial-fan-6-" + digest12}},
    };
    for (const TqCase& c : cases) {
        const TqShapeSearchPlan plan =
            gShapeSearchPlan(c.molds, c.quantities, c.arm, {}, gModeOptions(TqSearchMode::balanced), nullptr);
        std::vector<std::wstring> fanIds;
        for (const TqShapeSearchLane& lane : plan.lanes) {
            if (qShapeProposalKindIs(lane.policy, TqShapeProposalKind::ExactRadialFan)) {
                fanIds.push_back(lane.id);
                EXPECT_TRUE(lane.qPolarOnly && lane.qRadialLane) << c.name;
                // The exact fans share 50000 probes evenly: a lone fan gets them all, four get
                // 12500 each.
                EXPECT_EQ(lane.probeBudget, 50000 / static_cast<std::int32_t>(c.fanIds.size())) << c.name;
            }
        }
        EXPECT_EQ(fanIds, c.fanIds) << c.name;
        if (c.fanIds.empty()) {
            // When no fan is formed, the plan falls back to one plain lane that holds the whole
            // budget.
            EXPECT_EQ(gLaneViews(plan), (std::vector<TqLaneView>{{L"single", 50000}})) << c.name;
        } else {
            EXPECT_EQ(plan.schemaId, L"zarn.shape-search.portfolio.exact-radial.v1") << c.name;
        }
    }
    // Fast mode forms no radial groups.
    const TqShapeSearchPlan fast =
        gShapeSearchPlan({fortyFive}, {7}, straight, {}, gModeOptions(TqSearchMode::fast), nullptr);
    // The same mold, quantity and arm give a fan of four in balanced mode, so the mode alone makes
    // the difference.
    EXPECT_FALSE(fast.qShapeSearch);
}

TEST(ShapeSearchLanes, BalancedQuarterTurnBudgets) {
    // With no grid angle such as 45000 there are no fifteen-degree lanes, and a single copy brings
    // no ring lanes, so the plan keeps the basic schema id.
    const std::vector<TqMold> molds{gShapedBoxMold({0, 90, 30}, {0, 0, 30000})};
    const TqShapeSearchPlan plan = gShapeSearchPlan(molds, {1}, zarntest::gStraightArm(1000000), {},
                                                    gModeOptions(TqSearchMode::balanced), nullptr);
    // Balanced mode gives the quarter turns 50000 probes to share. 50000 / 3 is 16666 with 2 left
    // over, and these go to the first two lanes.
    EXPECT_EQ(gLaneViews(plan), (std::vector<TqLaneView>{{L"compatibility", 50000},
                                                         {L"quarter-turn-canonical", 16667},
                                                         {L"quarter-turn-180", 16667},
                                                         {L"quarter-turn-270", 16666},
                                                         {L"expansion-base-30000", 50000}}));
    EXPECT_EQ(plan.schemaId, L"zarn.shape-search.portfolio.v1");
}

TEST(ShapeSearchLanes, ImportedSelectionsAlone) {
    const std::vector<TqMold> molds{gImportedQuarterMold()};
    TqLayoutOptions options = gModeOptions(TqSearchMode::balanced);
    options.searchProfile.qUseImportedRadialAngles = true;
    // The lanes store the address of this registry, as the pointer check below shows, so it is
    // declared before the plans that refer to it.
    zarncli::TqImportedAngleAuthorityRegistry registry;
    const TqShapeSearchPlan plan =
        gShapeSearchPlan(molds, {6}, zarntest::gOffsetArm(600000, 2000000, 300000), {}, options, &registry);
    // One lane besides the compatibility lane is needed, or the loop below would check nothing.
    ASSERT_GE(plan.lanes.size(), 2u);
    EXPECT_EQ(plan.lanes[0].id, L"compatibility");
    EXPECT_EQ(plan.schemaId, L"zarn.shape-search.portfolio.imported-radial.v1");
    // The lane ids carry the asset id without its first seven characters.
    const std::wstring digest = gWidenBytes(molds[0].geometryAssetId.substr(7));
    for (std::size_t i = 1; i < plan.lanes.size(); ++i) {
        const TqShapeSearchLane& lane = plan.lanes[i];
        EXPECT_TRUE(qImportedFanLane(lane));
        EXPECT_EQ(lane.id.rfind(L"imported-radial-fan-6-base-", 0), 0u);
        EXPECT_EQ(lane.id.find(L"-step-"), std::wstring::npos);  // six steps of 60000 close the circle
        EXPECT_TRUE(lane.id.ends_with(L"-" + digest));
        EXPECT_EQ(lane.policy.pImportedAngles, &registry);
        EXPECT_EQ(lane.fanMoldIndex, 0);
        EXPECT_EQ(lane.fanAngles.size(), 5u);  // the fan's six angles less the licensed 0
    }
    // A manual imported angle switches the imported fans off.
    TqPlacementConstraint manual;
    manual.moldIndex = 0;
    // The fixed angle of 10000 is not among the permitted 0 and 90000, so it has to come from the
    // imported source.
    manual.mode = kTqPlacementFixedAngle;
    manual.angleMilliDeg = 10000;
    const TqShapeSearchPlan constrained =
        gShapeSearchPlan(molds, {6}, zarntest::gOffsetArm(600000, 2000000, 300000), {manual}, options, &registry);
    EXPECT_FALSE(constrained.qHasImportedSelections);
}

// Counts the copies of molds whose shape looks the same at any turn about the vertical axis, here
// upright cylinders that have an asset.
TEST(ShapeSearchLanes, RotationFreeCopies) {
    const TqMold cylinder = zarntest::gAssetMold(zarntest::gGeneratedAsset(
        zarncli::TqCylinderDefinition{100000, 300000, zarncli::TqShapeMount::upright}, {0, 90}));
    const TqMold round = zarntest::gRoundMold(300000, 100000);  // no asset: not counted
    struct TqCase {
        const char* name;
        std::vector<TqMold> molds;
        std::vector<int> quantities;
        std::int64_t copies;
    };
    // The third row has two molds but one quantity, so the second mold is not counted. In the last
    // row -4 counts as 0; added as it stands it would give -2 instead of 2.
    const std::vector<TqCase> cases = {
        {"three copies", {cylinder, round}, {3, 4}, 3},
        {"split over two entries", {cylinder, cylinder}, {2, 1}, 3},
        {"quantities stop the scan", {cylinder, cylinder}, {2}, 2},
        {"negative counts nothing", {cylinder, cylinder}, {-4, 2}, 2},
    };
    for (const TqCase& c : cases) {
        const TqShapeSearchPlan plan = gShapeSearchPlan(c.molds, c.quantities, zarntest::gStraightArm(1000000), {},
                                                        gModeOptions(TqSearchMode::fast), nullptr);
        EXPECT_EQ(plan.rotationFreeCopies, c.copies) << c.name;
    }
}

}  // namespace
}  // namespace shape_search_lanes_test
