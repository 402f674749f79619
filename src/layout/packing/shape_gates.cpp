/*
 * Settles each candidate with the cheap tests first (mold index, whether a gate applies at all,
 * rule profile, deadline) and builds 3D state only when none of them gives the answer. The shape
 * decision evaluates the placed molds as a base and then the candidate against that base; the
 * boundary decision evaluates a throwaway layout that holds just the candidate. Both read the
 * profile and deadline through thread pointers, so these must be set before the call. Without a
 * profile, a due shape check rejects while the boundary check accepts.
 */
#include "layout/packing/shape_gates.h"

#include <algorithm>

#include "factory/mold_orientation.h"
#include "layout/evaluation/geometry_policy.h"
#include "layout/evaluation/layout_geometry_eval.h"
#include "layout/evaluation/shape_placement_state.h"
#include "layout/options/layout_options.h"
#include "layout/options/layout_profile.h"
#include "layout/packing/orientation_proposals.h"
#include "layout/packing/pack_primitives.h"
#include "layout/packing/pack_thread_state.h"
#include "layout_state/layout_thread_state.h"

namespace tqlayout {
namespace {

void oAddToProfile(const TqGeometryEvaluation& evaluation) {
    if (gpLayoutProfile != nullptr) oAccumulateTqGeometryEvaluationProfile(*gpLayoutProfile, evaluation);
}

// The member pointer lets one helper serve different 32-bit counters; with no profile installed,
// nothing is counted.
void oCountProfile(std::int32_t TqLayoutProfile::*counter) {
    if (gpLayoutProfile != nullptr) gpLayoutProfile->*counter = gWrappingSum(gpLayoutProfile->*counter, 1);
}

// A decision cut short by the deadline counts once and gives no verdict.
std::int32_t gDeadlineSkip() {
    oCountProfile(&TqLayoutProfile::geometryDeadlineSkips);
    return kShapeGateUndecided;
}

}  // namespace

bool qMoldIndexValid(std::int32_t moldIndex, const std::vector<TqMold>& molds) {
    return moldIndex >= 0 && static_cast<std::size_t>(moldIndex) < molds.size();
}

bool qShapeCandidateGateRequired(const TqMold& mold) {
    return zarncli::qTqMoldHasUsableGeometryAsset(mold) && qTqMoldProposalUsesNonLegacyOrientationTable(mold);
}

bool qExactSpiderBoundaryCandidateGateRequired(const TqMold& mold) {
    const TqLayoutRuleProfile* profile = gPackGateRuleProfile();
    return profile != nullptr && !profile->qAllowOverhangWithinEnvelope && zarncli::qTqMoldHasUsableGeometryAsset(mold);
}

// Doubt counts as yes: a skip index outside the list, or an unskipped rect whose mold index names
// no mold, returns true, so malformed input is not reported as free of gates.
bool qPlacedRectsHaveShapeGate(const std::vector<TqFootprintRect>& placed, const std::vector<TqMold>& molds,
                               int skipIndex) {
    if (skipIndex < -1 || (skipIndex >= 0 && static_cast<std::size_t>(skipIndex) >= placed.size())) return true;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        if (static_cast<int>(i) == skipIndex) continue;
        const TqFootprintRect& rect = placed[i];
        if (rect.moldIndex < 0 || static_cast<std::size_t>(rect.moldIndex) >= molds.size()) return true;
        const TqMold& mold = molds[static_cast<std::size_t>(rect.moldIndex)];
        if (qShapeCandidateGateRequired(mold)) return true;
        // A mold that needs no gate by itself can still call for one through its placed angle,
        // when that angle is not licensed but the mold has analytic authority.
        if (!zarncli::qTqMoldOrientationLicensed(mold, rect.angleMilliDeg) &&
            zarncli::qTqMoldHasAnalyticMilliDegreeAuthority(mold)) {
            return true;
        }
    }
    return false;
}

