/*
 * Tells whether a mold, or the rects already placed, call for a shape gate, and answers the gate
 * itself with a refusal. The scan over placed rects applies the single-mold test to each and adds
 * a test on the rect's angle. The two decisions read none of their arguments.
 */
#include "layout/shape_gates.h"

#include "factory/mold_orientation.h"
#include "layout/orientation_proposals.h"
#include "layout/pack_thread_state.h"

namespace tqlayout {

bool qShapeCandidateGateRequired(const TqMold& mold) {
    return zarncli::qTqMoldHasUsableGeometryAsset(mold) && qTqMoldProposalUsesNonLegacyOrientationTable(mold);
}

bool qExactSpiderBoundaryCandidateGateRequired(const TqMold& mold) {
    const TqLayoutRuleProfile* profile = gPackGateRuleProfile();
    return profile != nullptr && !profile->qAllowOverhangWithinEnvelope && zarncli::qTqMoldHasUsableGeometryAsset(mold);
}

bool qPlacedRectsHaveShapeGate(const std::vector<TqFootprintRect>& placed, const std::vector<TqMold>& molds,
                               int skipIndex) {
    // Input that can't be resolved counts as needing the gate. With 3 rects, −1 to 2 are valid; −2
    // or 3 returns true at once.
    if (skipIndex < -1 || (skipIndex >= 0 && static_cast<std::size_t>(skipIndex) >= placed.size())) return true;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        if (static_cast<int>(i) == skipIndex) continue;
        const TqFootprintRect& rect = placed[i];
        if (rect.moldIndex < 0 || static_cast<std::size_t>(rect.moldIndex) >= molds.size()) return true;
        const TqMold& mold = molds[static_cast<std::size_t>(rect.moldIndex)];
        if (qShapeCandidateGateRequired(mold)) return true;
        // The angle matters even when the mold passed the test above: an unlicensed angle held on
        // analytic authority still needs the gate.
        if (!zarncli::qTqMoldOrientationLicensed(mold, rect.angleMilliDeg) &&
            zarncli::qTqMoldHasAnalyticMilliDegreeAuthority(mold)) {
            return true;
        }
    }
    return false;
}

std::int32_t gShapeCandidateDecision(const TqFootprintRect&, const std::vector<TqFootprintRect>&, int, bool,
                                     const std::vector<TqMold>&, const TqArmSpec&, std::int64_t, bool) {
    return kShapeGateReject;
}

std::int32_t gExactSpiderBoundaryCandidateDecision(const TqFootprintRect&, bool, const std::vector<TqMold>&,
                                                   const TqArmSpec&, std::int64_t) {
    return kShapeGateReject;
}

}  // namespace tqlayout
