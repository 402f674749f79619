/*
 * Sends hand-built layouts through the policy pass, the declared-box update and the edit
 * reassessment, and checks whose clearance numbers remain. The nest takes the policy pass first
 * and the box update second, while the cylinder pair takes them the other way round and is then
 * reassessed. The control is a copy of the finished nest, so it depends on the steps before it.
 * The loaded assets in the run are read and not changed.
 */
#include "selfcheck/geometry/certified_metrics_section.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "factory/layout_geometry.h"
#include "factory/layout_metrics.h"
#include "geometry/shape_definition.h"
#include "layout/edit/edit_metrics.h"
#include "layout/evaluation/geometry_policy.h"
#include "selfcheck/geometry/archive_expectations.h"
#include "selfcheck/geometry/arm_envelope_evaluations.h"

namespace zarncli {

namespace {

// Leaves the clearance metrics at their defaults; a caller that needs limits in them before the
// first pass has to set them itself.
TqLayoutResult gPlacedPair(const TqFootprintRect& first, const TqFootprintRect& second) {
    TqLayoutResult result;
    result.feasible = true;
    result.spiderRadiusUm = 5000000;
    result.sphereRadiusUm = 5000000;
    result.upperPlacedRects = {first, second};
    return result;
}

// The two staircase L's nested 300 mm apart while their declared boxes overlap.
TqLayoutResult gNestResult() {
    // The boxes overlap by 1400 - 800 = 600 mm in x and 1800 - 800 = 1000 mm in y, so only the
    // true L shapes can show a gap.
    const TqFootprintRect first{.moldIndex = 0, .xUm = 0, .yUm = 0, .wUm = 1400000, .hUm = 1800000};
    TqFootprintRect second = first;
    second.moldIndex = 1;
    second.xUm = 800000;
    second.yUm = 800000;
    TqLayoutResult result = gPlacedPair(first, second);
    // Filled by hand because this fixture goes to the policy pass before any box update has run on
    // it.
    result.clearanceMetrics.minAllowed = 300000;
    result.clearanceMetrics.target = 300000;
    return result;
}

// Two 100 mm upright cylinders at 45 degrees whose centres are 100 mm apart on both axes.
TqLayoutResult gCylinderPairResult() {
    // The centres are 100 x √2, about 141.4 mm, apart. Taking off two 50 mm radii leaves a surface
    // gap of about 41.4 mm.
    const TqFootprintRect first{
        .moldIndex = 0, .xUm = 0, .yUm = 0, .wUm = 100000, .hUm = 100000, .angleMilliDeg = 45000};
    TqFootprintRect second = first;
    second.moldIndex = 1;
    second.xUm = 100000;
    second.yUm = 100000;
    return gPlacedPair(first, second);
}

// A copy of the loaded generated cylinder whose generated identity and analytic shape become
// those of a 100 mm upright cylinder.
std::shared_ptr<TqGeometryAsset> gSmallCylinderAsset(const TqGeometryAsset& loaded) {
    // A copy keeps the run's own asset as it was loaded. Identity, hash and analytic shape all
    // come from the one definition, so they agree with each other; the remaining members are still
    // those of the loaded cylinder.
    auto asset = std::make_shared<TqGeometryAsset>(loaded);
    const TqShapeDefinition definition =
        TqCylinderDefinition{.axisLengthUm = 100000, .diameterUm = 100000, .mount = TqShapeMount::upright};
    asset->shapeDefinitionId = gTqGeneratedShapeDefinitionId(definition);
    asset->shapeDefinitionSha256 = gTqGeneratedShapeDefinitionSha256(definition);
    asset->analytic = gTwelveHeadingAnalyticDescriptor(definition);
    return asset;
}

// Order matters in this brace list: the hard minimum comes first, the target second, both in
// micrometres.
TqClearanceConstraint gClearanceOf(const TqLayoutRuleProfile& rules) {
    return {rules.moldToMoldClearanceMinUm, rules.moldToMoldClearanceTargetUm};
}

// The larger of minimum and target, and never below zero: 150000 and 300000 give 300000, and two
// negative values give 0.
std::int64_t gSolveClearanceOf(const TqLayoutRuleProfile& rules) {
    return std::max<std::int64_t>({rules.moldToMoldClearanceMinUm, rules.moldToMoldClearanceTargetUm, 0});
}

}  // namespace

TqCliLayoutTestResult gCertifiedClearanceMetricsSection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"certified custom clearance metrics survive the declared-box update";
    std::vector<std::wstring>& errors = result.errors;
    const TqLayoutRuleProfile& rules = run.defaultRuleProfile;

