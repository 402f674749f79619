// The mixed-authority stage of the exact-angle self-test: every fixture beside a 100 mm mold
// whose asset holds voxel grids and no analytic shape. Well apart, the pair must be certified
// clear by one analytic answer; on one centre, the analytic answer and the voxel fallback must
// both stay inconclusive, and the pair must count as a conflict rather than pass.
#include <memory>

#include "factory/mold_orientation.h"
#include "geometry/voxel_member.h"
#include "selfcheck/geometry/exact_angle_selftest.h"

namespace zarncli {

namespace {

// One neighbour position and the exact verdict and counters expected there. The rows of kCases
// fill it by position, so the field order matters.
struct TqMixedCase {
    const char* name;
    std::int64_t neighbourXUm;
    bool qFeasible;
    std::int32_t pairConflicts;
    std::int32_t clear;
    std::int32_t inconclusive;
    std::int32_t fallback;
    std::int32_t voxelInconclusive;
};

// The fixture sits at 0 and the neighbour is 100 mm wide, so in the first row its near face is at
// 1550 mm, far beyond the 100 mm clearance. In the second row both share one centre, and one query
// has to show up as one inconclusive answer, one fallback, one inconclusive voxel check and one
// conflict.
constexpr TqMixedCase kCases[] = {
    {"certified clear", 1600000, true, 0, 1, 0, 0, 0},
    {"fail closed", 0, false, 1, 0, 1, 1, 1},
};

// qGridsGood carries a failed grid build along instead of reporting it at once; it is checked
// later in every case.
struct TqImportedNeighbour {
    TqMold mold;
    bool qGridsGood = false;
};

// The neighbour's grids are its own native grids at 50 and 30 mm, taken before it holds the
// asset; the 30 mm grid is built only when the 50 mm one was.
TqImportedNeighbour gImportedNeighbour(TqNativeVoxelGridBuilder nativeVoxelGrid) {
    TqImportedNeighbour neighbour;
    TqMold& mold = neighbour.mold;
    mold.footprintXUm = 100000;
    mold.footprintZUm = 100000;
    mold.heightUm = 100000;

    auto asset = std::make_shared<TqGeometryAsset>();
    asset->schema = kTqGeometryAssetSchema;
    asset->assetId = "sha256:" + std::string(64, 'e');
    asset->revision = "exact-angle-mixed-authority-selftest";
    asset->qAuthoritative = true;
    asset->qConservativeSolid = true;
    asset->qValidated = true;
    // Both entries are made before the two references are taken. Growing the vector afterwards
    // could leave them dangling.
    asset->voxelGrids.resize(2);
    TqGeometryNamedVoxelGrid& search = asset->voxelGrids[0];
    TqGeometryNamedVoxelGrid& refine = asset->voxelGrids[1];
    neighbour.qGridsGood = nativeVoxelGrid(search.grid, mold, 50) && nativeVoxelGrid(refine.grid, mold, 30);
    // The names are derived from the grids, so they can only be taken after the build. The
    // orientation records below refer to the grids by these same names.
    search.name = gTqGeometryVoxelMemberName(search.grid);
    refine.name = gTqGeometryVoxelMemberName(refine.grid);
    for (const std::int32_t angle : {0, 90000, 180000, 270000}) {
        asset->orientations.push_back({angle, search.name, refine.name, 0});
    }
    // The id and revision are copied while the local pointer still holds the asset; after the move
    // below it is null.
    mold.geometryAssetId = asset->assetId;
    mold.geometryAssetRevision = asset->revision;
    mold.geometryAsset = std::move(asset);
    return neighbour;
}

// Shows only part of what is compared. The conflict count, the missing and invalid asset counts,
// the extents flag and the grid flag are not in the text, so when all printed numbers look right
// the cause is one of those.
std::string gDivergedText(const std::string& label, const char* caseName, const TqGeometryEvaluation& e) {
    return label + " / imported neighbor / " + caseName +
           " diverged: feasible=" + gExactAngleCountText({e.qCustomFeasible}) +
           ", pairs=" + gExactAngleCountText({e.geometryNativeImportedPairs, e.geometryGeneratedImportedPairs}) +
           ", analytic=" +
           gExactAngleCountText({e.geometryAnalyticQueries, e.geometryAnalyticClear, e.geometryAnalyticNotClear,
                                 e.geometryAnalyticInconclusive}) +
           ", fallback=" + gExactAngleCountText({e.geometryAnalyticFallbackQueries}) +
           ", voxel=" + gExactAngleCountText({e.voxelInconclusiveCount}) +
           ", mask=" + gExactAngleCountText({e.geometryMask50Checks, e.geometryMask30Checks});
}

}  // namespace

void oRunExactAngleMixedAuthority(const std::vector<TqExactAngleShapeFixture>& fixtures,
                                  TqExactAngleGeometrySelfTestResult& result, TqLayoutGeometryEvaluator evaluate,
                                  TqNativeVoxelGridBuilder nativeVoxelGrid) {
    // Built once and used beside every fixture, so a failed grid build makes all cases fail.
    const TqImportedNeighbour neighbour = gImportedNeighbour(nativeVoxelGrid);
    const TqArmSpec arm = gExactAngleStraightTestArm();
    const TqLayoutRuleProfile rules = gExactAngleRuleProfile(100000);

    for (const TqExactAngleShapeFixture& fixture : fixtures) {
        std::int64_t ex = 0;
        std::int64_t ez = 0;
        std::int64_t height = 0;
        // A failed extents query does not skip the fixture. The flag goes into qCommon, so both of
        // its cases are still counted and both fail.
        const bool qExtents =
            qTqMoldAuthorityExtentsAtOrientation(fixture.mold, kExactAngleTestOrientation, ex, ez, height, nullptr,
                                                 false);
        const bool qCircle = qTqMoldAuthorityCircle(fixture.mold);
        // A fixture without an asset is a native mold, and its pair with the neighbour belongs in
        // the native-imported counter; the others belong in the generated-imported one.
        const bool qNative = fixture.mold.geometryAsset == nullptr;
        const std::vector<TqMold> molds{fixture.mold, neighbour.mold};
        for (const TqMixedCase& c : kCases) {
            TqLayoutResult layout;
            layout.spiderRadiusUm = 3000000;
            layout.sphereRadiusUm = 4000000;
            layout.centerGapUm = 1000000;
            // moldIndex 0 and 1 follow the order of the molds vector above. Only the fixture is
            // turned to the test angle.
            layout.upperPlacedRects = {
                {.moldIndex = 0,
                 .xUm = 0,
                 .yUm = 0,
                 .wUm = ex,
                 .hUm = ez,
                 .angleMilliDeg = kExactAngleTestOrientation,
                 .qCircle = qCircle},
                {.moldIndex = 1, .xUm = c.neighbourXUm, .yUm = 0, .wUm = 100000, .hUm = 100000},
            };
            const TqGeometryEvaluation e = evaluate(layout, molds, arm, rules, nullptr, nullptr, nullptr, false, false);
            const std::int32_t ownPairs = qNative ? e.geometryNativeImportedPairs : e.geometryGeneratedImportedPairs;
            const std::int32_t otherPairs = qNative ? e.geometryGeneratedImportedPairs : e.geometryNativeImportedPairs;
            // Holds for both positions: one pair, counted under the right kind, and one analytic
            // query that neither finds the pair too close nor leads to a mask check.
            const bool qCommon = ownPairs == 1 && otherPairs == 0 && e.geometryAnalyticQueries == 1 &&
                                 e.geometryAnalyticNotClear == 0 && e.geometryMask50Checks == 0 &&
                                 e.geometryMask30Checks == 0 && qExtents && neighbour.qGridsGood &&
                                 e.missingAssetCount + e.invalidAssetCount == 0;
            // These are the values that differ between the two rows. They are compared for
            // equality, so one fallback too many fails the case even when the verdict is right.
            const bool qCase = e.qCustomFeasible == c.qFeasible && e.pairConflictCount == c.pairConflicts &&
                               e.geometryAnalyticClear == c.clear && e.geometryAnalyticInconclusive == c.inconclusive &&
                               e.geometryAnalyticFallbackQueries == c.fallback &&
                               e.voxelInconclusiveCount == c.voxelInconclusive;
            // Counted before the verdict, so mixedCaseCount minus mixedPassCount is the number of
            // failure texts this stage adds.
            ++result.mixedCaseCount;
            if (qCommon && qCase) {
                ++result.mixedPassCount;
            } else {
                result.failures.push_back(gDivergedText(fixture.label, c.name, e));
            }
        }
    }
}

}  // namespace zarncli
