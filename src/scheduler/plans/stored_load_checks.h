#pragma once
// The checks that every load of a reopened stored plan passes against the current problem
// before it may enter the candidate (its machine day, arm and cycle still run, its molds and
// product starts make sense, it keeps the sharing rules and the thermal window, the copies it
// names are its molds' own, each named once, and the molds have copies enough), and the pass
// that gives each load of the plan to them: the first failure refuses the plan, or, when molds
// may be taken off and no log line protects the load, takes the failing mold (or the whole
// load) off and checks what is left again.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "factory/mold.h"
#include "scheduler/plans/dispatched_positions.h"
#include "scheduler/problem/available_copy_counts.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/plans/stored_plan_records.h"
#include "scheduler/solve/schedule_records.h"

struct TzProblem;

// A failed check; moldId names the one mold it concerns, empty when it concerns the load.
struct TzStoredLoadRejection : TzStoredPlanRejection {
    std::wstring moldId;

    bool operator==(const TzStoredLoadRejection&) const = default;
};

// The first copy that a load's mold entries name wrongly, in entry and name order: one that is
// no copy of its entry's mold (qRepeated false), or one the load names a second time.
struct TzLoadCopyFault {
    std::wstring moldId;
    std::wstring instanceId;
    bool qRepeated = false;
};

// Entries whose mold the problem does not know are passed over: their mold is refused on its own.
std::optional<TzLoadCopyFault> gLoadCopyFault(const TqMoldManager& molds, const std::vector<TzMoldQty>& entries);

void oSetStoredLoadRejection(std::optional<TzStoredLoadRejection>& out, const TzStoredPlanLoadEntry& load,
                             std::wstring reasonCode, std::wstring message, std::wstring moldId);

// The ids of the problem's products and of their molds, for a pass over every load: a search of
// the products for every load grew with the loads times the products. It points into the problem.
struct TzStoredProductIndex {
    std::unordered_set<std::wstring_view> productIds;
    std::unordered_set<std::wstring_view> moldIds;
};
TzStoredProductIndex gStoredProductIndex(const TzProblem& problem);

// The first check the load fails, none when it passes; `qDuplicate` says whether an earlier
// load of the plan holds the same position. Counts kept over the pass spare counting the copies
// of each mold again, and indexes of the configurations and the products spare searching them
// for every load.
std::optional<TzStoredLoadRejection> gStoredLoadRejection(const TzProblem& problem, const TzStoredPlanLoadEntry& load,
                                                          bool qDuplicate, TzAvailableCopyCounts* counts = nullptr,
                                                          const TzMachineDayConfigIndex* configs = nullptr,
                                                          const TzStoredProductIndex* products = nullptr);

// The load pass over the sorted loads: appends the loads that pass (as left by take-offs, in
// order) to `accepted` and the removals to the result's takenOff. False when a load refuses the
// plan; the result is then refused. `heldCopies` is read only with `qTakeOff`. The loads move
// out of `sortedLoads` into `accepted`, which gets room for every one of them.
bool qPassStoredLoads(TzResult& result, std::vector<TzStoredPlanLoadEntry>& accepted, const TzProblem& problem,
                      std::vector<TzStoredPlanLoadEntry> sortedLoads,
                      const std::vector<TzProductionLogLine>& protection, const TzDispatchedCopies& heldCopies,
                      bool qTakeOff);
