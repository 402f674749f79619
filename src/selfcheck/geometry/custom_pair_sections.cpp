#include "selfcheck/geometry/custom_pair_sections.h"

#include <cmath>
#include <string>
#include <vector>

#include "factory/layout_metrics.h"
#include "layout/evaluation/geometry_policy.h"
#include "selfcheck/geometry/cube_layout_fixtures.h"
#include "selfcheck/geometry/pair_evaluations.h"

namespace zarncli {

TqCliLayoutTestResult gMixedClearanceMetricsSection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"mixed asset-backed and native clearance metrics cover every same-spider pair";

    const TqMold assetMold = gCubeMold(run.cubeAsset);
    const TqMold nativeMold = gCubeMold(nullptr);
    const std::vector<TqMold> molds{assetMold, nativeMold, nativeMold};
    // Custom pairs 900 and 1400 mm apart, the native pair 400 mm apart.
    TqLayoutResult layout =
        gFeasibleUpperResult({gCubeRect(0, 0, 0), gCubeRect(1, 1000000, 0), gCubeRect(2, 1500000, 0)}, 5000000);
    const TqLayoutRuleProfile rules = gWithClearance(run.defaultRuleProfile, 300000, 600000);

    oUpdateClearanceMetrics(layout, {300000, 600000}, 300000);
    oApplyLayoutGeometryPolicy(layout, molds, gWideStraightArm(), rules, nullptr, nullptr, nullptr, false, false);
    const TqClearanceMetrics& m = layout.clearanceMetrics;
    if (m.minimumActual != 400000 || m.relaxedPairCount != 1 || !m.qMeetsHardMinimum || m.qMeetsTarget ||
        !(std::fabs(layout.minimumSurfaceDistanceMm - 600) <= 0.001)) {
        result.errors.push_back(L"legacy-only pair clearance was omitted from mixed layout metrics");
    }

    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
