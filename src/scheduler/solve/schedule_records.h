#pragma once
// The schedule records of the solve core that the demand model reads: one machine on one date
// with its cycle slots, and each slot's arm loads with their molds, product starts and the
// services that say which owner each load's good pieces serve.
#include <cstdint>
#include <string>
#include <vector>

#include "scheduler/plans/stored_plan_records.h"
#include "scheduler/solve/load_key.h"

// Good pieces of one load that go to one owner.
struct TzLoadService {
    std::wstring ownerId;
    std::wstring productId;
    std::wstring moldId;
    std::int64_t goodQty = 0;

    bool operator==(const TzLoadService&) const = default;
};

struct TzArmLoad {
    std::wstring armId;
    std::vector<TzMoldQty> moldQtys;
    std::vector<TzLoadService> services;
    std::vector<TzProductStarts> productStarts;

    bool operator==(const TzArmLoad&) const = default;
};

// cycleIndex counts from 0.
struct TzCycleSlot {
    std::int32_t cycleIndex = 0;
    std::vector<TzArmLoad> armLoads;

    bool operator==(const TzCycleSlot&) const = default;
};

struct TzMachineDay {
    std::wstring date;
    std::wstring machineId;
    std::vector<TzCycleSlot> cycleSlots;

    bool operator==(const TzMachineDay&) const = default;
};
