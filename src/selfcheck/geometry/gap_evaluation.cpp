/*
 * Builds a two-cube layout with a chosen gap, runs the geometry evaluation on it, and supplies the
 * deadline callbacks that can cut that evaluation short. The callbacks keep their state in the
 * caller's context, so a count used up in one evaluation stays used up until the caller resets it.
 * A missing context throws std::logic_error, even where an unarmed probe would have answered
 * false.
 */
#include "selfcheck/geometry/gap_evaluation.h"

#include <cmath>
#include <stdexcept>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout/options/layout_options.h"
#include "selfcheck/geometry/asset_fixtures.h"

namespace zarncli {

namespace {

// The context a predicate writes. The caller created it non-const; the production callback form
// only hands it on as a constant pointer.
template <typename T>
T& gWritableContext(const void* context) {
    if (context == nullptr) throw std::logic_error("geometry deadline predicate called without its context");
    return *const_cast<T*>(static_cast<const T*>(context));
}

}  // namespace

TqLayoutResult gGeometryGapLayout(double gapMm) {
    TqLayoutResult result;
    result.feasible = true;
    result.resultCode = TqLayoutResultCode::Feasible;
    result.spiderRadiusUm = 5000000;
    result.sphereRadiusUm = 5000000;
    const TqFootprintRect first{.moldIndex = 0, .xUm = 0, .yUm = 0, .wUm = 100000, .hUm = 100000};
    TqFootprintRect second = first;
    second.moldIndex = 1;
    // The 100 added is the cube's own width: a gap of 50 gives x = 150000, and a gap of -20 gives
    // 80000, an overlap of 20 mm.
    second.xUm = std::llround((gapMm + 100) * 1000);  // ties away from zero
    result.upperPlacedRects = {first, second};
    return result;
}

TqGeometryEvaluation gGeometryGapEvaluation(double gapMm, const std::shared_ptr<TqGeometryAsset>& asset,
                                            TqLayoutRuleProfile profile, TqGeometryCancel deadline,
                                            const void* deadlineContext) {
    TqMold mold;
    mold.footprintXUm = 100000;
    mold.footprintZUm = 100000;
    mold.heightUm = 100000;
    // Bound before the mold is copied into the list, so both entries carry the same binding.
    oBindGeometryAssetFixture(mold, asset);
    const std::vector<TqMold> molds{mold, mold};
    TqArmSpec arm;
    // Twice the layout's radius of 5000000; change the two together.
    arm.rotationEnvelopeDiameterUm = 10000000;
    arm.spiderDiameterUm = 10000000;
    return gEvaluateLayoutGeometry(gGeometryGapLayout(gapMm), molds, arm, profile, nullptr, deadline, deadlineContext,
                                   false, false);
}

bool qAlwaysGeometryDeadlineExpired(const void*) { return true; }
bool qAlwaysGeometryDeadlineExpired(void*) { return true; }

// A count of 2 answers false, false, then true from there on.
bool qGeometryDeadlineAfterChecks(const void* context) {
    std::int32_t& remaining = gWritableContext<std::int32_t>(context);
    if (remaining <= 0) return true;
    --remaining;
    return false;
}
bool qGeometryDeadlineAfterChecks(void* context) {
    // The cast selects the const overload; without it the function would call itself without end.
    return qGeometryDeadlineAfterChecks(static_cast<const void*>(context));
}

bool qGeometryDeadlineInsideCandidatePredicate(const void* context) {
    TqCandidateDeadlineProbe& probe = gWritableContext<TqCandidateDeadlineProbe>(context);
    if (!probe.qArmed) return false;
    // Counted before the test, so the calls that answer true are included: with remaining 2, the
    // third armed call answers true and leaves calls at 3.
    ++probe.calls;
    if (probe.remaining <= 0) return true;
    --probe.remaining;
    return false;
}
bool qGeometryDeadlineInsideCandidatePredicate(void* context) {
    return qGeometryDeadlineInsideCandidatePredicate(static_cast<const void*>(context));
}

bool qGeometryExpiresExternalDeadline(const void* context) {
    TqExternalDeadlineProbe& probe = gWritableContext<TqExternalDeadlineProbe>(context);
    if (!probe.qArmed) return false;
    ++probe.calls;
    // The clock is read anew at each armed call, so the deadline is again 1000000 ns behind the
    // present.
    if (probe.deadline != nullptr) probe.deadline->expiresAtNs = tqlayout::gSteadyNowNs() - 1000000;
    return false;
}
bool qGeometryExpiresExternalDeadline(void* context) {
    return qGeometryExpiresExternalDeadline(static_cast<const void*>(context));
}

}  // namespace zarncli
