#pragma once
// Arm loads written as (mold id, copies) pairs in tests, without the copy instance ids.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "scheduler/solve/load_key.h"

inline std::vector<TzMoldQty> gMoldLoad(const std::vector<std::pair<std::wstring, std::int32_t>>& entries) {
    std::vector<TzMoldQty> load;
    for (const auto& [moldId, qty] : entries) load.push_back({moldId, qty, {}, false});
    return load;
}
