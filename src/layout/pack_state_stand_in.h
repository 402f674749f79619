#pragma once
// The per-solve values the packing engine reads on the calling thread (clearance in force,
// overhang switch, gate rule profile) and the profile counters it raises, behind a few
// small functions so that the engine's files do not depend on how the solver stores them.
#include <cstdint>
#include <string_view>

#include "layout_state/solver_settings.h"

namespace zarncli {
struct TqImportedAngleAuthorityRegistry;
}  // namespace zarncli

namespace tqlayout {

// Counters of the layout profile that the packing engine raises.
enum class TqPackCounter : std::int32_t {
    rectFeasibleChecks,
    placedRectFeasibleChecks,
    envelopeRejects,
    overlapChecks,
    overlapRejects,
    candidateSearchCalls,
    candidateCount,
    candidateFeasibleCount,
};

// The minimum mold-to-mold clearance in force, micrometres, never negative.
std::int64_t gPackClearanceUm();
bool qPackOverhangAllowed();
// The rule profile under which the shape gates judge; null when no gate is installed.
const TqLayoutRuleProfile* gPackGateRuleProfile();
// The orientation proposal policy in force, as the engine reads it. The texts view the
// installed policy, which outlives the call that reads them.
struct TqProposalPolicyView {
    std::uint32_t kind = 0;
    std::int32_t headingMilliDeg = 0;
    std::int32_t baseMilliDeg = 0;
    std::uint32_t radialCount = 0;
    std::string_view assetId;
    zarncli::TqImportedAngleAuthorityRegistry* pImportedAngles = nullptr;
    std::int32_t radialStepMilliDeg = 0;
};

// False when no policy is installed on the thread.
bool qPackProposalPolicy(TqProposalPolicyView& out);

// Adds n to a counter of the installed layout profile; nothing without one.
void oCountPack(TqPackCounter counter, std::int64_t n = 1);

// Until the solver's per-thread state lands the engine keeps its own copies, set by tests.
extern thread_local std::int64_t gPackStandInClearanceUm;
extern thread_local bool gPackStandInOverhang;
extern thread_local const TqLayoutRuleProfile* gpPackStandInGateProfile;
extern thread_local const TqProposalPolicyView* gpPackStandInPolicy;

}  // namespace tqlayout
