/*
 * Tests one candidate footprint against a solved layout and returns the first rule it breaks.
 * Boundary, envelope and centre-gap checks look at the candidate alone; then it is compared with
 * the neighbours in its own pane. With a rule profile, molds that have a usable geometry asset
 * skip the flat boundary, envelope and overlap checks, and a geometry evaluation of an edited copy
 * of the layout decides for them at the end. Positions and sizes are stored in micrometres and
 * compared here in millimetres.
 */
#include "layout/edit/edit_feasibility.h"

#include <algorithm>
#include <cmath>

#include "factory/layout_geometry.h"
#include "factory/layout_metrics.h"
#include "factory/mold_orientation.h"
#include "foundation/micrometres.h"
#include "layout/evaluation/layout_geometry_eval.h"

namespace {

// A gap this much short of the clearance still counts as kept: an exact touch at the clearance
// must never be refused by rounding.
constexpr double kTouchToleranceMm = 1e-9;


// Guards the lookups in this file, since indexing the vector does no bounds check of its own. A
// footprint whose index fails counts as having no geometry asset.
bool qValidIndex(const std::vector<TqMold>& molds, std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < molds.size();
}

// An id or a revision alone is enough, so this is a looser test than qUsableAsset: a mold can name
// an asset that cannot be used.
bool qNamesAsset(const TqMold& mold) { return !mold.geometryAssetId.empty() || !mold.geometryAssetRevision.empty(); }

bool qUsableAsset(const std::vector<TqMold>& molds, std::int32_t index) {
    return qValidIndex(molds, index) && zarncli::qTqMoldHasUsableGeometryAsset(molds[index]);
}

// x and y are centres and a circle's wUm is its diameter. ex and ey are the distances from the
// circle's centre to the rectangle's edges, 0 where the centre lies within its span. Example: a
// 100 x 60 rectangle at the origin and a circle of diameter 80 at (80, 70) give ex 30, ey 40 and
// distance 50. With clearance 10 the limit is also 50, so the pair is accepted, though bounding
// squares would have refused it.
bool qRoundNextToRect(const TqFootprintRect& circle, const TqFootprintRect& rect, double clearanceMm) {
    const double ex = std::max(std::fabs(gMm(circle.xUm) - gMm(rect.xUm)) - gMm(rect.wUm) / 2, 0.0);
    const double ey = std::max(std::fabs(gMm(circle.yUm) - gMm(rect.yUm)) - gMm(rect.hUm) / 2, 0.0);
    return std::sqrt(ex * ex + ey * ey) < clearanceMm + gMm(circle.wUm) / 2 - kTouchToleranceMm;
}

// Round molds compare by centre distance and a round one next to a rectangle by the nearest
// point of the rectangle, never by bounding squares.
bool qOverlapsWithin(const TqFootprintRect& r, const TqFootprintRect& f, double clearanceMm) {
    if (r.qCircle && f.qCircle) {
        const double dx = gMm(r.xUm) - gMm(f.xUm);
        const double dy = gMm(r.yUm) - gMm(f.yUm);
        return std::sqrt(dx * dx + dy * dy) < clearanceMm + (gMm(f.wUm) + gMm(r.wUm)) / 2 - kTouchToleranceMm;
    }
    // Two rectangles clash when both axes fall short, so enough room on one axis is sufficient.
    // The clearance applies per axis, not diagonally: two 100 mm squares offset by (108, 108) with
    // clearance 10 are refused because 108 is below 110 on both axes, although their corners are
    // about 11.3 mm apart.
    if (!r.qCircle && !f.qCircle) {
        return std::fabs(gMm(r.xUm) - gMm(f.xUm)) < clearanceMm + (gMm(f.wUm) + gMm(r.wUm)) / 2 - kTouchToleranceMm &&
               std::fabs(gMm(r.yUm) - gMm(f.yUm)) < clearanceMm + (gMm(f.hUm) + gMm(r.hUm)) / 2 - kTouchToleranceMm;
    }
    // The helper expects the round footprint first, hence the swap.
    return r.qCircle ? qRoundNextToRect(r, f, clearanceMm) : qRoundNextToRect(f, r, clearanceMm);
}

bool qInPane(const std::vector<TqFootprintRect>& pane, std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < pane.size();
}

}  // namespace

