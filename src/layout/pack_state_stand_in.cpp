/*
 * Answers the packing engine's questions about the current solve from per-thread values. The
 * clearance, overhang switch and gate profile come from this module's own variables, while the
 * proposal policy falls back to the solver's installed one.
 */
#include "layout/pack_state_stand_in.h"

#include <algorithm>

#include "layout_state/layout_thread_state.h"

namespace tqlayout {

thread_local std::int64_t gPackStandInClearanceUm = 0;
thread_local bool gPackStandInOverhang = false;
thread_local const TqLayoutRuleProfile* gpPackStandInGateProfile = nullptr;
thread_local const TqProposalPolicyView* gpPackStandInPolicy = nullptr;

std::int64_t gPackClearanceUm() { return std::max<std::int64_t>(gPackStandInClearanceUm, 0); }

bool qPackOverhangAllowed() { return gPackStandInOverhang; }

const TqLayoutRuleProfile* gPackGateRuleProfile() { return gpPackStandInGateProfile; }

// The engine's own policy wins over the solver's. When neither is set, out is left untouched, so
// the result must be tested before out is read.
bool qPackProposalPolicy(TqProposalPolicyView& out) {
    if (gpPackStandInPolicy != nullptr) {
        out = *gpPackStandInPolicy;
        return true;
    }
    const TqShapeProposalPolicy* policy = gpShapeProposalPolicy;
    if (policy == nullptr) return false;
    // Resetting first gives the heading, base and radial fields, which are not filled below, their
    // zero defaults.
    out = TqProposalPolicyView{};
    out.kind = static_cast<std::uint32_t>(policy->kind);
    out.assetId = policy->geometryAssetId;
    out.pImportedAngles = policy->importedAngleRegistry;
    return true;
}

void oCountPack(TqPackCounter, std::int64_t) {}

}  // namespace tqlayout
