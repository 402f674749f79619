/*
 * Reads the thread's settings and search deadline for the packing engine, and turns a counter name
 * into the profile field it raises.
 */
#include "layout/packing/pack_thread_state.h"

#include "factory/layout_result.h"
#include "layout/options/layout_options.h"
#include "layout/options/layout_profile.h"
#include "layout_state/layout_thread_state.h"

namespace tqlayout {
namespace {

// Returns a pointer to member, so one adding routine serves each counter. A new enumerator needs
// its case here: a value that matches none gives null, and oCountPackInto then drops the count.
std::int32_t TqLayoutProfile::*gField(TqPackCounter counter) {
    switch (counter) {
        case TqPackCounter::rectFeasibleChecks: return &TqLayoutProfile::rectFeasibleChecks;
        case TqPackCounter::placedRectFeasibleChecks: return &TqLayoutProfile::placedRectFeasibleChecks;
        case TqPackCounter::envelopeRejects: return &TqLayoutProfile::envelopeRejects;
        case TqPackCounter::overlapChecks: return &TqLayoutProfile::overlapChecks;
        case TqPackCounter::overlapRejects: return &TqLayoutProfile::overlapRejects;
        case TqPackCounter::candidateSearchCalls: return &TqLayoutProfile::candidateSearchCalls;
        case TqPackCounter::candidateCount: return &TqLayoutProfile::candidateCount;
        case TqPackCounter::candidateFeasibleCount: return &TqLayoutProfile::candidateFeasibleCount;
    }
    return nullptr;
}

}  // namespace

std::int64_t gPackClearanceUm() { return gMoldToMoldClearanceUm(); }

bool qPackOverhangAllowed() { return gAllowOverhangWithinEnvelope; }

const TqLayoutRuleProfile* gPackGateRuleProfile() { return gpShapeCandidateGateProfile; }

bool qPackDeadlinePassed() {
    const TqSearchDeadline* deadline = gpShapeCandidateGateDeadline;
    // Short-circuiting leaves the clock unread unless a deadline is set and armed; reaching the
    // expiry time exactly counts as passed.
    return deadline != nullptr && deadline->qArmed && gSteadyNowNs() >= deadline->expiresAtNs;
}

void oCountPackInto(TqLayoutProfile& profile, TqPackCounter counter, std::int64_t n) {
    std::int32_t TqLayoutProfile::*field = gField(counter);
    if (field == nullptr) return;
    // n is narrowed to 32 bits before the wrapping sum.
    profile.*field = gWrappingSum(profile.*field, static_cast<std::int32_t>(n));
}

}  // namespace tqlayout
