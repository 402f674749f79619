/*
 * Moves a whole layout rigidly so that its centre of gravity comes nearer the axis, leaving the
 * molds' places relative to each other unchanged. A line search tries the full shift and then
 * fractions of it; if all molds are native and at quarter turns, a disc search goes on from that
 * result with targets off the line. The shifted copy gets fresh metrics and replaces the layout
 * only if it ranks better. oLayoutRefineTranslation adds a geometry check before it commits. Rects
 * hold whole micrometres, while the disc search works in millimetres.
 */
#include "layout/portfolio/layout_translation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "factory/layout_geometry.h"
#include "factory/layout_metrics.h"
#include "layout/evaluation/geometry_policy.h"
#include "layout/options/layout_options.h"
#include "layout/packing/layout_shift_ops.h"
#include "layout/packing/pack_primitives.h"
#include "layout/packing/shape_gates.h"
#include "layout/portfolio/result_ranking.h"
#include "layout_state/layout_thread_state.h"

namespace tqlayout {
namespace {

// The disc search stops once it is this close to the best any single disc allows.
constexpr double kDiscSlackMm = 0.002;
constexpr int kBisectionSteps = 32;

// A shift the target must lie in for one footprint to stay inside its fit circle, millimetres.
struct TqFitDisc {
    // The centre lies in shift space, where the origin means no shift, and not on the spider.
    double xMm;
    double yMm;
    double radiusMm;
};

double gLengthMm(double x, double y) { return std::sqrt(x * x + y * y); }

// Quarter turns matter because oAppendFitDiscs takes corners at half of `wUm` and `hUm` along the
// axes. One bad mold index fails the whole list, while an empty list passes.
bool qNativeQuarterTurnRects(const std::vector<TqFootprintRect>& rects, const std::vector<TqMold>& molds) {
    return std::all_of(rects.begin(), rects.end(), [&molds](const TqFootprintRect& rect) {
        if (rect.moldIndex < 0 || static_cast<std::size_t>(rect.moldIndex) >= molds.size()) return false;
        const TqMold& mold = molds[static_cast<std::size_t>(rect.moldIndex)];
        return mold.geometryAssetId.empty() && mold.geometryAssetRevision.empty() && rect.angleMilliDeg % 90000 == 0;
    });
}

// Only called for rects whose mold index was checked by qNativeQuarterTurnRects.
void oAppendFitDiscs(std::vector<TqFitDisc>& discs, const std::vector<TqFootprintRect>& rects,
                     const std::vector<TqMold>& molds, const TqArmSpec& arm, std::int64_t spiderRadiusUm) {
    for (const TqFootprintRect& rect : rects) {
        const TqMold& mold = molds[static_cast<std::size_t>(rect.moldIndex)];
        const double r = static_cast<double>(gMoldFitRadiusUm(mold, arm, spiderRadiusUm)) / 1000.0;
        const double x = static_cast<double>(rect.xUm) / 1000.0;
        const double y = static_cast<double>(rect.yUm) / 1000.0;
        const double halfW = static_cast<double>(rect.wUm) / 1000.0 / 2.0;
        const double halfH = static_cast<double>(rect.hUm) / 1000.0 / 2.0;
        if (rect.qCircle) {
            // A circle needs one disc: its centre must stay within the fit radius less its own
            // radius. At (100, 0) mm with width 40 and fit radius 200, the disc has centre (−100,
            // 0) and radius 180.
            discs.push_back({-x, -y, r - halfW});
            continue;
        }
        // A corner c shifted by s stays inside when |c + s| ≤ r, which is a disc of radius r
        // around −c. A 40 × 20 mm rect at (100, 50) has a corner at (120, 60), so its first disc
        // is centred on (−120, −60).
        discs.push_back({-(x + halfW), -(y + halfH), r});
        discs.push_back({-(x + halfW), -(y - halfH), r});
        discs.push_back({-(x - halfW), -(y + halfH), r});
        discs.push_back({-(x - halfW), -(y - halfH), r});
    }
}

// The longest shift along the desired one that the test accepts: the whole of it, or a
// bisected fraction when the layout itself passes; no shift otherwise.
void oLineSearch(std::int64_t sx, std::int64_t sy, std::int64_t& tx, std::int64_t& ty,
                 const TqLayoutShiftContext& context) {
    // Zeroed first, so that returning without an accepted trial means no shift.
    tx = 0;
    ty = 0;
    if (qShiftedLayoutWithinEnvelope(sx, sy, context)) {
        tx = sx;
        ty = sy;
        return;
    }
    // Bisection needs a passing lower end, and the unshifted layout is that end.
    if (!qShiftedLayoutWithinEnvelope(0, 0, context)) return;
    const double span = static_cast<double>(std::max(std::llabs(sx), std::llabs(sy)));
    double lo = 0;
    double hi = 1;
    // Stops when the open interval is at most 1 µm of the longer component: a 50000 µm shift takes
    // 16 halvings.
    for (int step = 0; step < kBisectionSteps && (hi - lo) * span > 1.0; ++step) {
        const double mid = (lo + hi) * 0.5;
        const std::int64_t trialX = gRoundUm(mid * static_cast<double>(sx));
        const std::int64_t trialY = gRoundUm(mid * static_cast<double>(sy));
        // `lo` stays a fraction that passed and `hi` one that failed; the output holds the rounded
        // shift that was itself tested, not one recomputed from `lo`.
        if (qShiftedLayoutWithinEnvelope(trialX, trialY, context)) {
            tx = trialX;
            ty = trialY;
            lo = mid;
        } else {
            hi = mid;
        }
    }
}

// Offers the goal projected onto each disc's edge and the crossings of every two disc edges:
// the best feasible shift lies on the boundary of the discs' intersection.
void oDiscSearch(const std::vector<TqFitDisc>& discs, TqLayoutShiftSearch& search,
                 const TqLayoutShiftContext& context) {
    const double gx = search.desiredXMm;
    const double gy = search.desiredYMm;
    if (search.bestDistanceMm <= kBalancedOffsetMm || discs.empty()) return;
    double floorMm = 0;
    for (const TqFitDisc& disc : discs) {
        // No shift inside a disc can be nearer the goal than the distance to its centre less its
        // radius, so the largest such gap bounds the search. A goal 250 mm from the centre of a
        // 200 mm disc gives about 50, and a best of 50.002 ends the search. The hypot widens the
        // radius by a hair, keeping the bound slightly low.
        floorMm = std::max(floorMm, gLengthMm(gx - disc.xMm, gy - disc.yMm) - std::hypot(disc.radiusMm, 0.001));
    }
    const auto qDone = [&search, floorMm] { return search.bestDistanceMm <= floorMm + kDiscSlackMm; };
    if (qDone()) return;
    for (const TqFitDisc& disc : discs) {
        // An early return loses nothing: the best shift so far is already in `search`.
        if (qSearchExpired(context.pDeadline)) return;
        const double distance = gLengthMm(gx - disc.xMm, gy - disc.yMm);
        if (distance > disc.radiusMm) {
            // Pulls the goal straight towards the centre until it meets the edge: distance 250 and
            // radius 200 give a scale of 0.8. A goal already inside needs no projection to this
            // disc.
            const double scale = disc.radiusMm / distance;
            oTryLayoutShiftTarget(disc.xMm + (gx - disc.xMm) * scale, disc.yMm + (gy - disc.yMm) * scale, search,
                                  context);
        }
        if (qDone()) return;
    }
    for (std::size_t k = 1; k < discs.size(); ++k) {
        if (qSearchExpired(context.pDeadline)) return;
        const TqFitDisc& ck = discs[k];
        for (std::size_t j = 0; j < k; ++j) {
            const TqFitDisc& cj = discs[j];
            const double d = gLengthMm(cj.xMm - ck.xMm, cj.yMm - ck.yMm);
            // Discs that share a centre, lie apart or sit one inside the other have no usable
            // crossing; the zero test also guards the divisions by `d`.
            if (d == 0 || d > ck.radiusMm + cj.radiusMm || d < std::abs(ck.radiusMm - cj.radiusMm)) continue;
            // `a` runs from ck towards cj up to the chord joining the crossings, and `h` is half
            // that chord. Radii 5 and 5 at distance 6 give a = 3 and h = 4, one crossing on each
            // side of the line.
            const double a = (d * d + ck.radiusMm * ck.radiusMm - cj.radiusMm * cj.radiusMm) / (2 * d);
            const double h2 = ck.radiusMm * ck.radiusMm - a * a;
            // Rounding can push this just below zero when the circles barely touch, and the square
            // root would then be NaN.
            if (h2 < 0) continue;
            const double h = std::sqrt(h2);
            const double ux = (cj.xMm - ck.xMm) / d;
            const double uy = (cj.yMm - ck.yMm) / d;
            const double nx = -uy;
            const double ny = ux;
            oTryLayoutShiftTarget(ck.xMm + a * ux + h * nx, ck.yMm + a * uy + h * ny, search, context);
            oTryLayoutShiftTarget(ck.xMm + a * ux - h * nx, ck.yMm + a * uy - h * ny, search, context);
            if (qDone()) return;
        }
    }
}

void oShiftRects(std::vector<TqFootprintRect>& rects, std::int64_t dxUm, std::int64_t dyUm) {
    for (TqFootprintRect& rect : rects) {
        rect.xUm += dxUm;
        rect.yUm += dyUm;
    }
}

}  // namespace

void oLayoutRefineTranslation(TqLayoutResult& result, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                              const TqLayoutRuleProfile& rules, const TqSearchDeadline* deadline) {
    TqLayoutResult copy = result;
    oShiftLayoutTowardsAxis(copy, molds, arm, rules, deadline);
    // The check receives the copy as mutable, so what gets committed is the copy as the geometry
    // policy left it.
    if (qAcceptRefinedLayout(copy, result, molds, arm, rules, deadline)) result = std::move(copy);
}

void oShiftLayoutTowardsAxis(TqLayoutResult& result, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                             const TqLayoutRuleProfile& rules, const TqSearchDeadline* deadline) {
    if (result.placedCount < 1 || result.centerOfGravityOffsetMm <= kBalancedOffsetMm) return;
    // A layout that failed its custom geometry check is left where it is.
    if (result.qCustomEvaluated && !result.qCustomFeasible) return;
    if (qSearchExpired(deadline)) return;

    // The search and the metrics below both use this arm instead of the caller's, so a shift is
    // found and scored under the same one.
    const TqArmSpec active = gLayoutActiveArm(result, arm);
    TqLayoutResult scratch;
    scratch.spiderRadiusUm = result.spiderRadiusUm;
    scratch.sphereRadiusUm = result.sphereRadiusUm;
    scratch.centerGapUm = result.centerGapUm;
    scratch.offsetArmRiserHeightUm = result.offsetArmRiserHeightUm;
    const TqLayoutShiftContext context{result, molds, active, rules, deadline, scratch, result.spiderRadiusUm};

    // The goal is the opposite of the offset, in micrometres: a centre of gravity at x = 1.5 mm
    // asks for −1500.
    const std::int64_t sx = gRoundUm(-1000.0 * result.centerOfGravityXMm);
    const std::int64_t sy = gRoundUm(-1000.0 * result.centerOfGravityYMm);
    TqLayoutShiftSearch search;
    oLineSearch(sx, sy, search.bestDxUm, search.bestDyUm, context);

    const std::vector<TqFootprintRect>& upper = gUpperPlacedRects(result);
    const std::vector<TqFootprintRect>& lower = gLowerPlacedRects(result);
    // One mold on either spider that fails this test leaves the line search result as the final
    // shift.
    if (qNativeQuarterTurnRects(upper, molds) && qNativeQuarterTurnRects(lower, molds)) {
        std::vector<TqFitDisc> discs;
        oAppendFitDiscs(discs, upper, molds, active, result.spiderRadiusUm);
        oAppendFitDiscs(discs, lower, molds, active, result.spiderRadiusUm);
        search.desiredXMm = -result.centerOfGravityXMm;
        search.desiredYMm = -result.centerOfGravityYMm;
        // Measured from the rounded line search shift, so the disc search starts with that result
        // as the one to beat.
        search.bestDistanceMm = gLengthMm(static_cast<double>(search.bestDxUm) / 1000.0 - search.desiredXMm,
                                          static_cast<double>(search.bestDyUm) / 1000.0 - search.desiredYMm);
        oDiscSearch(discs, search, context);
    }

    // An expired deadline drops even a shift already found.
    if ((search.bestDxUm == 0 && search.bestDyUm == 0) || qSearchExpired(deadline)) return;
    TqLayoutResult shifted = result;
    oSyncDualPlacedRects(shifted);
    // Both spiders must move by the same amount, or molds above and below would slide against each
    // other.
    oShiftRects(shifted.upperPlacedRects, search.bestDxUm, search.bestDyUm);
    oShiftRects(shifted.lowerPlacedRects, search.bestDxUm, search.bestDyUm);
    // The copied metrics describe the old position, and the ranking below would compare stale
    // values without this.
    oRecomputeLayoutMetrics(shifted, molds, &active);
    if (qResultBetter(shifted, result)) result = std::move(shifted);
}

bool qAcceptRefinedLayout(TqLayoutResult& candidate, const TqLayoutResult& base, const std::vector<TqMold>& molds,
                          const TqArmSpec& arm, const TqLayoutRuleProfile& rules, const TqSearchDeadline* deadline) {
    // Ranking comes first because it spares the 3D evaluation for a candidate that would lose
    // anyway.
    if (qSearchExpired(deadline) || !qResultBetter(candidate, base)) return false;
    const TqGeometryEvaluation evaluation = oApplyLayoutGeometryPolicy(
        candidate, molds, arm, rules, nullptr, qGeometrySearchDeadlineExpired, deadline, false, true);
    if (gpLayoutProfile != nullptr) oAccumulateTqGeometryEvaluationProfile(*gpLayoutProfile, evaluation);
    // A check cut short is no pass, so the base layout stays.
    if (evaluation.qDeadlineExpired) return false;
    if (candidate.qCustomEvaluated && !candidate.qCustomFeasible) return false;
    // Ranked again because the geometry policy was free to change the candidate after the first
    // comparison.
    return qResultBetter(candidate, base);
}

}  // namespace tqlayout
