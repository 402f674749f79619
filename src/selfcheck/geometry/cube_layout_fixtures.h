#pragma once
// The small layouts of 100 mm cubes that the custom-geometry sections judge: a cube mold bound
// to an asset (or native without one), its footprint rect at a place on the spider, a feasible
// result holding upper-spider rects, and the plain evaluation of a layout with no mold subset,
// no deadline and no shadow or imported-angle work. Lengths are micrometres.
#include <cstdint>
#include <memory>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "geometry/geometry_asset.h"
#include "layout/evaluation/geometry_evaluation.h"
#include "layout_state/solver_settings.h"

namespace zarncli {

// A 100 by 100 mm mold 100 mm high bound to the asset with oBindGeometryAssetFixture; native
// when the asset is empty.
TqMold gCubeMold(const std::shared_ptr<const TqGeometryAsset>& asset);

// The mold's 100 mm square footprint centred at (x, y), angle 0, not round.
TqFootprintRect gCubeRect(std::int32_t moldIndex, std::int64_t xUm, std::int64_t yUm);

// A result marked feasible with result code 1, the spider and sphere radius, and the rects on
// the upper spider.
TqLayoutResult gFeasibleUpperResult(std::vector<TqFootprintRect> upperRects, std::int64_t radiusUm);

// gEvaluateLayoutGeometry with no mold subset, no deadline and both flags false.
TqGeometryEvaluation gPlainGeometryEvaluation(const TqLayoutResult& result, const std::vector<TqMold>& molds,
                                              const TqArmSpec& arm, const TqLayoutRuleProfile& rules);

// A copy of the rules with another mold-to-mold clearance.
TqLayoutRuleProfile gWithClearance(TqLayoutRuleProfile rules, std::int64_t minimumUm, std::int64_t targetUm);

}  // namespace zarncli
