#pragma once
// Brings the measured values of a layout edited by hand up to date: counts, centre of gravity,
// utilisation and clearances, the diagnostics that no longer hold, and a fresh 3D geometry
// verdict, which may mark the layout infeasible. Every edit method, the edit transaction and
// the recovery of a document finish their layouts through here.
#include <cstdint>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout/geometry_evaluation.h"
#include "layout_state/solver_settings.h"

// Returns the evaluation the geometry policy made; most callers drop it.
TqGeometryEvaluation oRecomputeLayoutEditMetrics(TqLayoutResult& result, const std::vector<TqMold>& molds,
                                                 const TqArmSpec& arm, const TqLayoutRuleProfile& rules,
                                                 std::int64_t clearanceUm);
