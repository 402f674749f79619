/*
 * Evaluates the same cube shape at gaps just below, at and just above the required clearance, then
 * repeats the middle gap with one error figure raised at a time. It also fills the cube asset and
 * the default rule profile of the shared run, so it has to come before any section that reads
 * them. The two altered assets are separate fixtures and leave the shared cube as it was.
 */
#include "selfcheck/geometry/mask_boundary_section.h"

#include <cmath>
#include <memory>

#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/gap_evaluation.h"

namespace zarncli {

namespace {

// The tolerance is one micrometre, given in millimetres. A value that is not a number fails the
// comparison and so counts as a mismatch.
bool qWithinMicrometre(double valueMm, double expectedMm) { return std::fabs(valueMm - expectedMm) <= 0.001; }

TqGeometryEvaluation gAtGap(double gapMm, const std::shared_ptr<TqGeometryAsset>& asset,
                            const TqLayoutRuleProfile& rules) {
    return gGeometryGapEvaluation(gapMm, asset, rules, nullptr, nullptr);
}

// One pair conflict found by the masks alone; the mesh is never asked.
bool qOneMaskConflict(const TqGeometryEvaluation& e) {
    return !e.qCustomFeasible && e.pairConflictCount == 1 && e.geometryMeshChecks == 0;
}

bool qClear(const TqGeometryEvaluation& e) { return e.qCustomFeasible && e.pairConflictCount == 0; }

}  // namespace

TqCliLayoutTestResult gMaskAuthorityBoundarySection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"mask authority decides the exact 299/300/301 mm boundary";
    std::vector<std::wstring>& errors = result.errors;

    run.cubeAsset = gGeometryAssetFixture(100, 100, 100);
    run.defaultRuleProfile = TqLayoutRuleProfile{};
    // Minimum and target are both 300 mm, so no range lies between them: 299 mm must conflict,
    // while 300 mm already satisfies the rule.
    run.defaultRuleProfile.moldToMoldClearanceMinUm = 300000;
    run.defaultRuleProfile.moldToMoldClearanceTargetUm = 300000;
    const TqLayoutRuleProfile& rules = run.defaultRuleProfile;

    const TqGeometryEvaluation e299 = gAtGap(299, run.cubeAsset, rules);
    const TqGeometryEvaluation e300 = gAtGap(300, run.cubeAsset, rules);
    const TqGeometryEvaluation e301 = gAtGap(301, run.cubeAsset, rules);
    if (!qOneMaskConflict(e299)) errors.push_back(L"299 mm custom surface gap was accepted");
    if (!qClear(e300)) errors.push_back(L"300 mm custom surface gap was rejected");
    if (!qClear(e301)) errors.push_back(L"301 mm custom surface gap was rejected");
    // With no error allowance in the fixture, the raw and the final distance must both be 300 mm.
    // A difference between them would mean that something had been subtracted.
    if (!e300.qMinimumSurfaceDistanceCertified || !qWithinMicrometre(e300.minimumSurfaceDistanceMm, 300) ||
        !qWithinMicrometre(e300.rawMinimumSurfaceDistanceMm, 300) ||
        !qWithinMicrometre(e300.surfaceDeviationAllowanceMm, 0)) {
        errors.push_back(L"final custom telemetry did not certify the 300 mm band edge");
    }

    const std::shared_ptr<TqGeometryAsset> gridError = gGeometryAssetFixture(100, 100, 100);
    // Every grid gets the same 2 mm error, so the result does not depend on which grid decides.
    // Subtracting it even once leaves 298 mm of the 300 mm gap, which must conflict.
    for (TqGeometryNamedVoxelGrid& named : gridError->voxelGrids) named.grid.distanceErrorMm = 2.0;
    if (!qOneMaskConflict(gAtGap(300, gridError, rules))) {
        errors.push_back(L"grid distance allowance was not subtracted from the 300 mm gap");
    }

    const std::shared_ptr<TqGeometryAsset> meshDeviation = gGeometryAssetFixture(100, 100, 100);
    // Here only the mesh carries the 2 mm. If it entered the mask decision, the distance would
    // fall to 298 mm and the pair would conflict, so both the verdict and the distance are
    // checked.
    meshDeviation->collisionMesh.maxSurfaceDeviationMm = 2.0;
    const TqGeometryEvaluation deviated = gAtGap(300, meshDeviation, rules);
    if (!qClear(deviated) || !qWithinMicrometre(deviated.minimumSurfaceDistanceMm, 300)) {
        errors.push_back(L"visualization-only mesh deviation leaked into the mask decision");
    }

    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
