#pragma once
// The order in which a solve plans the machine days of its plan window: by date, then by how
// valuable a job the machine day can serve on an empty arm, then smaller machines first, then
// by position in the problem. A job's value counts how many copies of its mold fit an empty
// arm of the day; that fit count is asked of the layout bridge once per distinct question in a
// call, so machine days of one machine whose available arms are described alike share it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scheduler/problem/problem.h"
#include "scheduler/solve/solve_workers.h"

struct TzMachineDayOrderEntry {
    const TzMachineDayConfig* config = nullptr;  // not owned
    std::int32_t configIndex = 0;                // place in the problem's list, from 0
    std::int64_t priority = 0;                   // 0 for an unavailable machine day
    std::int64_t machineSizeUm = 0;              // 0 when no size is known
};

// True when a goes before b: the earlier date, the higher priority, a known size before an
// unknown one and a smaller before a larger, the lower index.
bool qMachineDayOrderBefore(const TzMachineDayOrderEntry& a, const TzMachineDayOrderEntry& b);

// The key of one fit question: the machine, every available arm with its geometry, and the
// job's product, the mold and the copy count. The date takes no part.
std::wstring gEmptyArmFitSignature(const TzMachineDayConfig& config, const TzJob& job, const std::wstring& moldId,
                                   std::int32_t count);

// The smallest positive of the number that leads the machine id (times 1000, saturating) and
// the largest stated diameter of each available arm with layout geometry; 0 when none.
std::int64_t gMachineSizeUm(const TzMachineDayConfig& config);

// One entry per configuration inside the plan window, in the problem's order, not yet sorted.
// The fit questions are answered on the team's threads, or on the calling thread without one.
std::vector<TzMachineDayOrderEntry> gMachineDayOrderEntries(const TzProblem& problem, TzSolveTeam* team = nullptr);

// The configurations inside the plan window in solve order; they point into the problem.
std::vector<std::reference_wrapper<const TzMachineDayConfig>> gMachineDaySolveOrder(const TzProblem& problem,
                                                                                    TzSolveTeam* team = nullptr);
