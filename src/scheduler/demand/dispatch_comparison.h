#pragma once
// Whether a schedule still keeps the promises of the plan last handed to the floor: which
// owners are now worse off than the last dispatch line said (more unmet or late required
// pieces, or more late piece-days), whether that is urgent, and which products head for a
// surplus together with one planned cycle that could be dropped without harming any owner.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scheduler/demand/quantity_records.h"
#include "scheduler/problem/production_log_records.h"
#include "scheduler/solve/schedule_candidates.h"

struct TzProblem;

struct TzWorseOwner {
    TzDispatchOwner now;
    TzDispatchOwner reference;  // zeros when the dispatch line does not list the owner
    std::wstring productId;
    std::int32_t demandKind = 0;  // 0 order, 1 stock
    std::wstring dueDate;
    std::int64_t missingGoodQty = 0;
    bool urgent = false;

    bool operator==(const TzWorseOwner&) const = default;
};

struct TzSurplusEntry {
    std::wstring productId;
    std::int64_t surplusGoodQty = 0;
    std::optional<TzPlannedStart> cycle;  // a start that can be dropped, when there is one

    bool operator==(const TzSurplusEntry&) const = default;
};

struct TzDispatchedPlanTest {
    std::wstring referenceLineId;
    bool newPlanCalledFor = false;
    bool urgent = false;
    std::vector<TzWorseOwner> worseOwners;
    std::vector<TzSurplusEntry> surplus;

    bool operator==(const TzDispatchedPlanTest&) const = default;
};

// Absent when no dispatch line is in force; the last one in the log is the reference.
std::optional<TzDispatchedPlanTest> gDispatchedPlanTest(const TzProblem& problem,
                                                        const TzFactoryScheduleCand& candidate);
