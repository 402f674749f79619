/*
 * Gives the supplied evaluator one placed 100 mm mold and changes the angle, the asset or the mold
 * index between calls. The lambda captures the layout by reference, so an edit to the rect reaches
 * the next call. Order matters: the angle is put back before the asset cases, and the dangling
 * index comes last because it is never restored.
 */
#include "selfcheck/geometry/native_noop_section.h"

#include <memory>
#include <string>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "geometry/geometry_asset.h"
#include "layout/options/layout_thread_scopes.h"

namespace zarncli {

TqCliLayoutTestResult gNativeGeometryNoOpTest() { return gNativeGeometryNoOpTest(gEvaluateLayoutGeometry); }

TqCliLayoutTestResult gNativeGeometryNoOpTest(TqLayoutGeometryEvaluator evaluate) {
    TqCliLayoutTestResult result;
    result.title = L"native geometry no-op preserves manual-angle checks and asset availability diagnostics";

    TqMold native;
    native.footprintXUm = 100000;
    native.footprintZUm = 100000;
    native.heightUm = 100000;
    native.weightKg = 0;
    TqArmSpec arm;
    arm.armType = TqArmType::Straight;
    arm.rotationEnvelopeDiameterUm = 2000000;
    arm.spiderDiameterUm = 2000000;
    arm.straightSpiderDiameterUm = 2000000;
    TqLayoutResult layout;
    layout.spiderRadiusUm = 1000000;
    layout.sphereRadiusUm = 1000000;
    layout.upperPlacedRects = {TqFootprintRect{.moldIndex = 0, .xUm = 0, .yUm = 0, .wUm = 100000, .hUm = 100000}};
    // Refers into the vector, so adding rects to the layout after this could leave it dangling.
    TqFootprintRect& rect = layout.upperPlacedRects.front();
    TqLayoutRuleProfile rules;
    rules.moldToMoldClearanceMinUm = 20000;
    rules.moldToMoldClearanceTargetUm = 20000;

    // Declared before the scope so that it outlives it: the thread's pointer is put back before
    // the profile is destroyed.
    TqLayoutProfile profile;
    const tqlayout::TqThreadValueScope<TqLayoutProfile*> profileScope(tqlayout::gpLayoutProfile, &profile);
    const auto gEvaluate = [&](const std::vector<TqMold>& molds, const std::vector<std::int32_t>* requested) {
        return evaluate(layout, molds, arm, rules, requested, nullptr, nullptr, false, false);
    };

    const TqGeometryEvaluation plain = gEvaluate({native}, nullptr);
    // Profiling must be on for the two zero times to mean that no work was done, not that nothing
    // was measured.
    if (plain.qCustomEvaluated || !plain.qProfiling || plain.invalidAssetCount != 0 ||
        plain.geometryLegacyRasterizationMs != 0.0 || plain.geometryPlacementTransformMs != 0.0) {
        result.errors.emplace_back(L"ordinary native placements prepared unused geometry");
    }

    // 45 degrees; the mold still has no asset, so the angle alone must bring in the exact check.
    rect.angleMilliDeg = 45000;
    const TqGeometryEvaluation turned = gEvaluate({native}, nullptr);
    if (!turned.qCustomEvaluated || !turned.qCustomFeasible) {
        result.errors.emplace_back(L"a native manual angle bypassed its exact geometry authority");
    }
    // Left turned, the rect would trigger the custom evaluation by itself and hide whether the
    // asset cases do.
    rect.angleMilliDeg = 0;

    TqMold missing = native;
    // Names an asset by id but attaches none.
    missing.geometryAssetId = "sha256:" + std::string(64, '1');
    const TqGeometryEvaluation placedMissing = gEvaluate({missing}, nullptr);
    const std::vector<std::int32_t> requested{1, 2};
    // The only rect places mold 0, the native one. The missing mold at index 1 is not placed, so
    // both counts of 2 must come from the requested list.
    const TqGeometryEvaluation requestedMissing = gEvaluate({native, missing}, &requested);
    if (!placedMissing.qCustomEvaluated || placedMissing.qCustomFeasible || placedMissing.missingAssetCount != 1 ||
        placedMissing.assetIssueCount != 1 || !requestedMissing.qCustomEvaluated || requestedMissing.qCustomFeasible ||
        requestedMissing.missingAssetCount != 2 || requestedMissing.assetIssueCount != 2) {
        result.errors.emplace_back(L"the native no-op hid placed or requested asset failures");
    }

    TqMold invalid = native;
    // An asset that is attached but has nothing set except its schema, so it must count as invalid
    // rather than missing.
    auto bare = std::make_shared<TqGeometryAsset>();
    bare->schema = "zarn.geometry.asset.v3";
    invalid.geometryAsset = std::move(bare);
    const TqGeometryEvaluation invalidAsset = gEvaluate({invalid}, nullptr);
    // The list holds one mold, so index 99 points past its end. This must reach the same counter
    // as the bad asset.
    rect.moldIndex = 99;
    const TqGeometryEvaluation danglingReference = gEvaluate({native}, nullptr);
    if (invalidAsset.invalidAssetCount != 1 || danglingReference.invalidAssetCount != 1) {
        result.errors.emplace_back(L"the native no-op hid an invalid asset or mold reference");
    }
    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
