#include "layout/edit/edit_metrics.h"

#include <algorithm>

#include "factory/layout_metrics.h"
#include "layout/geometry_policy.h"

namespace {

bool qPlaced(const TqLayoutResult& result, std::int32_t moldIndex) {
    return std::any_of(result.placedRects.begin(), result.placedRects.end(),
                       [moldIndex](const TqFootprintRect& rect) { return rect.moldIndex == moldIndex; });
}

bool qGeometryFinding(TqLayoutDiagnosticCode code) {
    return code >= TqLayoutDiagnosticCode::GeometryAssetMissing &&
           code <= TqLayoutDiagnosticCode::GeometryDeadlineExpired;
}

// The 3D summary back to what a layout that was never evaluated carries.
void oResetGeometrySummary(TqLayoutResult& result, const std::wstring& oracleVersion) {
    result.oracleVersion = oracleVersion;
    result.customAssetCount = 0;
    result.missingAssetCount = 0;
    result.invalidAssetCount = 0;
    result.pairConflictCount = 0;
    result.envelopeConflictCount = 0;
    result.targetShortfallPairCount = 0;
    result.voxelInconclusiveCount = 0;
    result.voxelInconclusiveCauses = {};
    result.minimumSurfaceDistanceMm = 0;
    result.rawMinimumSurfaceDistanceMm = 0;
    result.surfaceDeviationAllowanceMm = 0;
    result.qCustomEvaluated = false;
    result.qCustomFeasible = false;
    result.qDeadlineExpired = false;
    result.qMinimumSurfaceDistanceCertified = false;
}

}  // namespace

TqGeometryEvaluation oRecomputeLayoutEditMetrics(TqLayoutResult& result, const std::vector<TqMold>& molds,
                                                 const TqArmSpec& arm, const TqLayoutRuleProfile& rules,
                                                 std::int64_t clearanceUm) {
    oRecomputeLayoutMetrics(result, molds, &arm);
    oUpdateClearanceMetrics(result, {rules.moldToMoldClearanceMinUm, rules.moldToMoldClearanceTargetUm}, clearanceUm);
    // A mold placed since no longer lacks spider space, and the geometry findings are made afresh.
    std::erase_if(result.diagnostics, [&result](const TqLayoutDiagnostic& diagnostic) {
        return (diagnostic.code == TqLayoutDiagnosticCode::InsufficientSpiderSpace &&
                qPlaced(result, diagnostic.moldIndex)) ||
               qGeometryFinding(diagnostic.code);
    });
    oResetGeometrySummary(result, rules.geometryOracleVersion);
    result.geometryViolationCount = 0;
    oClearTqGeometryEvaluationProfile(result.profile);
    return oApplyLayoutGeometryPolicy(result, molds, arm, rules, nullptr, nullptr, nullptr, false, true);
}
