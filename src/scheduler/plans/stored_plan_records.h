#pragma once
// The records of a stored plan ("zarn.schedule.plan.v3"): the plan window, the arm loads with
// their molds and product starts, and the planned removals of physical mold copies. Dispatch
// and cycles lines of the production log carry the same load records.
#include <cstdint>
#include <string>
#include <vector>

#include "scheduler/solve/load_key.h"

struct TzProductStarts {
    std::wstring productId;
    std::wstring moldId;
    std::int64_t startsQty = 0;

    bool operator==(const TzProductStarts&) const = default;
};

// One arm load in one cycle of one machine day; cycleIndex counts from 1.
struct TzStoredPlanLoadEntry {
    std::wstring date;
    std::wstring machineId;
    std::wstring armId;
    std::int32_t cycleIndex = 0;
    std::vector<TzMoldQty> molds;
    std::vector<TzProductStarts> products;

    bool operator==(const TzStoredPlanLoadEntry&) const = default;
};

// A planned removal of one copy after the cycle afterCycle; 0 is before the shift.
struct TzCrewRelease {
    std::wstring date;
    std::wstring machineId;
    std::wstring carrierId;
    std::wstring moldInstanceId;
    std::int32_t afterCycle = 0;

    bool operator==(const TzCrewRelease&) const = default;
};

struct TzStoredPlan {
    std::wstring firstDate;
    std::wstring lastDate;
    std::vector<TzStoredPlanLoadEntry> loads;
    std::vector<TzCrewRelease> crewReleases;

    bool operator==(const TzStoredPlan&) const = default;
};
