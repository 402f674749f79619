#pragma once
// One job during a solve: the job, its mold, the copies of that mold the problem holds and the
// good pieces still to plan. The state does not own the job or the mold; the problem outlives
// every state made from it.
#include <cstdint>

#include "factory/mold.h"
#include "scheduler/problem/demand_records.h"

struct TzJobState {
    const TzJob* job = nullptr;
    const TqMold* mold = nullptr;  // null only for a mold id the problem lacks
    std::int32_t availableMoldCount = 0;
    std::int32_t remainingGoodQty = 0;
};
