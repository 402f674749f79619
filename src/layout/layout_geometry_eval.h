#pragma once
// The 3D check of a finished or partial layout: every placed mold with custom geometry (asset
// grids, prepared imported angles, generated shapes) or a native mold at an angle other than its
// catalogue ones must stay inside the spider's radial cylinder and the arm's rotation envelope,
// and every two molds on one spider must keep the mold-to-mold clearance. Whatever is not proved
// counts as a conflict; a passed deadline stops the evaluation and fails it.
#include <cstdint>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout/geometry_evaluation.h"
#include "layout/placed_geometry.h"
#include "layout_state/solver_settings.h"

TqGeometryEvaluation gEvaluateLayoutGeometry(const TqLayoutResult& result, const std::vector<TqMold>& molds,
                                             const TqArmSpec& arm, const TqLayoutRuleProfile& rules,
                                             const std::vector<std::int32_t>* pRequestedCounts, TqGeometryCancel cancel,
                                             const void* cancelContext, bool qShadowDiagnostics,
                                             bool qAllowImportedAnglePreparation);

// The first footprint of the range whose mold is placed with its asset's geometry, or (with
// imported angles allowed) at a whole-degree angle its asset can prepare.
bool qRectsNeedCustomGeometry(const std::vector<TqMold>& molds, bool qAllowImportedAnglePreparation,
                              const std::vector<TqFootprintRect>& rects);
