#pragma once
// Finished layouts built by hand for the suites of the result-level refinements: the rects of
// both spiders, the sizes of the arm and every measure recomputed, feasible as the portfolio
// hands its best result over.
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_metrics.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout/packing/pack_primitives.h"

namespace zarntest {

inline TqLayoutResult gMeasuredLayout(const TqArmSpec& arm, const std::vector<TqMold>& molds,
                                      std::vector<TqFootprintRect> upper, std::vector<TqFootprintRect> lower = {}) {
    TqLayoutResult result;
    result.feasible = true;
    result.resultCode = TqLayoutResultCode::Feasible;
    result.spiderRadiusUm = arm.gSpiderDiameterUm() / 2;
    result.sphereRadiusUm = tqlayout::gSphereRadiusUm(arm, result.spiderRadiusUm);
    result.centerGapUm = tqlayout::gCenterGapUm(arm);
    result.upperPlacedRects = std::move(upper);
    result.lowerPlacedRects = std::move(lower);
    oRecomputeLayoutMetrics(result, molds, &arm);
    return result;
}

}  // namespace zarntest
