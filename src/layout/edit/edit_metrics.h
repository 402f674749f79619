#pragma once
// Places molds added to a layout the user arranged, and brings the measured values of a layout
// edited by hand up to date: counts, centre of gravity,
// utilisation and clearances, the diagnostics that no longer hold, and a fresh 3D geometry
// verdict, which may mark the layout infeasible. Every edit method, the edit transaction and
// the recovery of a document finish their layouts through here.
#include <cstdint>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout/evaluation/geometry_evaluation.h"
#include "layout_state/solver_settings.h"

// Adds the molds at `addedMoldIndexes` (indexes into `molds`) one at a time, each by a solve of
// its own with every footprint already placed pinned exactly where it is: a mold that cannot be
// placed without moving anything the user placed stays unplaced. Skips negative, out-of-range
// and already placed indexes, so no mold is placed twice. End placements keep indexes into
// `molds`. The result is "FixedCurrentPlacement" with its metrics recomputed.
TqLayoutResult gPlaceAdditionalMoldsKeepingCurrent(const TqLayoutResult& layout, const std::vector<TqMold>& molds,
                                                   const TqArmSpec& arm,
                                                   const std::vector<std::int32_t>& addedMoldIndexes,
                                                   const TqLayoutOptions& options, std::int64_t clearanceUm);

// Returns the evaluation the geometry policy made; most callers drop it.
TqGeometryEvaluation oRecomputeLayoutEditMetrics(TqLayoutResult& result, const std::vector<TqMold>& molds,
                                                 const TqArmSpec& arm, const TqLayoutRuleProfile& rules,
                                                 std::int64_t clearanceUm);
