#pragma once
// The result-level translation of a finished layout: the whole load moves on its spiders so
// that its centre of gravity comes as close to the arm's axis as every footprint's fit circle
// allows, and the moved layout replaces the original only when it ranks better and still
// passes the 3D geometry policy within the search deadline. The acceptance test is shared
// with the native balance, which proposes its own candidates.
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout_state/solver_settings.h"

namespace tqlayout {

// A centre of gravity this close to the axis (in the plane or in 3D) is balanced: nothing is
// gained by moving it further.
inline constexpr double kBalancedOffsetMm = 0.001;

// Shifts a copy of the result and keeps it when it is accepted. `deadline` may be null.
void oLayoutRefineTranslation(TqLayoutResult& result, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                              const TqLayoutRuleProfile& rules, const TqSearchDeadline* deadline);

// The translation step alone: finds the shift nearest the negated centre of gravity that keeps
// every footprint inside its envelope and replaces the result by the shifted layout when that
// ranks better. No geometry policy runs here.
void oShiftLayoutTowardsAxis(TqLayoutResult& result, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                             const TqLayoutRuleProfile& rules, const TqSearchDeadline* deadline);

// True when the candidate ranks above the base, and still does after the geometry policy has
// judged it (which changes the candidate) without running out of time.
bool qAcceptRefinedLayout(TqLayoutResult& candidate, const TqLayoutResult& base, const std::vector<TqMold>& molds,
                          const TqArmSpec& arm, const TqLayoutRuleProfile& rules, const TqSearchDeadline* deadline);

}  // namespace tqlayout
