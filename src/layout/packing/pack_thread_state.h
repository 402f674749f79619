#pragma once
// The per-solve values the packing engine reads on the calling thread (clearance in force,
// overhang switch, gate rule profile, the running search's deadline) and the layout profile
// counters it raises, behind a few small functions so that the engine's inner loops read them
// one way.
#include <cstdint>

#include "layout_state/layout_thread_state.h"
#include "layout_state/solver_settings.h"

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
// True once the armed deadline of the running core run or refinement (the one the shape gates
// hold) has passed. Only the clock is read, never the work cap: the cap keeps the polls it
// has, so a solve without a deadline stops exactly where it always did.
bool qPackDeadlinePassed();
// True when a layout profile is installed, so that the counters below are seen.
inline bool qPackCounting() { return gpLayoutProfile != nullptr; }
// Adds n to a counter of the profile, wrapping as the profile's plain counters do.
void oCountPackInto(TqLayoutProfile& profile, TqPackCounter counter, std::int64_t n);
// Adds n to a counter of the installed layout profile; nothing without a profile. Inline: the
// packing loops call it millions of times in a solve, nearly always with no profile installed,
// and a call for each costs a few per cent of the solve.
inline void oCountPack(TqPackCounter counter, std::int64_t n = 1) {
    if (TqLayoutProfile* const profile = gpLayoutProfile; profile != nullptr) oCountPackInto(*profile, counter, n);
}

}  // namespace tqlayout
