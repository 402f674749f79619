#pragma once
// Placement candidates found by probing a mold's real 3D shape beside the molds already on a
// spider, for molds that may come closer than their footprint rectangles allow. The contact
// slide starts the mold at rectangle contact beside each placed mold and slides it in until the
// shapes meet; the no-fit map rasterises free and blocked centre positions over the spider and
// keeps the free ones on the border of blocked ones, then slides the best few towards the
// centre. Every probe is charged to the installed probe ledger, and both stop at the deadline.
#include <cstdint>
#include <vector>

#include "factory/layout_result.h"
#include "factory/mold.h"
#include "geometry/geometry_asset.h"
#include "layout/evaluation/shape_placement_state.h"
#include "layout/packing/pack_records.h"
#include "layout_state/solver_settings.h"

namespace tqlayout {

// The larger of the minimum and target mold-to-mold clearances, 0 when both are negative.
std::int64_t gContactSlideClearanceUm(const TqLayoutRuleProfile& ruleProfile);
// Spacing of the slide starts along a placed mold's side: half the clearance, at least 50 mm.
std::int64_t gContactSlideSpacingUm(std::int64_t clearanceUm);

// The voxel grid that stands for the mold's occupied shape at the angle, and the quarter turn
// left between the grid and the angle; false (no grid, residual 0) when there is none.
bool qTqMoldShapeSamplingGrid(const TqMold& mold, std::int32_t angleMilliDeg, const zarncli::TqGeometryVoxelGrid*& grid,
                              std::int32_t& residualMilliDeg);

// The out-flags may be null. A stop leaves the candidates found so far unordered in `out`.
void oPushContactSlideCands(std::vector<TqPlacedCand>& out, const TqPackRect& packRect,
                            const std::vector<TqFootprintRect>& placed, TqShapePlacementState& state,
                            const std::vector<TqMold>& molds, const TqLayoutRuleProfile& ruleProfile,
                            const TqSearchDeadline* deadline, bool* deadlineHit, bool* budgetHit);
void oPushNoFitMapCands(std::vector<TqPlacedCand>& out, const TqPackRect& packRect,
                        const std::vector<TqFootprintRect>& placed, TqShapePlacementState& state,
                        const std::vector<TqMold>& molds, std::int64_t radiusUm, const TqSearchDeadline* deadline,
                        bool* deadlineHit, bool* budgetHit);

}  // namespace tqlayout
