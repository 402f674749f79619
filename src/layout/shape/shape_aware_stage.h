#pragma once
// The shape-aware stage of the greedy core: the last chance for leftover rects whose molds
// need a 3D judgement to sit close to their neighbours — a concave mold that takes another
// into its hollow, two wedges that pair up. Each spider gets a placement state under the rule
// profile and, when some leftover mold is shaped, a contact state whose minimum and target
// clearances are both the larger of the two; every rect placed here joins the bin and both
// states, so later rects see it. The deadline or the probe budget ends the stage at once.
#include <cstdint>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/mold.h"
#include "layout/evaluation/shape_placement_state.h"
#include "layout/packing/pack_records.h"
#include "layout_state/solver_settings.h"

namespace tqlayout {

// True when the stage placed at least one rect; placed rects leave `rects`. `pStopped` (may be
// null) tells whether the deadline or the probe budget ended the stage.
bool qTryPlaceShapeAwareRectsDual(TqPackBin& upper, TqPackBin& lower, std::vector<TqPackRect>& rects,
                                  const std::vector<TqMold>& molds, const TqArmSpec& arm, std::int64_t spiderRadiusUm,
                                  const TqLayoutRuleProfile& rules, const TqSearchDeadline* deadline, bool* pStopped);
bool qTryPlaceShapeAwareRectsSingle(TqPackBin& bin, std::vector<TqPackRect>& rects, const std::vector<TqMold>& molds,
                                    const TqArmSpec& arm, std::int64_t spiderRadiusUm, const TqLayoutRuleProfile& rules,
                                    const TqSearchDeadline* deadline, bool* pStopped);

// Places a chosen candidate on the bin and in its states; the base state's last check was this
// candidate, the contact state's was not. `contactState` may be null.
void oCommitShapeAwareCand(const TqPackRect& rect, const std::vector<TqMold>& molds, TqPackBin& bin,
                           TqShapePlacementState& baseState, TqShapePlacementState* contactState,
                           const TqPlacedCand& cand);

}  // namespace tqlayout
