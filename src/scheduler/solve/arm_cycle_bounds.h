#pragma once
// How many cycles each available arm of a machine day may run at most: the day's cycle slots,
// or the turns per arm that the day declares when the caller asks for them and they leave at
// least one slot free.
#include <cstdint>
#include <string>
#include <vector>

#include "scheduler/problem/process_records.h"

struct TzArmCycleBound {
    std::wstring armId;
    std::int32_t cycleLimit = 0;

    bool operator==(const TzArmCycleBound&) const = default;
};

// One bound per available arm, in arm order.
std::vector<TzArmCycleBound> gInitialArmCycleBounds(const TzMachineDayConfig& config, bool qUseDeclaredTurns);