// The order of the checks decides what the user is told: a candidate that both leaves the spider
// circle and overlaps a neighbour is reported as SpiderBoundary.
TqRectRejectReason gRectRejectReasonForEdit(const TqLayoutResult& result, const std::vector<TqMold>& molds,
                                            const TqArmSpec& arm, bool qUpper, std::int32_t rectIndex,
                                            const TqFootprintRect& candidate, std::int64_t clearanceUm,
                                            const TqLayoutRuleProfile* rules, TqGeometryCancel stop,
                                            const void* stopContext) {
    const TqArmSpec activeArm = gLayoutActiveArm(result, arm);
    const double heightMm = gFeasibilityHeightMm(molds, candidate.moldIndex);
    double lowMm = 0;
    double highMm = 0;
    oMoldHRangeMm(qUpper, activeArm, gMm(result.centerGapUm), heightMm, lowMm, highMm);

    // With geometry authority the 3D evaluation judges boundary and envelope from the real shape.
    const bool qAuthority = rules != nullptr && qUsableAsset(molds, candidate.moldIndex);
    if (!qAuthority) {
        const bool qOverhangAllowed = rules != nullptr && rules->qAllowOverhangWithinEnvelope;
        // Permitting overhang lifts the spider circle test alone; the envelope test below still
        // applies.
        if (!qOverhangAllowed && !qRectInsideCircle(candidate, result.spiderRadiusUm)) {
            return TqRectRejectReason::SpiderBoundary;
        }
        if (!qRectWithinEnvelope3d(candidate, qUpper, lowMm, highMm, activeArm, gMm(result.sphereRadiusUm))) {
            return TqRectRejectReason::RotationEnvelope;
        }
    }
    // Runs for molds with geometry authority too, as it stands outside the block above.
    if (qRectInvadesCenterGap(candidate, qUpper, gMm(result.centerGapUm), molds)) {
        return TqRectRejectReason::CenterDeadHeight;
    }

    const std::vector<TqFootprintRect>& pane = qUpper ? gUpperPlacedRects(result) : gLowerPlacedRects(result);
    // Without a rule profile nothing can judge custom geometry, so a pane that holds any is refused.
    if (rules == nullptr) {
        if (qValidIndex(molds, candidate.moldIndex) && qNamesAsset(molds[candidate.moldIndex])) {
            return TqRectRejectReason::CustomGeometry;
        }
        // The edited footprint's own entry is not skipped here, unlike in the overlap loop.
        for (const TqFootprintRect& rect : pane) {
            if (qValidIndex(molds, rect.moldIndex) && qNamesAsset(molds[rect.moldIndex])) {
                return TqRectRejectReason::CustomGeometry;
            }
        }
    }

    const double clearanceMm = gMm(std::max<std::int64_t>(clearanceUm, 0));
    for (std::size_t i = 0; i < pane.size(); ++i) {
        // The footprint must not collide with its own old position. Comparing as signed 64-bit
        // keeps a negative rectIndex from matching any entry, so a footprint that is not placed
        // yet is compared with the whole pane.
        if (static_cast<std::int64_t>(i) == rectIndex) continue;
        const TqFootprintRect& placed = pane[i];
        if (rules != nullptr && (qUsableAsset(molds, candidate.moldIndex) || qUsableAsset(molds, placed.moldIndex))) {
            continue;  // a pair with a real shape in it is the 3D evaluation's to judge
        }
        if (qOverlapsWithin(candidate, placed, clearanceMm)) return TqRectRejectReason::SameSpiderOverlap;
    }

    if (rules != nullptr) {
        // The evaluation takes a whole layout, so the candidate is put into a copy and the
        // caller's result stays as it was.
        TqLayoutResult edited = result;
        std::vector<TqFootprintRect>* list = &edited.lowerPlacedRects;
        if (qUpper) {
            // With both spider lists empty the layout keeps its footprints in placedRects, so an
            // upper edit has to go there.
            const bool qDual = !edited.upperPlacedRects.empty() || !edited.lowerPlacedRects.empty();
            list = qDual ? &edited.upperPlacedRects : &edited.placedRects;
        }
        if (qInPane(*list, rectIndex)) (*list)[rectIndex] = candidate;
        const TqGeometryEvaluation evaluation =
            gEvaluateLayoutGeometry(edited, molds, arm, *rules, nullptr, stop, stopContext, false, true);
        if (evaluation.qCustomEvaluated && !evaluation.qCustomFeasible) return TqRectRejectReason::CustomGeometry;
    }
    return TqRectRejectReason::None;
}

// Costs as much as asking for the reason, including the geometry evaluation when rules are given.
bool qRectFeasibleForEdit(const TqLayoutResult& result, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                          bool qUpper, std::int32_t rectIndex, const TqFootprintRect& candidate,
                          std::int64_t clearanceUm, const TqLayoutRuleProfile* rules, TqGeometryCancel stop,
                          const void* stopContext) {
    return gRectRejectReasonForEdit(result, molds, arm, qUpper, rectIndex, candidate, clearanceUm, rules, stop,
                                    stopContext) == TqRectRejectReason::None;
}
