/*
 * Tests whether a whole layout can move by an offset, and keeps the accepted offset that lands
 * nearest to a wanted shift. A trial runs from the target through the upper rects and then the
 * lower ones, and the first rect that fails ends it. Targets and distances are in mm but offsets
 * are whole um, so each candidate is rounded before it is judged. The caller must set
 * bestDistanceMm before the first trial, since a value of 0 turns every target away. Collecting
 * footprints is independent of that search and appends to the caller's list.
 */
#include "layout/packing/layout_shift_ops.h"

#include <cmath>
#include <utility>

#include "factory/layout_geometry.h"
#include "layout/options/layout_options.h"
#include "layout/evaluation/geometry_policy.h"
#include "layout/evaluation/layout_geometry_eval.h"
#include "layout/packing/pack_primitives.h"
#include "layout/packing/shape_gates.h"
#include "layout_state/layout_thread_state.h"

namespace tqlayout {
namespace {

// A native mold at a quarter turn: its footprint alone decides the envelope.
bool qNativeQuarterTurn(const TqFootprintRect& rect, const std::vector<TqMold>& molds) {
    // A bad index answers false here, so the rect goes to the 3D check and the caller never
    // indexes the molds with it.
    if (rect.moldIndex < 0 || static_cast<std::size_t>(rect.moldIndex) >= molds.size()) return false;
    const TqMold& mold = molds[static_cast<std::size_t>(rect.moldIndex)];
    return mold.geometryAssetId.empty() && mold.geometryAssetRevision.empty() && rect.angleMilliDeg % 90000 == 0;
}

// A mold with custom geometry or at a free angle: its moved solid alone must pass the 3D
// spider-boundary and envelope checks; the clearances between the molds are not judged here.
bool qMovedRectWithinEnvelope3d(const TqFootprintRect& rect, bool qUpper, std::int64_t dxUm, std::int64_t dyUm,
                                const TqLayoutShiftContext& c) {
    TqFootprintRect moved = rect;
    moved.xUm += dxUm;
    moved.yUm += dyUm;
    // The scratch result is reused between calls; without clearing all three lists, rects of an
    // earlier check would be judged too.
    c.scratch.placedRects.clear();
    c.scratch.upperPlacedRects.clear();
    c.scratch.lowerPlacedRects.clear();
    (qUpper ? c.scratch.upperPlacedRects : c.scratch.lowerPlacedRects).push_back(moved);
    const TqGeometryEvaluation evaluation = gEvaluateLayoutGeometry(
        c.scratch, c.molds, c.arm, c.ruleProfile, nullptr, qGeometrySearchDeadlineExpired, c.pDeadline, false, false);
    if (gpLayoutProfile != nullptr) oAccumulateTqGeometryEvaluationProfile(*gpLayoutProfile, evaluation);
    // Both flags are needed: an evaluation that did not judge the custom geometry counts as a
    // rejection.
    return evaluation.qCustomEvaluated && evaluation.qCustomFeasible;
}

bool qRectsShiftWithin(const std::vector<TqFootprintRect>& rects, bool qUpper, std::int64_t dxUm, std::int64_t dyUm,
                       const TqLayoutShiftContext& c) {
    // Charged for the whole list up front, even if the loop stops at an early rect.
    oCountLayoutWork(rects.size());  // one envelope test per moved rect
    for (const TqFootprintRect& rect : rects) {
        // Expiry reads as "does not fit", so a half-checked shift is never accepted.
        if (qSearchExpired(c.pDeadline)) return false;
        if (!qNativeQuarterTurn(rect, c.molds)) {
            if (!qMovedRectWithinEnvelope3d(rect, qUpper, dxUm, dyUm, c)) return false;
            continue;
        }
        const TqMold& mold = c.molds[static_cast<std::size_t>(rect.moldIndex)];
        if (!qRectWithinPackEnvelope(rect.xUm + dxUm, rect.yUm + dyUm, rect.wUm, rect.hUm,
                                     gMoldFitRadiusUm(mold, c.arm, c.spiderRadiusUm), c.arm, c.spiderRadiusUm,
                                     rect.qCircle)) {
            return false;
        }
    }
    return true;
}

double gDistanceMm(double ax, double ay, double bx, double by) {
    const double dx = ax - bx;
    const double dy = ay - by;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

bool qShiftedLayoutWithinEnvelope(std::int64_t dxUm, std::int64_t dyUm, const TqLayoutShiftContext& context) {
    return qRectsShiftWithin(gUpperPlacedRects(context.result), true, dxUm, dyUm, context) &&
           qRectsShiftWithin(gLowerPlacedRects(context.result), false, dxUm, dyUm, context);
}

void oTryLayoutShiftTarget(double targetXMm, double targetYMm, TqLayoutShiftSearch& search,
                           const TqLayoutShiftContext& context) {
    // Ties keep the earlier shift. This also drops the pulled variant of the target without trying
    // it.
    if (gDistanceMm(targetXMm, targetYMm, search.desiredXMm, search.desiredYMm) >= search.bestDistanceMm) return;
    const double norm = std::sqrt(targetXMm * targetXMm + targetYMm * targetYMm);
    // The second candidate lies 0.002 mm nearer the origin: target (0, 5) gives (0, 4.998), or
    // 4998 um. It can still fit when the target itself lies just outside the envelope. A norm up
    // to 0.002 gives a zero shift, which also avoids dividing by zero.
    const double pulledX = norm <= 0.002 ? 0.0 : targetXMm - 0.002 * targetXMm / norm;
    const double pulledY = norm <= 0.002 ? 0.0 : targetYMm - 0.002 * targetYMm / norm;
    for (const auto& [x, y] : {std::pair{targetXMm, targetYMm}, std::pair{pulledX, pulledY}}) {
        const std::int64_t dx = gRoundUm(x * 1000.0);
        const std::int64_t dy = gRoundUm(y * 1000.0);
        // Measured again from the rounded offset, because that is the shift stored. The comparison
        // comes before the costlier envelope test.
        const double distance = gDistanceMm(static_cast<double>(dx) / 1000.0, static_cast<double>(dy) / 1000.0,
                                            search.desiredXMm, search.desiredYMm);
        if (distance < search.bestDistanceMm && qShiftedLayoutWithinEnvelope(dx, dy, context)) {
            search.bestDxUm = dx;
            search.bestDyUm = dy;
            search.bestDistanceMm = distance;
        }
    }
}

void oCollectFeasibleFootprint(std::int64_t xUm, std::int64_t yUm, std::int64_t wUm, std::int64_t hUm,
                               TqMoldOrient angle, const TqFootprintCollector& collector) {
    const TqFootprintRect footprint{collector.moldIndex, xUm, yUm, wUm, hUm, angle, collector.rect.qCircle};
    for (const TqFootprintRect& f : collector.footprints) {
        // Size is not compared, only position and angle. Rejected positions are not remembered, so
        // they are tested again when offered again.
        if (f.xUm == xUm && f.yUm == yUm && f.angleMilliDeg == angle) return;
    }
    // Tested against the placed rects only; collected footprints are alternatives for one mold and
    // may overlap each other.
    if (qPlacedRectFeasible(footprint, collector.placed, collector.rect.fitRadiusUm, collector.arm,
                            collector.spiderRadiusUm, -1)) {
        collector.footprints.push_back(footprint);
    }
}

}  // namespace tqlayout
