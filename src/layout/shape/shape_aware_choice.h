#pragma once
// Choosing where a leftover pack rect can still go once the real 3D shapes are taken into
// account. Candidates come from three sources in a fixed order — contact slides beside the
// placed molds, point contacts that put a sample point of the rect's shape onto one of a
// placed mold's, and, as a last resort, the no-fit map — and the first candidate that passes
// the rectangle tests (where the shapes allow them) and the 3D check of the spider's placement
// state is chosen. The deadline and the probe budget may leave the choice undecided.
#include <cstdint>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout/evaluation/shape_placement_state.h"
#include "layout/packing/pack_records.h"
#include "layout_state/solver_settings.h"

namespace tqlayout {

// Outcomes of a shape-aware choice.
inline constexpr int kShapeCandChosen = 0;
inline constexpr int kShapeCandNone = 1;
inline constexpr int kShapeCandUndecided = 2;

// The mold's position at the angle must be judged in 3D: its asset enables the angle, or the
// angle is not permitted but authorised as a manual angle.
bool qMoldGeometryBoundAt(const TqMold& mold, TqMoldOrient angleMilliDeg);

// The point-contact candidates of the rect beside the placed rects, deduplicated, ordered and
// capped; empty when neither the rect nor any placed mold is shaped.
std::vector<TqPlacedCand> gPointContactCands(const TqPackRect& rect, const std::vector<TqFootprintRect>& placed,
                                             const std::vector<TqMold>& molds, const TqLayoutRuleProfile& ruleProfile);

// The first candidate of `cands` that passes, written to `out`.
int qChooseFirstFeasibleShapeCand(const std::vector<TqPlacedCand>& cands, const TqPackRect& rect,
                                  const std::vector<TqMold>& molds, const TqSearchDeadline* deadline,
                                  const std::vector<TqFootprintRect>& placed, TqShapePlacementState& baseState,
                                  const TqArmSpec& arm, std::int64_t spiderRadiusUm, TqPlacedCand& out);

// `contactState` may be null; it stands for the same placed rects as `baseState`, under the
// contact rule profile.
int qChooseShapeAwareCand(TqPlacedCand& cand, const TqPackRect& rect, const std::vector<TqFootprintRect>& placed,
                          TqShapePlacementState& baseState, TqShapePlacementState* contactState,
                          const std::vector<TqMold>& molds, const TqArmSpec& arm, std::int64_t spiderRadiusUm,
                          const TqLayoutRuleProfile& ruleProfile, const TqLayoutRuleProfile& contactRuleProfile,
                          const TqSearchDeadline* deadline);

}  // namespace tqlayout
