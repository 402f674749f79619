#pragma once
// The measures of a layout result: sizes from the arm, placed counts, areas and utilisation,
// weights and inertia, centre of gravity, envelope violations, clearance metrics and a
// suggested balance weight.

#include <cstdint>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout_state/solver_settings.h"

// The arm with the result's riser height in force.
TqArmSpec gLayoutActiveArm(const TqLayoutResult& result, const TqArmSpec& arm);
std::int64_t gLayoutSphereRadiusUm(const TqLayoutResult& result, const TqArmSpec& arm);
std::int64_t gLayoutCenterGapUm(const TqLayoutResult& result, const TqArmSpec& arm);
double gSuggestedBalanceWeightKg(const TqLayoutResult& result, bool& qBelowCenter);

void oUpdateClearanceMetrics(TqLayoutResult& result, const TqClearanceConstraint& constraint,
                             std::int64_t solveClearanceUm);
// Recomputes every measure except the clearance metrics; `arm` may be null.
void oRecomputeLayoutMetrics(TqLayoutResult& result, const std::vector<TqMold>& molds, const TqArmSpec* arm);
