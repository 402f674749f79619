// The face-to-face probes: the two-level clearance asks the refine grid only after the search
// grid's not-clear and the staircase L nests at 720 mm but not at 710 mm; the pair evaluation
// judges the half-turned copy under the given rules; the probe statistics line reads a missing
// 180-degree count as 0, ends after the lower count when nothing is placed and lists every
// placed footprint with its signed position.
#include "selfcheck/geometry/face_to_face_probes.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/mask_region_predicates.h"
#include "selfcheck/geometry/mesh_voxel_fixtures.h"
#include "selfcheck/geometry/pair_evaluations.h"
#include "selfcheck/geometry/pocket_fixtures.h"

namespace zarncli {
namespace face_to_face_probes_test {
namespace {

std::shared_ptr<TqGeometryAsset> gStaircaseL() {
    return gRegionMaskAssetFixture(1400, 1800, 400, 900, qStaircaseLColumn);
}

// A box asset whose search and refine grids cover boxes of different sizes.
std::shared_ptr<TqGeometryAsset> gSplitLevelAsset(double searchExtent, double refineExtent) {
    auto asset = gGeometryAssetFixture(searchExtent, searchExtent, 100);
    oSetGeometryAssetGrids(*asset, gGeometryVoxelFixture(50, searchExtent, searchExtent, 100),
                           gGeometryVoxelFixture(30, refineExtent, refineExtent, 100));
    return asset;
}

TEST(FaceToFaceVoxelClearance, AsksTheRefineGridOnlyAfterTheSearchGridsNotClear) {
    // At 720 mm along both axes two 100 mm boxes are far apart and two 1500 mm boxes overlap, so
    // the answer shows which level decided.
    const struct {
        double searchExtent;
        double refineExtent;
        std::uint32_t answer;
    } cases[] = {
        {100, 1500, 2},   // the search grid's clear is final
        {1500, 100, 2},   // its not-clear is asked again of the refine grid
        {1500, 1500, 1},  // and the refine grid's answer is returned
    };
    for (const auto& row : cases) {
        EXPECT_EQ(gFaceToFaceVoxelClearance(*gSplitLevelAsset(row.searchExtent, row.refineExtent), 720), row.answer)
            << row.searchExtent << " / " << row.refineExtent;
    }
}

TEST(FaceToFaceVoxelClearance, CertifiesTheStaircaseNestAt720AndRefusesIt10MillimetresTighter) {
    const auto asset = gStaircaseL();
    // Each call starts from fresh caches and budgets, so asking twice changes nothing.
    for (int call = 0; call < 2; ++call) {
        EXPECT_EQ(gFaceToFaceVoxelClearance(*asset, 720), 2u) << call;
        EXPECT_EQ(gFaceToFaceVoxelClearance(*asset, 710), 1u) << call;
    }
}

TEST(FaceToFaceVoxelClearance, RefusesAnAssetWithoutItsTwoGrids) {
    TqGeometryAsset asset = *gGeometryAssetFixture(100, 100, 100);
    asset.voxelGrids.pop_back();
    EXPECT_THROW(gFaceToFaceVoxelClearance(asset, 720), std::invalid_argument);
}

TEST(FaceToFacePairEvaluation, JudgesTheHalfTurnedCopyUnderTheGivenClearance) {
    TqMold mold;
    mold.footprintXUm = 1400000;
    mold.footprintZUm = 1800000;
    mold.heightUm = 400000;
    oBindGeometryAssetFixture(mold, gStaircaseL());
    const std::vector<TqMold> molds = {mold, mold};
    TqLayoutRuleProfile rules;
    for (const std::int64_t clearanceUm : {300000, 320000}) {
        rules.moldToMoldClearanceMinUm = clearanceUm;
        rules.moldToMoldClearanceTargetUm = clearanceUm;
        const TqGeometryEvaluation evaluation = gFaceToFacePairEvaluation(mold, gWideStraightArm(), molds, rules);
        EXPECT_TRUE(evaluation.qCustomEvaluated) << clearanceUm;
        EXPECT_EQ(evaluation.invalidAssetCount, 0) << clearanceUm;
        // The closest solids are 311 mm apart.
        EXPECT_EQ(evaluation.qCustomFeasible, clearanceUm == 300000) << clearanceUm;
        EXPECT_EQ(evaluation.pairConflictCount, clearanceUm == 300000 ? 0 : 1) << clearanceUm;
    }
}

TqFootprintRect gRect(std::int64_t xUm, std::int64_t yUm, std::int32_t angle) {
    return {.moldIndex = 0, .xUm = xUm, .yUm = yUm, .wUm = 1000, .hUm = 1000, .angleMilliDeg = angle};
}

TEST(LayoutProbeStatsLine, ReadsCountsPlacementsAndAMissingHalfTurnAsZero) {
    TqLayoutResult empty;
    TqLayoutResult withoutHalfTurn;
    withoutHalfTurn.profile.geometryShapeProbesByOrientation = {{0, 5}, {90000, 2}};
    withoutHalfTurn.profile.geometryShapeBudgetStopsByOrientation.clear();
    withoutHalfTurn.algorithm = L"greedy";
    TqLayoutResult placed;
    placed.placedCount = 2;
    placed.feasible = true;
    placed.profile.geometryShapeProbesByOrientation[180000] = 17;
    placed.profile.geometryShapeBudgetStopsByOrientation[180000] = 3;
    placed.algorithm = L"greedy/ExactRadialV1/x";
    placed.upperPlacedRects = {gRect(0, 0, 0)};
    placed.lowerPlacedRects = {gRect(-720000, 5, 180000)};
    placed.placedRects = {gRect(0, 0, 0), gRect(-720000, 5, 180000)};
    const struct {
        const TqLayoutResult& result;
        std::wstring line;
    } cases[] = {
        {empty, L" placed=0 feasible=0 probes180=0 stops180=0 algo= upper=0 lower=0"},
        {withoutHalfTurn, L" placed=0 feasible=0 probes180=0 stops180=0 algo=greedy upper=0 lower=0"},
        {placed,
         L" placed=2 feasible=1 probes180=17 stops180=3 algo=greedy/ExactRadialV1/x upper=1 lower=1"
         L" [0,0,0] [-720000,5,180000]"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(gLayoutProbeStatsLine(row.result), row.line);
        // A second call gives the same line, not a longer one.
        EXPECT_EQ(gLayoutProbeStatsLine(row.result), row.line);
    }
}

}  // namespace
}  // namespace face_to_face_probes_test
}  // namespace zarncli
