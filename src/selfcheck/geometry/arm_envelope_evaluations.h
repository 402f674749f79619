#pragma once
// One or two molds asked of the production geometry check against the arm itself: a 100 mm
// asset-backed cube on the spider top of an offset arm with its voxel grids moved vertically or
// given a recorded distance error, the same cube inside the sphere of a straight arm, a tall
// asset-backed mold near the sphere's edge, and a given mold beside a native neighbour 910 mm
// along y. Only the last touches the per-thread layout state, and it puts it back before it
// returns, also when the evaluation throws.
#include <cstdint>
#include <memory>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "geometry/geometry_asset.h"
#include "layout/evaluation/geometry_evaluation.h"
#include "layout_state/solver_settings.h"

namespace zarncli {

// What the riser neighbour pair is built from: mold 0 with its footprint, the result the pair is
// placed into, the arm and the rules.
struct TqRiserNeighbourContext {
    const TqFootprintRect& footprint;
    const TqLayoutResult& baseResult;
    const TqMold& mold;
    const TqArmSpec& arm;
    const TqLayoutRuleProfile& ruleProfile;
};

// A newly made mold of the footprint and height, bound to the asset.
TqMold gBoundFixtureMold(std::int64_t xUm, std::int64_t zUm, std::int64_t heightUm,
                         const std::shared_ptr<const TqGeometryAsset>& asset);

// A new 100 mm cube asset on a 1600 mm offset arm without riser, its search and refine grids
// moved to the given vertical origins (whole cells).
TqGeometryEvaluation gSpiderTopMaskEvaluation(const TqLayoutRuleProfile& ruleProfile, std::int32_t searchOriginY,
                                              std::int32_t refineOriginY);

// As above, both grids recording the distance error.
TqGeometryEvaluation gSpiderTopAllowanceEvaluation(const TqLayoutRuleProfile& ruleProfile,
                                                   std::int32_t searchOriginY, std::int32_t refineOriginY,
                                                   double distanceErrorMm);

// A new 100 mm cube asset, both grids recording the distance error, on a straight arm whose
// rotation envelope is the sphere of the given radius.
TqGeometryEvaluation gSphereAllowanceEvaluation(const TqLayoutRuleProfile& ruleProfile, double sphereRadiusMm,
                                                double distanceErrorMm);

// An 1100 by 1100 by 1200 mm mold bound to the asset at x on a straight arm of 1550 mm sphere
// radius and 2800 mm spider.
TqGeometryEvaluation gSlopedTopGeometryEvaluation(const TqLayoutRuleProfile& ruleProfile,
                                                  std::shared_ptr<const TqGeometryAsset> asset, double xMm);

// The context's mold at its footprint and a native neighbour 600 mm deep and tall, 910 mm along
// y: 600 mm wide and round with the switch on, a 400 mm box with it off. The evaluation counts
// into a profile of its own.
TqGeometryEvaluation gRiserNeighbourGeometryEvaluation(const TqRiserNeighbourContext& context, bool qRound);

}  // namespace zarncli
