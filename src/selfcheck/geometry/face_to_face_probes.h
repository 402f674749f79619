#pragma once
// Probes of a mold nesting face to face with a half-turned copy of itself: the two-level voxel
// clearance of an asset against its own grids turned half round and moved along the diagonal,
// the geometry evaluation of such a pair at (720 mm, 720 mm), and the one-line summary of a
// solve's placements and 180-degree probes that the recovery section reports. They judge
// nothing and keep no state; exceptions of the engine pass through.
#include <cstdint>
#include <string>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "geometry/geometry_asset.h"
#include "layout/evaluation/geometry_evaluation.h"
#include "layout_state/solver_settings.h"

namespace zarncli {

// The clearance at 300 mm between the asset's grids and the same grids turned half round about
// the vertical axis and moved by the offset along both horizontal axes: 2 clear, 1 not clear, 0
// undecided. The search grids (entry 0) answer first; only their not-clear is asked again of the
// refine grids (entry 1), each query with a fresh budget and fresh caches.
std::uint32_t gFaceToFaceVoxelClearance(const TqGeometryAsset& asset, double offsetMm);

// The mold's footprint at the origin (mold 0, heading 0) and at (720 mm, 720 mm) turned half
// round (mold 1), on the upper spider of a feasible result, judged by the full evaluation.
TqGeometryEvaluation gFaceToFacePairEvaluation(const TqMold& mold, const TqArmSpec& arm,
                                               const std::vector<TqMold>& molds,
                                               const TqLayoutRuleProfile& ruleProfile);

// " placed=N feasible=0|1 probes180=N stops180=N algo=TEXT upper=N lower=N" followed by
// " [x,y,angle]" for each placed footprint; a heading missing from the profile counts 0.
std::wstring gLayoutProbeStatsLine(const TqLayoutResult& result);

}  // namespace zarncli
