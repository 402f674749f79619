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
#include "layout/evaluation/geometry_evaluation.h"
#include "layout/evaluation/placed_geometry.h"
#include "layout_state/solver_settings.h"

// What the spider boundary and rotation envelope checks of one evaluation share.
struct TqEnvelopeCheckContext {
    TqGeometryEvaluation* e = nullptr;
    zarncli::TqVoxelWorkBudget* budget = nullptr;
    TqGeometryCancel cancel = nullptr;
    const void* cancelContext = nullptr;
    double spiderRadiusMm = 0.0;
    bool qOffset = false;
    bool qEnvelopeValid = true;
    TqOffsetArmGeometry offset;
    double sphereRadiusMm = 0.0;
    // Beside the evaluation's spider and envelope conflict lists; the checks take the context as
    // it stands and only add to these, as they add to the evaluation.
    mutable TqConflictMoldLookup spiderConflicts;
    mutable TqConflictMoldLookup envelopeConflicts;
};

// The arm part of the context: radii, offset-arm envelope and its validity.
TqEnvelopeCheckContext gEnvelopeCheckContext(const TqArmSpec& activeArm, double spiderRadiusMm, double sphereRadiusMm);

// The record stays inside the spider's radial cylinder (or counts a conflict); false only when
// the deadline passed.
bool qCheckSpiderBoundary(const TqEnvelopeCheckContext& context, const TqPlacedGeometry& record);
// The record stays inside the arm's rotation envelope (or counts a conflict); false only when
// the deadline passed.
bool qCheckRotationEnvelope(const TqEnvelopeCheckContext& context, const TqPlacedGeometry& record);

TqGeometryEvaluation gEvaluateLayoutGeometry(const TqLayoutResult& result, const std::vector<TqMold>& molds,
                                             const TqArmSpec& arm, const TqLayoutRuleProfile& rules,
                                             const std::vector<std::int32_t>* pRequestedCounts, TqGeometryCancel cancel,
                                             const void* cancelContext, bool qShadowDiagnostics,
                                             bool qAllowImportedAnglePreparation);

// The first footprint of the range whose mold is placed with its asset's geometry, or (with
// imported angles allowed) at a whole-degree angle its asset can prepare.
bool qRectsNeedCustomGeometry(const std::vector<TqMold>& molds, bool qAllowImportedAnglePreparation,
                              const std::vector<TqFootprintRect>& rects);
