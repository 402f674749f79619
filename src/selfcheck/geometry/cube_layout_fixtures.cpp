/*
 * Fills molds, rects, results and rules from plain values, which a caller combines and hands to
 * the evaluation wrapper. A rect names its mold by position, so its index must match the order of
 * the mold vector.
 */
#include "selfcheck/geometry/cube_layout_fixtures.h"

#include <utility>

#include "layout/evaluation/layout_geometry_eval.h"
#include "selfcheck/geometry/asset_fixtures.h"

namespace zarncli {

TqMold gCubeMold(const std::shared_ptr<const TqGeometryAsset>& asset) {
    TqMold mold;
    mold.footprintXUm = 100000;
    mold.footprintZUm = 100000;
    mold.heightUm = 100000;
    if (asset != nullptr) oBindGeometryAssetFixture(mold, asset);
    return mold;
}

TqFootprintRect gCubeRect(std::int32_t moldIndex, std::int64_t xUm, std::int64_t yUm) {
    return {.moldIndex = moldIndex, .xUm = xUm, .yUm = yUm, .wUm = 100000, .hUm = 100000};
}

TqLayoutResult gFeasibleUpperResult(std::vector<TqFootprintRect> upperRects, std::int64_t radiusUm) {
    TqLayoutResult result;
    result.feasible = true;
    // The flag and the code are separate fields and are set together here; a caller that changes
    // one has to consider the other.
    result.resultCode = TqLayoutResultCode::Feasible;
    result.spiderRadiusUm = radiusUm;
    result.sphereRadiusUm = radiusUm;
    result.upperPlacedRects = std::move(upperRects);
    return result;
}

TqGeometryEvaluation gPlainGeometryEvaluation(const TqLayoutResult& result, const std::vector<TqMold>& molds,
                                              const TqArmSpec& arm, const TqLayoutRuleProfile& rules) {
    // A caller that needs a deadline has to call the evaluation directly, as the null callback and
    // counter here rule one out.
    return gEvaluateLayoutGeometry(result, molds, arm, rules, nullptr, nullptr, nullptr, false, false);
}

TqLayoutRuleProfile gWithClearance(TqLayoutRuleProfile rules, std::int64_t minimumUm, std::int64_t targetUm) {
    // The profile was taken by value, so the caller's rules keep their own clearance.
    rules.moldToMoldClearanceMinUm = minimumUm;
    rules.moldToMoldClearanceTargetUm = targetUm;
    return rules;
}

}  // namespace zarncli
