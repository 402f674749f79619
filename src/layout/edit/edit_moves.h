#pragma once
// The primitives of the interactive edits on one placed footprint: turn it to the next or to a
// given orientation about its centre, move it toward a point as far as it can go, and build the
// placement constraints with which the solver re-packs a layout around a footprint that changed
// spider, turned or claimed room. Pure functions: nothing here solves anything. Every rect
// index must address a footprint of its pane; callers guarantee it.
#include <cstdint>
#include <functional>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout/evaluation/placed_geometry.h"
#include "layout_state/placement_constraint.h"
#include "layout_state/solver_settings.h"

struct TqRectRotation {
    TqFootprintRect rect;
    // 0 turned; 1 the current angle is not one of the mold's permitted orientations (or it has
    // none); 2 the next orientation has no authoritative extents.
    std::int32_t status = 0;
};

// Turns to the orientation after the current one in the mold's permitted cycle.
TqRectRotation gRotateRectAtCenter(const TqFootprintRect& rect, const TqMold& mold);

// Turns to the given angle with the authority's extents (preparing an imported angle on the spot
// when the mold allows it); false, output untouched, when the angle has no extents. Whether
// the angle is permitted is the caller's decision.
bool qSetRectAngleAtCenterForEdit(const TqFootprintRect& rect, const TqMold& mold, std::int32_t angleMilliDeg,
                                  TqFootprintRect& turned);

// The target when the footprint can stand there; otherwise the farthest feasible point found by
// bisecting the straight path from where it stands (itself when nothing along it is feasible).
TqFootprintRect gMoveRectWithLimitForEdit(const TqLayoutResult& result, const std::vector<TqMold>& molds,
                                          const TqArmSpec& arm, bool qUpper, std::int32_t rectIndex,
                                          std::int64_t targetXUm, std::int64_t targetYUm, std::int64_t clearanceUm,
                                          const TqLayoutRuleProfile* rules, TqGeometryCancel stop,
                                          const void* stopContext);

// The bisection behind the limited move, on any feasibility question: the target when it is
// feasible, else the farthest feasible point of 28 halvings of the path from `start`, else
// `start`. Asks at most 29 questions.
TqFootprintRect gMoveRectWithLimit(const TqFootprintRect& start, std::int64_t targetXUm, std::int64_t targetYUm,
                                   const std::function<bool(const TqFootprintRect&)>& qFeasible);

// Every mold stays on its spider and may be re-packed; only the edited one changes spider.
void oBuildPlacementConstraintsForPaneMove(const TqLayoutResult& result, bool qUpper, std::int32_t rectIndex,
                                           bool qTargetUpper, std::vector<TqPlacementConstraint>& constraints);
// The turned footprint stays exactly; its pane is re-packed and the other pane kept exactly.
void oBuildPlacementConstraintsForRotate(const TqLayoutResult& result, bool qUpper, std::int32_t rectIndex,
                                         const TqFootprintRect& turned,
                                         std::vector<TqPlacementConstraint>& constraints);
// The target footprint stays exactly (an authorised angle allowed); its pane is re-packed with
// every angle kept and the other pane kept exactly.
void oBuildPlacementConstraintsForMakeRoom(const TqLayoutResult& result, bool qUpper, std::int32_t rectIndex,
                                           const TqFootprintRect& target,
                                           std::vector<TqPlacementConstraint>& constraints);
