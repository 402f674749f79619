#pragma once
// Seeding a solve from a stored candidate (a stored plan reopened against the problem and the
// production log): the machine days that dispatch lines protect stay as the floor has them,
// holding only the dispatched loads and the crew releases a dispatch names, and the solve plans
// around them. A machine day whose every available arm is dispatched in every cycle is not
// searched at all.
#include <set>
#include <string>
#include <utility>

#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"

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
