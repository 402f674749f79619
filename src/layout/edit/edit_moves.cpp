/*
 * Turns, slides and re-constrains one placed footprint while only reading the layout it belongs
 * to. The rotations and the limited move give back a new rect; the constraint builders turn a
 * whole layout into a list for the solver, with the edited footprint first and a mode on each
 * entry that says how much of its place it keeps. The limited move puts its feasibility question
 * through a callback, so the bisection itself knows nothing of molds, arms or clearances.
 */
#include "layout/edit/edit_moves.h"

#include <algorithm>
#include <cmath>

#include "factory/layout_geometry.h"
#include "factory/mold_orientation.h"
#include "layout/edit/edit_feasibility.h"

namespace {

// Bisection steps of a blocked move: the stop lies within 2^-28 of the path before the obstacle.
constexpr int kMoveBisectionSteps = 28;

// Angles are in thousandths of a degree: 270000 passes, 45000 does not.
bool qQuarterTurn(std::int32_t angle) { return angle % 90000 == 0; }

// The two quarter turns at which width and height trade places. Expects an angle already reduced
// to one turn.
bool qCrosswise(std::int32_t angle) { return angle == 90000 || angle == 270000; }

// Position and angle are passed on whatever the mode, so even a free entry tells the solver where
// the mold stands now.
TqPlacementConstraint gConstraint(const TqFootprintRect& rect, bool qUpper, std::int32_t mode) {
    return {rect.moldIndex, -1, rect.angleMilliDeg, qUpper, rect.xUm, rect.yUm, mode};
}

// Clearing first lets a caller reuse its vector. The reserved size is exact, because the edited
// footprint replaces its own entry instead of adding one.
void oStart(const TqLayoutResult& result, std::vector<TqPlacementConstraint>& constraints) {
    constraints.clear();
    constraints.reserve(result.upperPlacedRects.size() + result.lowerPlacedRects.size());
}

// The edited footprint first, then the rest of its own pane, then the other pane.
void oBuildAround(const TqLayoutResult& result, bool qUpper, std::int32_t rectIndex, const TqFootprintRect& edited,
                  std::int32_t editedMode, std::int32_t paneMode, std::vector<TqPlacementConstraint>& constraints) {
    oStart(result, constraints);
    constraints.push_back(gConstraint(edited, qUpper, editedMode));
    const std::vector<TqFootprintRect>& pane = qUpper ? gUpperPlacedRects(result) : gLowerPlacedRects(result);
    for (std::size_t i = 0; i < pane.size(); ++i) {
        // The old entry of the edited footprint is left out; otherwise its mold would be listed
        // twice, at the old place and at the new one.
        if (static_cast<std::int64_t>(i) != rectIndex) constraints.push_back(gConstraint(pane[i], qUpper, paneMode));
    }
    const std::vector<TqFootprintRect>& other = qUpper ? gLowerPlacedRects(result) : gUpperPlacedRects(result);
    for (const TqFootprintRect& rect : other) constraints.push_back(gConstraint(rect, !qUpper, kTqPlacementExact));
}

}  // namespace

// The position fields stay as they are; only angle and extents change. On status 1 or 2 the
// returned rect equals the input, since nothing is written before the last check has passed.
TqRectRotation gRotateRectAtCenter(const TqFootprintRect& rect, const TqMold& mold) {
    TqRectRotation rotation{rect, 0};
    const std::vector<std::int32_t> orientations = zarncli::gTqMoldLicensedOrientations(mold);
    const auto current = std::find(orientations.begin(), orientations.end(), rect.angleMilliDeg);
    if (current == orientations.end()) {
        rotation.status = 1;
        return rotation;
    }
    // Wraps from the last orientation to the first. With a single orientation the next one is the
    // current one, and the rect comes back unchanged with status 0.
    const std::int32_t next = std::next(current) == orientations.end() ? orientations.front() : *std::next(current);
    // Between quarter turns the extents follow from the current ones, so no authority is asked and
    // status 2 cannot arise. 300000 by 200000 at 0 becomes 200000 by 300000 at 90000, while a turn
    // from 0 to 180000 swaps nothing.
    if (qQuarterTurn(rect.angleMilliDeg) && qQuarterTurn(next)) {
        rotation.rect.angleMilliDeg = next;
        if (qCrosswise(rect.angleMilliDeg) != qCrosswise(next)) std::swap(rotation.rect.wUm, rotation.rect.hUm);
        return rotation;
    }
    std::int64_t w = 0, h = 0, height = 0;
    if (!zarncli::qTqMoldAuthorityExtentsAtOrientation(mold, next, w, h, height, nullptr, false)) {
        rotation.status = 2;
        return rotation;
    }
    rotation.rect.wUm = w;
    rotation.rect.hUm = h;
    rotation.rect.angleMilliDeg = next;
    return rotation;
}

