#pragma once
// The grid of a machine day: where nothing better is known, its cycles lie back to back from
// the start of the working window, each one grid pitch long. Every consumer of that grid asks
// for the pitch here, so that all of them place the same cycle at the same minute.
#include <cstdint>

#include "scheduler/problem/process_records.h"

// The nominal cycle minutes when declared; otherwise the window divided by the declared turns
// per arm (or by the slot count when no turns are declared), at least 1; 0 when there is
// nothing to divide by.
std::int64_t gMachineDayGridPitch(const TzMachineDayConfig& config, std::int64_t windowStart, std::int64_t windowEnd);
