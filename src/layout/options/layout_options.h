#pragma once
// The options of one layout solve: formed from the solver settings, raised to the search
// mode's floors before a search, named by their search mode, turned into the search deadline,
// and used to pick the language of every sentence the solver writes.
#include <cstdint>
#include <string>
#include <string_view>

#include "layout_state/solver_settings.h"

// Every field of the settings, the language flag included.
TqLayoutOptions gLayoutOptionsFromSettings(const TqSolverSettings& settings);

// The rule profile's mold-to-mold clearance as one constraint.
TqClearanceConstraint gMoldToMoldClearance(const TqLayoutRuleProfile& rules);

namespace tqlayout {

// The clearance a solve keeps between molds: the larger of minimum and target, at least 0.
std::int64_t gClearanceInForceUm(const TqLayoutRuleProfile& rules);

// A copy with the search mode's floors applied: balanced raises an unstated budget to 60 ms,
// the variants to 11 and switches VNS on; deep raises an unstated budget to 250 ms, the
// variants to 16 and switches VNS and the evolutionary decoder on; any other mode raises only
// the variants, to 6. Nothing is ever lowered.
TqLayoutOptions gOptionsWithSearchDefaults(const TqLayoutOptions& options);

// "balanced" for mode 1, "deep" for mode 2, "fast" for any other value.
std::wstring gSearchModeName(const TqLayoutOptions& options);

// The steady clock's current time in nanoseconds, the clock every deadline is read on.
std::int64_t gSteadyNowNs();

// The elementary steps one solve may take before it stops as at an expired deadline. Nothing
// else bounds the copies of a request, and the candidate grids and dual evaluations grow with
// their cube and beyond; realistic requests stay far below this (the benchmarks report their
// counts), while one pathological request cannot hold the engine for hours.
inline constexpr std::uint64_t kLayoutSearchWorkCapSteps = 2000000000;

// Armed unless the search is deterministic or its budget is below 1 ms; then it expires the
// budget after now. Either way it carries the work cap, counted from now.
TqSearchDeadline gSearchDeadline(const TqLayoutOptions& options);

// True once the work cap is reached or the steady clock reads at or after an armed deadline;
// never for null, nor for an unarmed deadline within its cap.
bool qSearchExpired(const TqSearchDeadline* deadline);
// The same test at a given steady-clock time.
bool qSearchExpiredAt(const TqSearchDeadline* deadline, std::int64_t nowNs);
// The steps this thread has counted since the deadline was made.
std::uint64_t gSearchWorkSteps(const TqSearchDeadline& deadline);

// The Chinese text when the options ask for Chinese, else the English one.
std::wstring gSolverTx(const TqLayoutOptions& options, std::wstring_view chinese, std::wstring_view english);

}  // namespace tqlayout
