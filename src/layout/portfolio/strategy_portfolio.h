#pragma once
// The strategy portfolio: it runs the greedy round-pack core many times, once per shape-search
// lane, riser height, pack order and polar-ring variant, passes every result through the 3D
// geometry policy, keeps them all with the tag of the lane that made them, and refines the best
// one at the end. The round-pack entry points call it with the search defaults applied and the
// search deadline armed; it always makes at least one core run, whatever the deadline says.
#include <cstdint>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/mold.h"
#include "layout/memo/layout_candidate_batch.h"
#include "layout/packing/pack_records.h"
#include "layout_state/placement_constraint.h"
#include "layout_state/solver_settings.h"

// Fills `batch` (expected new) with every run's result, lane tag and the solve's profile.
// `quantities` are the requested copies per mold; a negative one counts as 0. An exception of a
// callee passes through with the per-thread layout state restored and the batch as far as filled.
void gRunStrategyPortfolio(TqLayoutCandidateBatch& batch, const std::vector<TqMold>& molds,
                           const std::vector<int>& quantities, const TqArmSpec& arm,
                           const std::vector<TqPlacementConstraint>& constraints, const TqLayoutOptions& options,
                           const tqlayout::TqSearchDeadline& deadline);

namespace tqlayout {

// The riser heights to solve at, micrometres: 0 on a straight arm; the set height of an offset
// arm that has one; else 0, followed (when the rules use risers) by the arm's distinct positive
// riser heights in ascending order.
std::vector<std::int64_t> gOffsetArmRiserCands(const TqArmSpec& arm, const TqLayoutOptions& options);

// The pack orders offered to the core, before duplicates are filtered: five base orders, then
// the mode's extra orders; Light goes first when the requested weight exceeds the arm's load
// limit.
std::vector<TqPackOrderMode> gPortfolioPackOrders(const std::vector<TqMold>& molds, const std::vector<int>& quantities,
                                                  const TqArmSpec& arm, const TqLayoutOptions& options);

// The polar-ring switch values to run, in order: false alone or false then true as the options
// ask, but true then false whenever more than two rotation-free copies are requested.
std::vector<bool> gPortfolioPolarVariants(const TqLayoutOptions& options, std::int64_t rotationFreeCopies);

}  // namespace tqlayout