// The extents land in locals first, so a refusal leaves the output alone. The height is asked for
// only because the call returns it; a footprint has no use for it here.
bool qSetRectAngleAtCenterForEdit(const TqFootprintRect& rect, const TqMold& mold, std::int32_t angleMilliDeg,
                                  TqFootprintRect& turned) {
    std::int64_t w = 0, h = 0, height = 0;
    if (!zarncli::qTqMoldAuthorityExtentsAtOrientation(mold, angleMilliDeg, w, h, height, nullptr, true)) return false;
    turned = rect;
    turned.wUm = w;
    turned.hUm = h;
    turned.angleMilliDeg = angleMilliDeg;
    return true;
}

TqFootprintRect gMoveRectWithLimit(const TqFootprintRect& start, std::int64_t targetXUm, std::int64_t targetYUm,
                                   const std::function<bool(const TqFootprintRect&)>& qFeasible) {
    TqFootprintRect target = start;
    target.xUm = targetXUm;
    target.yUm = targetYUm;
    // The loop below only probes fractions under 1, so the full distance needs a question of its
    // own.
    if (qFeasible(target)) return target;

    TqFootprintRect best = start;
    double lo = 0.0;
    double hi = 1.0;
    // lo is the fraction of the last accepted probe, or 0 for the start, and hi that of the last
    // refused one. From x 0 to 1000 with everything up to 300 feasible, the probes are 500
    // refused, 250 accepted, 375 refused, 313 refused, 281 accepted, closing in on 300. The start
    // itself is never asked about.
    for (int step = 0; step < kMoveBisectionSteps; ++step) {
        const double t = (lo + hi) / 2;
        TqFootprintRect probe = start;
        // Each probe is computed from the start, not from the previous probe, so rounding to whole
        // micrometres does not add up over the steps.
        probe.xUm = std::llround(static_cast<double>(start.xUm) + static_cast<double>(targetXUm - start.xUm) * t);
        probe.yUm = std::llround(static_cast<double>(start.yUm) + static_cast<double>(targetYUm - start.yUm) * t);
        if (qFeasible(probe)) {
            best = probe;
            lo = t;
        } else {
            hi = t;
        }
    }
    return best;
}

TqFootprintRect gMoveRectWithLimitForEdit(const TqLayoutResult& result, const std::vector<TqMold>& molds,
                                          const TqArmSpec& arm, bool qUpper, std::int32_t rectIndex,
                                          std::int64_t targetXUm, std::int64_t targetYUm, std::int64_t clearanceUm,
                                          const TqLayoutRuleProfile* rules, TqGeometryCancel stop,
                                          const void* stopContext) {
    const std::vector<TqFootprintRect>& pane = qUpper ? gUpperPlacedRects(result) : gLowerPlacedRects(result);
    // The probe is judged in place of the footprint at rectIndex, and the layout stays as it is.
    // Capturing by reference is fine because the callback is used only until this call returns.
    return gMoveRectWithLimit(pane[rectIndex], targetXUm, targetYUm, [&](const TqFootprintRect& probe) {
        return qRectFeasibleForEdit(result, molds, arm, qUpper, rectIndex, probe, clearanceUm, rules, stop,
                                    stopContext);
    });
}

void oBuildPlacementConstraintsForPaneMove(const TqLayoutResult& result, bool qUpper, std::int32_t rectIndex,
                                           bool qTargetUpper, std::vector<TqPlacementConstraint>& constraints) {
    const TqFootprintRect edited = (qUpper ? gUpperPlacedRects(result) : gLowerPlacedRects(result))[rectIndex];
    oStart(result, constraints);
    // The entry names the target pane but still carries the coordinates from the old one; being
    // free, it need not stay there.
    constraints.push_back(gConstraint(edited, qTargetUpper, kTqPlacementFree));
    for (const bool qList : {true, false}) {
        const std::vector<TqFootprintRect>& list = qList ? result.upperPlacedRects : result.lowerPlacedRects;
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Both pane and index must match, since the other pane can have a footprint at the
            // same index.
            if (qList == qUpper && static_cast<std::int64_t>(i) == rectIndex) continue;
            constraints.push_back(gConstraint(list[i], qList, kTqPlacementFree));
        }
    }
}

void oBuildPlacementConstraintsForRotate(const TqLayoutResult& result, bool qUpper, std::int32_t rectIndex,
                                         const TqFootprintRect& turned,
                                         std::vector<TqPlacementConstraint>& constraints) {
    // The first mode is for the turned footprint, the second for the rest of its pane.
    oBuildAround(result, qUpper, rectIndex, turned, kTqPlacementExact, kTqPlacementFree, constraints);
}

void oBuildPlacementConstraintsForMakeRoom(const TqLayoutResult& result, bool qUpper, std::int32_t rectIndex,
                                           const TqFootprintRect& target,
                                           std::vector<TqPlacementConstraint>& constraints) {
    oBuildAround(result, qUpper, rectIndex, target, kTqPlacementExactAuthorized, kTqPlacementFixedAngle, constraints);
}
