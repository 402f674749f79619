#pragma once
// Why a footprint cannot stand at a proposed place on one spider pane of a solved layout: the
// one question every manual move, turn and move check asks before it accepts a footprint. The
// checks run cheapest first and the first reason found is the answer; the 3D evaluation, the
// only expensive step, runs once and only when a rule profile makes the molds' 3D geometry the
// authority. Nothing here changes its inputs.
#include <cstdint>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout/evaluation/placed_geometry.h"
#include "layout_state/solver_settings.h"

// The numbers are written to clients as code texts, so they never change.
enum class TqRectRejectReason : std::int32_t {
    None = 0,
    SpiderBoundary = 1,
    RotationEnvelope = 2,
    CenterDeadHeight = 3,
    SameSpiderOverlap = 4,
    CustomGeometry = 5,
    PositionUnavailable = 6,  // only a limited move that stopped short reports it
};

// `rectIndex` is the edited footprint's place in the pane's list, or any index outside it for
// a footprint that is not placed there; a negative clearance counts as 0; `rules` null means
// only the 2D checks have authority.
TqRectRejectReason gRectRejectReasonForEdit(const TqLayoutResult& result, const std::vector<TqMold>& molds,
                                            const TqArmSpec& arm, bool qUpper, std::int32_t rectIndex,
                                            const TqFootprintRect& candidate, std::int64_t clearanceUm,
                                            const TqLayoutRuleProfile* rules, TqGeometryCancel stop,
                                            const void* stopContext);

bool qRectFeasibleForEdit(const TqLayoutResult& result, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                          bool qUpper, std::int32_t rectIndex, const TqFootprintRect& candidate,
                          std::int64_t clearanceUm, const TqLayoutRuleProfile* rules, TqGeometryCancel stop,
                          const void* stopContext);
