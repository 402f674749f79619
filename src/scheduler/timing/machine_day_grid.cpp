/*
 * Works out the length of one grid cycle from what a machine day declares.
 */
#include "scheduler/timing/machine_day_grid.h"

// A 960-minute window with 7 turns gives 137; the remainder is dropped.
std::int64_t gMachineDayGridPitch(const TzMachineDayConfig& config, std::int64_t windowStart, std::int64_t windowEnd) {
    if (config.nominalCycleMinutes > 0) return config.nominalCycleMinutes;
    const std::int64_t count = config.declaredTurnsPerArm >= 1 ? config.declaredTurnsPerArm : config.cycleSlotCount;
    if (count < 1) return 0;
    const std::int64_t pitch = (windowEnd - windowStart) / count;
    return pitch < 1 ? 1 : pitch;
}
