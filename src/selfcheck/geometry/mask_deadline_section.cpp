/*
 * Runs one gap evaluation four times, varying the gap, the asset and the cancel callback, and
 * reads the check counters to see how far each run got. The run's cube asset and default rule
 * profile must be filled in beforehand, because nothing here makes them. A failed case adds its
 * error text and the later cases still run.
 */
#include "selfcheck/geometry/mask_deadline_section.h"

#include <cstddef>
#include <cstdint>
#include <memory>

#include "geometry/voxel_clearance.h"
#include "selfcheck/geometry/gap_evaluation.h"

namespace zarncli {

namespace {

std::int32_t gDeadlineCauseCount(const TqGeometryEvaluation& e) {
    return e.voxelInconclusiveCauses[static_cast<std::size_t>(TqVoxelInconclusiveCause::deadlineExpired)];
}

}  // namespace

TqCliLayoutTestResult gMaskAuthorityDeadlineSection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"mask authority stops safely at its deadline and fails closed";
    std::vector<std::wstring>& errors = result.errors;
    const std::shared_ptr<TqGeometryAsset>& cube = run.cubeAsset;
    const TqLayoutRuleProfile& rules = run.defaultRuleProfile;
    const TqGeometryCancel always = qAlwaysGeometryDeadlineExpired;
    const TqGeometryCancel afterChecks = qGeometryDeadlineAfterChecks;

    const TqGeometryEvaluation expired = gGeometryGapEvaluation(300, cube, rules, always, nullptr);
    if (!expired.qDeadlineExpired || expired.qCustomFeasible || expired.geometryBoundsChecks != 0 ||
        expired.geometryMeshChecks != 0) {
        errors.push_back(L"expired custom geometry preparation did not fail closed");
    }

    // The count handed to the callback decides where the evaluation stops. With 2 it must end
    // after two envelope checks, before any bounds or mask check.
    std::int32_t scanChecks = 2;
    const TqGeometryEvaluation scan = gGeometryGapEvaluation(300, cube, rules, afterChecks, &scanChecks);
    if (!scan.qDeadlineExpired || scan.geometryEnvelopeChecks != 2 || scan.geometryBoundsChecks != 0 ||
        scan.geometryMask50Checks != 0) {
        errors.push_back(L"custom geometry pair scan did not stop at its deadline");
    }

    // One more check than the scan case, and a gap 1 mm lower, carries the pair into its first
    // mask check. The total and the deadline cause must both be 1, so no other cause can explain
    // the inconclusive result.
    std::int32_t maskChecks = 3;
    const TqGeometryEvaluation inMask = gGeometryGapEvaluation(299, cube, rules, afterChecks, &maskChecks);
    if (!inMask.qDeadlineExpired || inMask.qCustomFeasible || inMask.geometryMask50Checks != 1 ||
        inMask.geometryMeshChecks != 0 || inMask.voxelInconclusiveCount != 1 || gDeadlineCauseCount(inMask) != 1) {
        errors.push_back(L"a deadline inside the mask predicate was not counted and failed closed");
    }

    // A null asset makes the pair native, and the callback that always reports expiry would show
    // up if it were asked.
    const TqGeometryEvaluation native = gGeometryGapEvaluation(300, nullptr, rules, always, nullptr);
    if (native.qDeadlineExpired || native.customAssetCount != 0) {
        errors.push_back(L"a native shape consumed an asset-geometry deadline");
    }

    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
