#pragma once
// The one place where the 3D evaluation changes a layout result: it copies the evaluation's
// summary into the result, adds the geometry diagnostics, recomputes the clearance metrics from
// a certified surface distance, turns a failed geometry contract into an infeasible result with
// its reason, and adds the evaluation to the result's layout profile.
#include <cstdint>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout/evaluation/geometry_evaluation.h"
#include "layout/evaluation/placed_geometry.h"
#include "layout_state/solver_settings.h"

// The smallest footprint clearance of native pairs whose clearance the footprints own, and the
// number of those pairs below the target (a pile of n footprints has n(n-1)/2 of them).
struct TqNativePairClearance {
    bool qFound = false;
    std::int64_t minimumUm = 0;
    std::int64_t belowTargetCount = 0;
};

void oAccumulateNativePairClearance(TqNativePairClearance& accumulator, const std::vector<TqFootprintRect>& rects,
                                    const std::vector<TqMold>& molds, std::int64_t targetUm);

void oAccumulateTqGeometryEvaluationProfile(TqLayoutProfile& profile, const TqGeometryEvaluation& evaluation);
// Zeroes exactly the counters and times that evaluations add, so a layout edited by hand can be
// evaluated afresh; the search's own counters stay.
void oClearTqGeometryEvaluationProfile(TqLayoutProfile& profile);

TqGeometryEvaluation oApplyLayoutGeometryPolicy(TqLayoutResult& result, const std::vector<TqMold>& molds,
                                                const TqArmSpec& arm, const TqLayoutRuleProfile& rules,
                                                const std::vector<std::int32_t>* pRequestedCounts,
                                                TqGeometryCancel cancel, const void* cancelContext,
                                                bool qShadowDiagnostics, bool qAllowImportedAnglePreparation);
