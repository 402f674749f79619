// Placed geometry records, native grids and the pair clearance decision.
#include "layout/evaluation/placed_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "layout/evaluation/layout_geometry_eval.h"
#include "support/layout_fixtures.h"
#include "support/voxel_fixtures.h"

namespace placed_geometry_test {
namespace {

using namespace zarntest;

// Expected grid for one native mold. origin and counts are in cells, not millimetres, and run in
// x, y, z order with y as the height.
struct TqGridCase {
    const char* name;
    TqMold mold;
    std::uint32_t cellMm;
    std::array<std::int32_t, 3> origin;
    std::array<std::uint32_t, 3> counts;
};

// The footprint is centred on the axis and the height starts at 0, with partial cells rounded
// outwards. For 100x60x80 at 30, x spans -50 to 50 and takes cells -2 to 1, four in all; the
// height of 80 takes three, and z from -30 to 30 exactly two.
TEST(NativeVoxelGrid, CountsOriginsAndOccupancy) {
    const TqGridCase cases[] = {
        {"box 100x60x80 at 30", gNativeBoxMold(100, 60, 80), 30, {-2, 0, -1}, {4, 3, 2}},
        {"round 100 at 50", gNativeRoundMold(100, 80), 50, {-1, 0, -1}, {2, 2, 2}},
        {"round 100 at 30", gNativeRoundMold(100, 30), 30, {-2, 0, -2}, {4, 1, 4}},
    };
    for (const TqGridCase& c : cases) {
        SCOPED_TRACE(c.name);
        zarncli::TqGeometryVoxelGrid grid;
        ASSERT_TRUE(qTqMoldNativeVoxelGrid(grid, c.mold, c.cellMm));
        EXPECT_EQ((std::array<std::int32_t, 3>{grid.originX, grid.originY, grid.originZ}), c.origin);
        EXPECT_EQ((std::array<std::uint32_t, 3>{grid.countX, grid.countY, grid.countZ}), c.counts);
        EXPECT_EQ(grid.distanceErrorMm, 0.0);
        EXPECT_TRUE(grid.qSolid);
        // Radius in millimetres from a diameter in micrometres: 100000 / 2000 = 50.
        const double a = static_cast<double>(c.mold.footprintXUm) / 2000.0;
        for (std::uint32_t y = 0; y < grid.countY; ++y) {
            for (std::uint32_t z = 0; z < grid.countZ; ++z) {
                for (std::uint32_t x = 0; x < grid.countX; ++x) {
                    // A box fills its whole grid, including border cells it covers only in part.
                    bool qExpected = true;
                    if (c.mold.qCircleFootprint) {
                        // Signed coordinate of the cell's point closest to the axis along one
                        // direction. With 30 mm cells, index 1 gives 30, index -2 gives min(-60 +
                        // 30, 0) = -30, and indexes 0 and -1 touch the axis and give 0.
                        const auto nearest = [&](std::int32_t o, std::uint32_t i) {
                            const double u = (o + static_cast<double>(i)) * c.cellMm;
                            return u > 0 ? u : std::min(u + c.cellMm, 0.0);
                        };
                        const double u = nearest(grid.originX, x);
                        const double w = nearest(grid.originZ, z);
                        // A cell counts as soon as its nearest point lies in the circle, rim
                        // included. The corner cell at (30, 30) gives 1800 <= 2500 and is occupied
                        // although its far corner is outside, so the grid never understates the
                        // solid.
                        qExpected = u * u + w * w <= a * a;
                    }
                    EXPECT_EQ(grid.qOccupied(x, y, z), qExpected) << x << "," << y << "," << z;
                }
            }
        }
    }
    zarncli::TqGeometryVoxelGrid grid;
    // A zero width and a zero height must each be refused.
    EXPECT_FALSE(qTqMoldNativeVoxelGrid(grid, gNativeBoxMold(0, 60, 80), 30));
    EXPECT_FALSE(qTqMoldNativeVoxelGrid(grid, gNativeBoxMold(100, 60, 0), 30));
}

TEST(PlacedPointWorld, QuarterTurnsAndSpiders) {
    const TqArmSpec arm = gStraightArm(2000, 3000);
    const TqFootprintRect at = gRectAt(0, 100, 200, 10, 10, 0);
    struct Case {
        std::int32_t angle;
        bool qUpper;
        std::array<double, 3> world;
    };
    // Local point (1, 2, 3) with a 40 mm centre gap.
    const Case cases[] = {{0, true, {101, 22, -203}},
                          {90000, true, {103, 22, -199}},
                          {180000, true, {99, 22, -197}},
                          {270000, true, {97, 22, -201}},
                          {0, false, {101, -22, -203}}};
    // Layout y becomes negative world z. At heading 0 the point lands at 100 + 1, 40 / 2 + 2 and
    // -(200 + 3); at 90000 the local 3 moves to x and the local 1 to z, giving 103 and -199. The
    // lower spider negates only the height. The comparison is exact, so quarter turns may not
    // carry rounding from sine or cosine.
    for (const Case& c : cases) {
        TqFootprintRect rect = at;
        rect.angleMilliDeg = c.angle;
        EXPECT_EQ(gPlacedPointWorldMm({1, 2, 3}, rect, c.qUpper, arm, 40.0), c.world) << c.angle;
    }
    TqFootprintRect rect = at;
    // An angle between quarter turns must throw and not be rounded to the nearest one.
    rect.angleMilliDeg = 45000;
    EXPECT_THROW(gPlacedPointWorldMm({1, 2, 3}, rect, true, arm, 0.0), std::invalid_argument);
}

// Two molds on the upper spider of a large arm with the clearance rules given.
TqLayoutResult gPairLayout(const TqFootprintRect& a, const TqFootprintRect& b) {
    TqLayoutResult result;
    result.placedRects = {a, b};
    result.spiderRadiusUm = 3000000;
    result.sphereRadiusUm = 4000000;
    return result;
}

TqLayoutRuleProfile gRules(double minimumMm, double targetMm) {
    TqLayoutRuleProfile rules;
    // The cast truncates towards zero, so a fraction of a micrometre is dropped: 20.0006 mm
    // becomes 20000.
    rules.moldToMoldClearanceMinUm = static_cast<std::int64_t>(minimumMm * 1000);
    rules.moldToMoldClearanceTargetUm = static_cast<std::int64_t>(targetMm * 1000);
    return rules;
}

std::vector<TqMold> gNativeAndImportedBox() {
    auto asset = std::make_shared<const zarncli::TqGeometryAsset>(gImportedBoxAsset({6, 3, 6}, {10, 5, 10}));
    // The order matters: the tests below place the native box as mold 0 and the imported one as
    // mold 1.
    return {gNativeBoxMold(300, 300, 150), gAssetMold(asset)};
}

TEST(PairClearance, TenMillimetresApartUnderTwentyIsAConflict) {
    const std::vector<TqMold> molds = gNativeAndImportedBox();
    // Both boxes are 300 mm wide, so centres 310 mm apart leave a 10 mm gap, half the required
    // minimum.
    const TqLayoutResult layout = gPairLayout(gRectAt(0, 0, 0, 300, 300, 90000), gRectAt(1, 310, 0, 300, 300));
    const TqGeometryEvaluation e = gEvaluateLayoutGeometry(layout, molds, gStraightArm(6000, 8000), gRules(20, 20),
                                                           nullptr, nullptr, nullptr, false, false);
    EXPECT_TRUE(e.qCustomEvaluated);
    EXPECT_FALSE(e.qCustomFeasible);
    EXPECT_EQ(e.pairConflictCount, 1);
    EXPECT_EQ(e.pairConflictMoldIndexes, (std::vector<std::int32_t>{0, 1}));
    // A conflicting pair also counts as a target shortfall.
    EXPECT_EQ(e.targetShortfallPairCount, 1);
    // A conflict reports 0 and not the real 10 mm gap.
    EXPECT_EQ(e.minimumSurfaceDistanceMm, 0.0);
    EXPECT_TRUE(e.qMinimumSurfaceDistanceCertified);  // the voxel test decided it
    // The single pair raises both of these counters, so they are not to be summed as a number of
    // pairs.
    EXPECT_EQ(e.geometryNativeAssetPairs, 1);
    EXPECT_EQ(e.geometryNativeImportedPairs, 1);
    EXPECT_GE(e.geometryMask30Checks, 1);
    // Unprofiled, so no duration: equal questions must give equal answers.
    EXPECT_EQ(e.geometryVoxelIndexBuildMs, 0.0);
    EXPECT_EQ(e.geometryVoxelDistanceMs, 0.0);
}

TEST(PairClearance, ThirtyMillimetreBoxGapDecidesTheTargetAlone) {
    const std::vector<TqMold> molds = gNativeAndImportedBox();
    // 331 mm apart: 31 mm between the world boxes, less the imported grids' 1 mm allowance.
    const TqLayoutResult layout = gPairLayout(gRectAt(0, 0, 0, 300, 300, 90000), gRectAt(1, 331, 0, 300, 300));
    const TqGeometryEvaluation e = gEvaluateLayoutGeometry(layout, molds, gStraightArm(6000, 8000), gRules(20, 25),
                                                           nullptr, nullptr, nullptr, false, false);
    // The allowance leaves 31 - 1 = 30 mm, which already exceeds the 25 mm target, so one bounds
    // check settles the pair and the finer stages stay at zero.
    EXPECT_TRUE(e.qCustomFeasible);
    EXPECT_EQ(e.pairConflictCount, 0);
    EXPECT_EQ(e.targetShortfallPairCount, 0);
    EXPECT_EQ(e.geometryBoundsChecks, 1);
    EXPECT_EQ(e.geometryAnalyticQueries, 0);
    EXPECT_EQ(e.geometryMask50Checks, 0);
    // The proved 30 mm is reported as 25: the distance is capped at the target.
    EXPECT_EQ(e.minimumSurfaceDistanceMm, 25.0);
    EXPECT_TRUE(e.qMinimumSurfaceDistanceCertified);
}

TEST(PairClearance, UncertifiedTransformIsAnUndecidedConflict) {
    TqPlacedGeometry a;
    a.moldIndex = 3;
    a.qCustom = true;
    // One uncertified side is enough to leave the pair undecided, as b is certified below.
    a.qWorldTransformCertified = false;
    TqPlacedGeometry b = a;
    b.moldIndex = 4;
    b.qWorldTransformCertified = true;
    zarncli::TqVoxelSpanCache c1, c2, c3, c4;
    zarncli::TqVoxelWorkBudget budget(1000, 1000);
    TqGeometryEvaluation e;
    TqPairClearanceRun run;
    run.minimumMm = 20;
    run.targetMm = 25;
    // Starts at infinity so that the first result can lower it; the undecided pair brings it down
    // to 0, since nothing was proved.
    run.smallestProvedMm = std::numeric_limits<double>::infinity();
    // True means that the run may go on, not that the pair is clear: the conflict is recorded in
    // e. The cancel test below gets false.
    EXPECT_TRUE(qCheckPairClearance(a, b, {&c1, &c2, &c3, &c4}, budget, e, run));
    EXPECT_EQ(e.pairConflictCount, 1);
    EXPECT_EQ(e.pairConflictMoldIndexes, (std::vector<std::int32_t>{3, 4}));
    EXPECT_EQ(e.voxelInconclusiveCount, 1);
    EXPECT_EQ(e.voxelInconclusiveCauses[9], 1);
    // The pair counts as measured but not as decided, which keeps an undecided conflict apart from
    // a proved one.
    EXPECT_EQ(run.measuredPairs, 1);
    EXPECT_EQ(run.decidedPairs, 0);
    EXPECT_EQ(run.smallestProvedMm, 0.0);

    // On different spiders nothing is counted; two plain natives only count their class.
    b.qUpperSpider = false;
    // The evaluation is new but run is reused, so measuredPairs still at 1 in the end shows that
    // neither of the next two calls measured anything.
    TqGeometryEvaluation other;
    EXPECT_TRUE(qCheckPairClearance(a, b, {&c1, &c2, &c3, &c4}, budget, other, run));
    EXPECT_EQ(other.geometryAssetAssetPairs, 0);
    TqPlacedGeometry n1;
    TqPlacedGeometry n2;
    EXPECT_TRUE(qCheckPairClearance(n1, n2, {&c1, &c2, &c3, &c4}, budget, other, run));
    EXPECT_EQ(other.geometryNativeNativePairs, 1);
    EXPECT_EQ(other.geometryBoundsChecks, 0);
    EXPECT_EQ(run.measuredPairs, 1);
}

// A conflict list holds each mold once in the order of its first conflict, also when its lookup
// starts on a list that holds entries already.
TEST(PairClearance, ConflictListKeepsEachMoldOnceInFirstOrder) {
    std::vector<std::int32_t> list = {4, 2};
    // The lookup starts empty while the list already holds 4 and 2, so it has to take those in
    // before its first answer.
    TqConflictMoldLookup lookup;
    // 2 and 4 are already listed, 7 is appended once, and -1 and 0 are stored like any other
    // index, which gives 4, 2, 7, -1, 0.
    for (const std::int32_t mold : {2, 7, 4, 7, -1, 0, -1}) oAddConflictMold(list, lookup, mold);
    EXPECT_EQ(list, (std::vector<std::int32_t>{4, 2, 7, -1, 0}));
    EXPECT_FALSE(qConflictMoldListed(list, lookup, 5));
    // The entry is added behind the lookup's back, right after it answered no for 5. The next
    // query must notice that the list has grown and not repeat the old answer.
    list.push_back(5);
    EXPECT_TRUE(qConflictMoldListed(list, lookup, 5));
}

TEST(PairClearance, CancelStopsThePair) {
    TqPlacedGeometry a;
    zarncli::TqVoxelSpanCache c1, c2, c3, c4;
    zarncli::TqVoxelWorkBudget budget(1000, 1000);
    TqGeometryEvaluation e;
    // Set to true first, so that the false expected below can only come from the cancelled call.
    e.qCustomFeasible = true;
    TqPairClearanceRun run;
    // Ignores its context and cancels at the first question.
    run.cancel = [](const void*) { return true; };
    // Even a pair of default records, which would otherwise only count its class, asks for
    // cancellation first.
    EXPECT_FALSE(qCheckPairClearance(a, a, {&c1, &c2, &c3, &c4}, budget, e, run));
    EXPECT_TRUE(e.qDeadlineExpired);
    EXPECT_FALSE(e.qCustomFeasible);
}

TEST(PlacedGeometry, NativeAtMilliDegreesIsAnalyticAndVoxelAnglesMustBeQuarterTurns) {
    const std::vector<TqMold> molds = {gNativeBoxMold(200, 100, 50)};
    const TqArmSpec arm = gStraightArm(2000, 3000);
    zarncli::TqImportedAngleAuthorityRegistry registry;
    TqNativeGridStore grids;
    std::vector<TqPlacedGeometry> records;
    TqGeometryEvaluation e;
    TqPlacedGeometryBuild build;
    // build keeps addresses, so molds and arm must outlive its use. The last case reuses it by
    // swapping pMolds alone.
    build.pMolds = &molds;
    build.pArm = &arm;
    build.qNativeDescriptors = true;
    // Both rectangles refer to mold 0, so the records differ only through placement and heading.
    ASSERT_TRUE(gBuildPlacedGeometry(build, {gRectAt(0, 10, 20, 200, 100, 12345), gRectAt(0, 0, 0, 200, 100, 90000)}, e,
                                     grids, registry, records));
    // Fatal, because the lines below index both records.
    ASSERT_EQ(records.size(), 2u);
    // 12345 is no quarter turn, so the record has no grid and relies on its analytic descriptor.
    EXPECT_EQ(records[0].pSearchGrid, nullptr);
    EXPECT_TRUE(records[0].nativeDescriptor.has_value());
    EXPECT_TRUE(records[0].qWorldTransformCertified);
    // The layout position (10, 20) becomes x 10 and z -20, the same sign change as for placed
    // points.
    EXPECT_EQ(records[0].worldTransform.origin, (std::array<double, 3>{10.0, 0.0, -20.0}));
    ASSERT_NE(records[1].pRefineGrid, nullptr);
    // At 90000 the record carries two grids, a coarse one for searching and a finer one for
    // refining.
    EXPECT_EQ(records[1].pSearchGrid->cellSizeMm, 50u);
    EXPECT_EQ(records[1].pRefineGrid->cellSizeMm, 30u);
    EXPECT_TRUE(records[1].qWorldTransformCertified);
    // Native molds do not count as custom assets, even when they get grids.
    EXPECT_EQ(e.customAssetCount, 0);

    // A native mold without milli-degree authority cannot be turned to 45 degrees by its grids.
    TqMold plain = gNativeBoxMold(200, 100, 50);
    // The zero depth takes away both the descriptor and the grids, so no representation is left
    // for a 45 degree heading and the build has to throw.
    plain.footprintZUm = 0;  // no authority, no grid
    const std::vector<TqMold> bad = {plain};
    build.pMolds = &bad;
    EXPECT_THROW(gBuildPlacedGeometry(build, {gRectAt(0, 0, 0, 200, 100, 45000)}, e, grids, registry, records),
                 std::invalid_argument);
}

}  // namespace
}  // namespace placed_geometry_test
