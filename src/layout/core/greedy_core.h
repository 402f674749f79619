#pragma once
// The greedy round-pack core: one complete packing run. It checks the request, builds one
// pack rect per requested copy, places them greedily in one pack order on the two spiders of
// a straight arm or the single spider of an offset arm, then works the leftovers through a
// fixed sequence of stages (manual seeding before the pass; polar rings, refinement, deferred
// placement, assignment improvement, ejection and the shape-aware stage after it) and turns
// the bins into a result with its unplaced summary.
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout/packing/pack_records.h"
#include "layout_state/placement_constraint.h"
#include "layout_state/solver_settings.h"

namespace tqlayout {

// Bad input comes back as a result code, never as an exception; a deadline stop ends the run
// with what it placed. `constraints` and `deadline` may be null.
TqLayoutResult gSolveGreedyRoundPackCore(const std::vector<TqMold>& molds, const std::vector<int>& quantities,
                                         const TqArmSpec& arm, const std::vector<TqPlacementConstraint>* constraints,
                                         TqPackOrderMode mode, const TqLayoutOptions& options,
                                         const TqSearchDeadline* deadline);

}  // namespace tqlayout
