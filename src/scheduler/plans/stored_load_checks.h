#pragma once
// The checks that every load of a reopened stored plan passes against the current problem
// before it may enter the candidate (its machine day, arm and cycle still run, its molds and
// product starts make sense, it keeps the sharing rules and the thermal window, and the molds
// have copies enough), and the pass that gives each load of the plan to them: the first failure
// refuses the plan, or, when molds may be taken off and no log line protects the load, takes
// the failing mold (or the whole load) off and checks what is left again.
#include <optional>
#include <string>
#include <vector>

#include "scheduler/plans/dispatched_positions.h"
#include "scheduler/plans/stored_plan_records.h"
#include "scheduler/solve/schedule_records.h"

struct TzProblem;

// A failed check; moldId names the one mold it concerns, empty when it concerns the load.
struct TzStoredLoadRejection : TzStoredPlanRejection {
    std::wstring moldId;

    bool operator==(const TzStoredLoadRejection&) const = default;
};

void oSetStoredLoadRejection(std::optional<TzStoredLoadRejection>& out, const TzStoredPlanLoadEntry& load,
                             std::wstring reasonCode, std::wstring message, std::wstring moldId);

// The first check the load fails, none when it passes; `qDuplicate` says whether an earlier
// load of the plan holds the same position.
std::optional<TzStoredLoadRejection> gStoredLoadRejection(const TzProblem& problem, const TzStoredPlanLoadEntry& load,
                                                          bool qDuplicate);

// The load pass over the sorted loads: appends the loads that pass (as left by take-offs, in
// order) to `accepted` and the removals to the result's takenOff. False when a load refuses the
// plan; the result is then refused. `heldCopies` is read only with `qTakeOff`.
bool qPassStoredLoads(TzResult& result, std::vector<TzStoredPlanLoadEntry>& accepted, const TzProblem& problem,
                      const std::vector<TzStoredPlanLoadEntry>& sortedLoads,
                      const std::vector<TzProductionLogLine>& protection, const TzDispatchedCopies& heldCopies,
                      bool qTakeOff);