    TqLayoutResult nest = gNestResult();
    // Guards the fixture itself. If the boxes stopped overlapping, a recompute from them could
    // also report a positive distance, and the later check would no longer tell the two sources
    // apart.
    if (!qRectsOverlap(nest.upperPlacedRects[0], nest.upperPlacedRects[1])) {
        errors.push_back(L"the nest fixture no longer overlaps its declared boxes");
    }
    // Must run before the box update below, since it produces the certified distance which that
    // update has to leave alone.
    oApplyLayoutGeometryPolicy(nest, run.staircaseMolds, run.staircaseArm, rules, nullptr, nullptr, nullptr, false,
                               false);
    if (!nest.qCustomFeasible || nest.clearanceMetrics.minimumActual < 300000) {
        errors.push_back(L"the policy pass did not certify the nest at 300 mm");
    }
    oUpdateClearanceMetrics(nest, gClearanceOf(rules), gSolveClearanceOf(rules));
    const TqClearanceMetrics& kept = nest.clearanceMetrics;
    // Overlapping boxes cannot yield 300 mm, so a minimum that is still this large can only be the
    // certified one.
    if (kept.minimumActual < 300000 || kept.relaxedPairCount != 0 || !kept.qMeetsHardMinimum || !kept.qMeetsTarget) {
        errors.push_back(L"the declared-box update overwrote certified band metrics");
    }

    // Both limits drop to 20 mm, which the cylinders' gap of about 41.4 mm meets with room to
    // spare.
    TqLayoutRuleProfile profileP = rules;
    profileP.moldToMoldClearanceMinUm = 20000;
    profileP.moldToMoldClearanceTargetUm = 20000;
    const TqMold cylinder = gBoundFixtureMold(100000, 100000, 100000, gSmallCylinderAsset(*run.generatedCylinderAsset));
    const std::vector<TqMold> cylinders = {cylinder, cylinder};
    TqLayoutResult pair = gCylinderPairResult();
    // Here the box update comes first, so its figures are already in the result when the policy
    // pass runs. That pass has to replace them; a box pair kept beside the exact one could show up
    // as a relaxed pair.
    oUpdateClearanceMetrics(pair, gClearanceOf(profileP), gSolveClearanceOf(profileP));
    oApplyLayoutGeometryPolicy(pair, cylinders, run.staircaseArm, profileP, nullptr, nullptr, nullptr, false, false);
    if (!pair.qMinimumSurfaceDistanceCertified || pair.clearanceMetrics.minimumActual < 20000 ||
        pair.clearanceMetrics.relaxedPairCount != 0 || !pair.clearanceMetrics.qMeetsHardMinimum) {
        errors.push_back(L"an exact-angle generated pair was counted again as a legacy box pair");
    }
    // Works on the result the policy pass just wrote, so a reassessment that went back to box
    // distances would show as a relaxed pair or a missed minimum.
    oRecomputeLayoutEditMetrics(pair, cylinders, run.staircaseArm, profileP, gSolveClearanceOf(profileP));
    if (pair.clearanceMetrics.relaxedPairCount != 0 || !pair.clearanceMetrics.qMeetsHardMinimum) {
        errors.push_back(L"exact-angle clearance metrics drifted during edit reassessment");
    }

    // Only the certified flag differs from the nest that kept its metrics. With it cleared, the
    // same update measures the overlapping boxes, so the minimum becomes 0 and the hard minimum
    // fails.
    TqLayoutResult uncertified = nest;
    uncertified.qMinimumSurfaceDistanceCertified = false;
    oUpdateClearanceMetrics(uncertified, gClearanceOf(rules), gSolveClearanceOf(rules));
    if (uncertified.clearanceMetrics.minimumActual != 0 || uncertified.clearanceMetrics.qMeetsHardMinimum) {
        errors.push_back(L"the uncertified control did not fall back to the declared recompute");
    }

    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