std::int32_t gShapeCandidateDecision(const TqFootprintRect& candidate, const std::vector<TqFootprintRect>& placed,
                                     int skipIndex, bool qUpper, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                                     std::int64_t spiderRadiusUm, bool qForced) {
    if (!qMoldIndexValid(candidate.moldIndex, molds)) return kShapeGateReject;
    const TqMold& mold = molds[static_cast<std::size_t>(candidate.moldIndex)];
    // Comes before the profile and skip index tests, so an unforced mold without a gate is
    // accepted even when no profile is installed. `qForced` sends such a mold through the full
    // check.
    if (!qForced && !qShapeCandidateGateRequired(mold)) return kShapeGateAccept;
    const TqLayoutRuleProfile* profile = gpShapeCandidateGateProfile;
    if (skipIndex < -1 || profile == nullptr) return kShapeGateReject;
    if (skipIndex >= 0 && static_cast<std::size_t>(skipIndex) >= placed.size()) return kShapeGateReject;
    const TqSearchDeadline* deadline = gpShapeCandidateGateDeadline;
    if (qSearchExpired(deadline)) return gDeadlineSkip();

    // The replaced rect must not count as a neighbour of its own replacement. The list is copied
    // only in that case, and later rects then move down by one, so indices into `base` may differ
    // from those into `placed`.
    std::vector<TqFootprintRect> withoutSkipped;
    if (skipIndex >= 0) {
        withoutSkipped = placed;
        withoutSkipped.erase(withoutSkipped.begin() + skipIndex);
    }
    const std::vector<TqFootprintRect>& base = skipIndex >= 0 ? withoutSkipped : placed;
    // True just for molds with neither asset id nor asset revision, standing at an unlicensed
    // angle that their analytic authority covers.
    const bool qFreeAngle = mold.geometryAssetId.empty() && mold.geometryAssetRevision.empty() &&
                            !zarncli::qTqMoldOrientationLicensed(mold, candidate.angleMilliDeg) &&
                            zarncli::qTqMoldHasAnalyticMilliDegreeAuthority(mold);
    TqShapePlacementState state = TqShapePlacementState::gBuild(base, qUpper, molds, arm, spiderRadiusUm, *profile,
                                                                qGeometrySearchDeadlineExpired, deadline, qFreeAngle);
    oAddToProfile(state.gBaseEvaluation());
    // Must precede the feasibility test: a base evaluation cut short proves nothing, and reading
    // it as infeasible would turn a timeout into a reject.
    if (state.gBaseEvaluation().qDeadlineExpired) return gDeadlineSkip();
    // Placed molds that already conflict let no candidate in beside them.
    if (!state.qBaseFeasible()) return kShapeGateReject;
    if (qSearchExpired(deadline)) return gDeadlineSkip();

    oCountProfile(&TqLayoutProfile::geometryCandidateCount);
    // The probe is taken only after the base has passed, so infeasible bases spend no budget. A
    // refused probe still counts as a candidate but not as a deadline skip. Without a ledger there
    // is no limit.
    if (gpShapeProbeLedger != nullptr && !qTakeShapeProbe(*gpShapeProbeLedger, candidate.angleMilliDeg)) {
        return kShapeGateUndecided;
    }
    TqGeometryEvaluation evaluation;
    evaluation.qProfiling = gpLayoutProfile != nullptr;
    const bool qFeasible = state.qCandidateFeasible(candidate, base, molds, evaluation);
    oAddToProfile(evaluation);
    // A deadline that passes during the check discards the verdict, whether feasible or not.
    if (evaluation.qDeadlineExpired || qSearchExpired(deadline)) return gDeadlineSkip();
    if (!qFeasible) return kShapeGateReject;
    oCountProfile(&TqLayoutProfile::geometryCandidateFeasibleCount);
    return kShapeGateAccept;
}

std::int32_t gExactSpiderBoundaryCandidateDecision(const TqFootprintRect& candidate, bool qUpper,
                                                   const std::vector<TqMold>& molds, const TqArmSpec& arm,
                                                   std::int64_t spiderRadiusUm) {
    if (!qMoldIndexValid(candidate.moldIndex, molds)) return kShapeGateReject;
    const TqLayoutRuleProfile* profile = gpShapeCandidateGateProfile;
    // Where no rule forbids overhang, or the mold has no usable asset, there is no boundary to
    // enforce and the candidate passes without an evaluation.
    if (profile == nullptr || profile->qAllowOverhangWithinEnvelope) return kShapeGateAccept;
    if (!zarncli::qTqMoldHasUsableGeometryAsset(molds[static_cast<std::size_t>(candidate.moldIndex)])) {
        return kShapeGateAccept;
    }
    const TqSearchDeadline* deadline = gpShapeCandidateGateDeadline;
    if (qSearchExpired(deadline)) return gDeadlineSkip();

    // Neighbours are left out on purpose, so a reject here speaks of the candidate's own position
    // and not of a conflict with another mold.
    TqLayoutResult alone;
    alone.spiderRadiusUm = spiderRadiusUm;
    alone.sphereRadiusUm = gSphereRadiusUm(arm, spiderRadiusUm);
    alone.centerGapUm = gCenterGapUm(arm);
    // Other arm types get 0, and a negative height is raised to 0: an offset arm with −500 gives
    // 0, one with 1200 keeps 1200.
    alone.offsetArmRiserHeightUm =
        arm.armType == TqArmType::OffsetArm ? std::max<std::int64_t>(arm.offsetArmRiserHeightUm, 0) : 0;
    (qUpper ? alone.upperPlacedRects : alone.lowerPlacedRects).push_back(candidate);
    const TqGeometryEvaluation evaluation = gEvaluateLayoutGeometry(
        alone, molds, arm, *profile, nullptr, qGeometrySearchDeadlineExpired, deadline, false, false);
    oAddToProfile(evaluation);
    if (evaluation.qDeadlineExpired || qSearchExpired(deadline)) return gDeadlineSkip();
    // Accepting needs both flags, so an evaluation that ended without running the custom check
    // rejects.
    return evaluation.qCustomEvaluated && evaluation.qCustomFeasible ? kShapeGateAccept : kShapeGateReject;
}

// Total and per-angle counts move together. With 2 probes left, three calls return true, true and
// false, adding 2 to `probes` and 1 to `budgetStops`.
bool qTakeShapeProbe(TqShapeProbeLedger& ledger, std::int32_t angleMilliDeg) {
    if (ledger.remainingProbes > 0) {
        --ledger.remainingProbes;
        ledger.probes = gWrappingSum(ledger.probes, 1);
        std::int32_t& count = ledger.probesByOrientation[angleMilliDeg];
        count = gWrappingSum(count, 1);
        return true;
    }
    ledger.budgetStops = gWrappingSum(ledger.budgetStops, 1);
    std::int32_t& count = ledger.budgetStopsByOrientation[angleMilliDeg];
    count = gWrappingSum(count, 1);
    return false;
}

// The cast cannot check its argument, so the pointer must really lead to a TqSearchDeadline. Work
// is counted before the test, so the poll that finds the deadline passed counts too.
bool qGeometrySearchDeadlineExpired(const void* deadline) {
    oCountLayoutWork(1);  // polled once per footprint and pair of a 3D check
    return qSearchExpired(static_cast<const TqSearchDeadline*>(deadline));
}

}  // namespace tqlayout
