#pragma once
// Seeding a solve from a stored candidate (a stored plan reopened against the problem and the
// production log): the machine days that dispatch lines protect stay as the floor has them,
// holding only the dispatched loads and the crew releases a dispatch names, and the solve plans
// around them. A machine day whose every available arm is dispatched in every cycle is not
// searched at all.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "scheduler/problem/diagnostics.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/timing/timeline_dates.h"

// (date, machine id).
using TzMachineDayKey = std::pair<std::wstring, std::wstring>;

// The seed candidate is empty but for the stored candidate's stored loads, past protected
// positions and dispatch lines, its machine days (the seeded ones, in dispatch-line order) and
// the layout records of the seeded loads; it goes to every machine-day search and into every
// result candidate.
struct TzSolveSeed {
    TzFactoryScheduleCand seedCand;
    std::set<TzMachineDayKey> dispatchedMachineDays;
    std::set<TzMachineDayKey> fullyDispatchedMachineDays;
};

// Without a stored candidate: an empty seed candidate and empty sets. A dispatch line whose
// machine day the problem does not configure is passed over.
TzSolveSeed gSolveSeed(const TzProblem& problem, const TzFactoryScheduleCand* storedCand);

// The first removal after a cycle of a seeded machine day whose copy the day leaves off the arm
// by then, as a diagnostic naming the dispatch line; none when every removal is sound. The
// solve keeps only the dispatched loads and plans every other cycle anew, so it can keep a copy
// on its arm up to the removal (an idle arm keeps its plate) but cannot put one there: the
// arm's last dispatched load up to the removal's cycle must hold the copy, or, without one, the
// arm must open its day with the copy on a date that the solve's own plans do not reach, the
// first one the walk from `carry` (the solve's first carry) prepares.
std::optional<TzDiagnostic> gUnsupportedDispatchRemoval(const TzProblem& problem, const TzSolveSeed& seed,
                                                        const TzTimelineCarry& carry);
inline constexpr std::wstring_view kUnsupportedDispatchRemovalCode = L"DISPATCH_REMOVAL_UNSUPPORTED";
