#pragma once
// Validation of the machine-day configurations: identity, counts, the working window against
// the next date's window, shift boundaries, the nominal cycle span, arms against the
// machine's topology, station availability and the resolved machine reference.
#include <cstdint>
#include <vector>

#include "scheduler/problem/problem.h"

// A cycle takes at least a minute, so a day holds at most this many cycle slots, whether the
// machine runs that day or not: everything built per slot stays bounded by it.
inline constexpr std::int32_t kMachineDayMaxCycleSlots = 1440;

// qBoundSlots false leaves a slot count above the bound unjudged (for callers that build nothing
// per slot).
bool qValidateMachineDays(const TzProblem& problem, std::vector<TzDiagnostic>& diagnostics, bool qBoundSlots = true);
