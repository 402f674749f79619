#pragma once
// Per-thread state of the layout solver: the values of the running solve that small functions
// deep in the packing engine and the geometry code read instead of taking them as arguments
// (the profile to count into, the clearance and overhang rule in force, the probe ledger, gate
// rule profile and gate deadline of the shape gates, the orientation proposal policy) and the
// count of allocation failures met while solving. Every variable starts zeroed on each thread;
// the solver's installers set them for a stage and put the previous values back on every exit.
// No pointer owns what it designates: the installer keeps the object alive while installed.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "layout_state/shape_probe_ledger.h"
#include "layout_state/solver_settings.h"

struct TqLayoutProfile;  // kept with the layout result, which sits above

namespace zarncli {
struct TqImportedAngleAuthorityRegistry;  // kept by the geometry library, which sits above
}  // namespace zarncli

namespace tqlayout {

// The orientation proposal kinds; a policy's kind holds one of these values, and any other
// value behaves as AllPermitted.
enum class TqShapeProposalKind : std::uint32_t {
    AllPermitted = 0,
    LegacyPair = 1,
    QuarterTurns = 2,
    ThirtyDegreeTable = 3,
    FifteenDegreeOffsets = 4,
    PreferredHeading = 5,
    ExpansionBase = 6,
    ExactRadialFan = 7,
    ImportedRadialFan = 8,
};

// What a solver stage proposes orientations under. A plain value owned by whoever installs it.
struct TqShapeProposalPolicy {
    std::uint32_t kind = 0;  // a TqShapeProposalKind value
    std::int32_t headingMilliDeg = 0;
    // Expansion base: the grid angle whose orientations are proposed; imported fan: its base.
    std::int32_t baseMilliDeg = 0;
    std::uint32_t radialCount = 0;  // a fan needs 3 to 12 angles
    std::string assetId;            // the asset a radial fan is confined to; empty: no fan
    // Where an imported fan's angles were prepared before the search; may be null.
    zarncli::TqImportedAngleAuthorityRegistry* pImportedAngles = nullptr;
    // The fan's step; 0 or less means 360000 divided by radialCount.
    std::int32_t radialStepMilliDeg = 0;
};

// True when the policy's kind is exactly `kind`.
inline bool qShapeProposalKindIs(const TqShapeProposalPolicy& policy, TqShapeProposalKind kind) {
    return policy.kind == static_cast<std::uint32_t>(kind);
}

// Where the running solve counts; null when nothing is counted.
extern thread_local TqLayoutProfile* gpLayoutProfile;
// The mold-to-mold clearance in force, micrometres; read it through gMoldToMoldClearanceUm.
extern thread_local std::int64_t gMinimumMoldToMoldClearanceUm;
// The rule profile's overhang switch in force.
extern thread_local bool gAllowOverhangWithinEnvelope;
// The probe budget of the running shape-aware stage; null: probes are not limited.
extern thread_local TqShapeProbeLedger* gpShapeProbeLedger;
// The rule profile the shape gates judge under; null: no gate is installed.
extern thread_local const TqLayoutRuleProfile* gpShapeCandidateGateProfile;
// The deadline of the shape gates; null: no deadline.
extern thread_local const TqSearchDeadline* gpShapeCandidateGateDeadline;
// The orientation proposal policy of the running stage; null: the default proposals.
extern thread_local const TqShapeProposalPolicy* gpShapeProposalPolicy;

// Elementary steps of layout search counted on this thread: overlap tests, scored candidates,
// rect pairs of dual balance evaluations, polls of 3D checks, and the copies that the passes
// over a request's copies visit and sort. Only grows, like the allocation-failure count, and is
// never restored; the difference over one solve is the work that solve used, and a search
// deadline's work cap is measured from the count at its start.
extern thread_local std::uint64_t gLayoutWorkStepCount;

inline void oCountLayoutWork(std::uint64_t steps) { gLayoutWorkStepCount += steps; }

// A pass that visits n copies after sorting them: one step per copy and per level of the sort.
inline void oCountSortedPassWork(std::size_t n) {
    oCountLayoutWork(static_cast<std::uint64_t>(n) * (1 + static_cast<std::uint64_t>(std::bit_width(n))));
}

// True once the deadline carries a work cap and this thread has counted that many steps since
// the deadline was made; never for null.
inline bool qSearchWorkCapReached(const TqSearchDeadline* deadline) {
    return deadline != nullptr && deadline->workCapSteps > 0 &&
           gLayoutWorkStepCount - deadline->workStartSteps >= deadline->workCapSteps;
}

// Counts the steps, then answers whether the running core run or refinement (whose deadline
// the gates hold) has reached its work cap. Loops that never test the clock stop on this.
inline bool qCountLayoutWorkToCap(std::uint64_t steps) {
    oCountLayoutWork(steps);
    return qSearchWorkCapReached(gpShapeCandidateGateDeadline);
}

// The calling thread's clearance in force, 0 when a negative one was set. The feasibility tests
// of the packing engine take the clearance from here.
std::int64_t gMoldToMoldClearanceUm();

// True when any of the seven variables above differs from its thread-start value: a pointer
// set, a clearance other than 0 or the overhang switch on. A question asked then depends on
// more than itself, so the layout memo neither answers nor stores it.
bool qLayoutThreadStateInstalled();

}  // namespace tqlayout

// Memory or length failures that layout or geometry work on this thread caught and turned into
// a conservative answer. Starts at 0 on every thread, only grows and is never restored; the
// layout memo refuses to store an answer computed while it grew.
extern thread_local std::uint64_t gLayoutAllocationFailureCount;
