#pragma once
// One manual schedule edit as a planner states it: what to do (the operation), the target
// machine day, cycle and arm, and the molds with their copy counts that the arm should carry.
#include <cstdint>
#include <string>
#include <vector>

#include "scheduler/solve/load_key.h"

struct TzManualEdit {
    std::wstring operation;  // empty when none was named
    std::wstring date;       // YYYY-MM-DD
    std::wstring machineId;
    std::int32_t cycleIndex = 0;  // counted from 1
    std::wstring armId;
    std::vector<TzMoldQty> moldQtys;  // in stated order

    bool operator==(const TzManualEdit&) const = default;
};
