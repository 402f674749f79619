#pragma once
// The work around the greedy core's main pass: seeding each manual placement constraint as a
// locked rect on its spider before the pass (or failing with a bilingual message), retrying
// the rects the pass could not place on both spiders of a straight arm or on the single
// spider of an offset arm, and improving which spider each mold of a straight arm sits on by
// moving one mold or exchanging two when that lowers the dual penalty.
//
// A deadline flag, when given, is cleared on entry and set when a candidate chooser answered
// undecided; the operation then stops at once.
#include <cstdint>
#include <string>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/mold.h"
#include "layout/packing/pack_records.h"
#include "layout_state/placement_constraint.h"
#include "layout_state/solver_settings.h"

namespace tqlayout {

// The rect's half diagonal lies within its fit circle (1e-9 mm allowed); never for a fit
// radius below 1.
bool qPackRectWithinFitCircle(const TqPackRect& rect);

// Takes the first rect of the mold out of `rects`, keeping the order of the rest.
bool qExtractPackRectForMold(std::vector<TqPackRect>& rects, int moldIndex, TqPackRect& out);

// A pose whose fit the 3D check of the finished layout judges rather than the footprint
// tests: an asset orientation of a usable asset, or an authorised angle the mold's
// orientation table does not hold.
bool qPoseJudgedByGeometry(const TqMold& mold, TqMoldOrient angle);
bool qSeedPositionAvailable(const TqPlacedCand& cand, const TqPackRect& rect,
                            const std::vector<TqFootprintRect>& placed, const std::vector<TqMold>& molds,
                            const TqArmSpec& arm, std::int64_t spiderRadiusUm);

// False with `message` set when the constraint cannot be seeded; a deadline stop leaves the
// message as it was.
bool qSeedPlacementConstraint(TqPackBin& upper, TqPackBin& lower, std::vector<TqPackRect>& pending,
                              const TqPlacementConstraint& constraint, const std::vector<TqMold>& molds,
                              const TqArmSpec& arm, std::int64_t spiderRadiusUm, std::wstring& message,
                              const TqLayoutOptions& options, bool* pDeadlineStop);
bool qSeedPlacementConstraintSingle(TqPackBin& bin, std::vector<TqPackRect>& pending,
                                    const TqPlacementConstraint& constraint, const std::vector<TqMold>& molds,
                                    const TqArmSpec& arm, std::int64_t spiderRadiusUm, std::wstring& message,
                                    const TqLayoutOptions& options, bool* pDeadlineStop);

// True when at least one rect was placed, also after a deadline stop.
bool qTryPlaceDeferredRects(TqPackBin& upper, TqPackBin& lower, std::vector<TqPackRect>& rects,
                            const std::vector<TqMold>& molds, const TqArmSpec& arm, std::int64_t spiderRadiusUm,
                            TqPackOrderMode mode, bool* pDeadlineStop);
bool qTryPlaceDeferredRectsSingle(TqPackBin& bin, std::vector<TqPackRect>& rects, const std::vector<TqMold>& molds,
                                  const TqArmSpec& arm, std::int64_t spiderRadiusUm, TqPackOrderMode mode,
                                  const TqLayoutOptions& options, bool* pDeadlineStop);

// True when one move or exchange was applied. The search is also a deadline stop, with
// nothing applied, once the running search's deadline has passed.
bool qTryImproveDualAssignment(TqPackBin& upper, TqPackBin& lower, const std::vector<TqMold>& molds,
                               const TqArmSpec& arm, std::int64_t spiderRadiusUm, bool* pDeadlineStop);

}  // namespace tqlayout
