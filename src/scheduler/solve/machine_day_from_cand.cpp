/*
 * Machine days are filled field by field here, from a candidate together with its configuration or
 * from the configuration alone, and each call returns a new record that the caller owns.
 */
#include "scheduler/solve/machine_day_from_cand.h"

TzMachineDay gMachineDayFromCand(const TzMachineDayConfig& config, const TzMachineDayCand& cand) {
    TzMachineDay day;
    day.machineDayId = cand.candId;
    day.date = cand.date;
    day.machineId = cand.machineId;
    day.cycleSlotCount = config.cycleSlotCount;
    day.armCycleBounds = cand.armCycleBounds;
    day.boundReading = cand.boundReading;
    day.crewReleases = cand.crewReleases;
    for (const TzMachineArm& arm : config.arms) {
        if (!arm.qAvailable) continue;
        // An arm without a bound runs over the whole day; otherwise the first bound with its id
        // decides. With 12 cycle slots and a limit of 8, its range is cycles 1 to 8. Unavailable
        // arms get no range.
        std::int32_t count = day.cycleSlotCount;
        for (const TzArmCycleBound& bound : day.armCycleBounds) {
            if (bound.armId != arm.armId) continue;
            count = bound.cycleLimit;
            break;
        }
        day.activeArmRanges.push_back({arm.armRef, {{config.date, 1}, count}});
    }
    day.cycleSlots = cand.cycleSlots;
    return day;
}

TzMachineDay gConfiguredMachineDay(const TzMachineDayConfig& config, std::wstring_view suffix) {
    TzMachineDay day;
    day.machineDayId = config.date + L"|" + config.machineId;
    day.machineDayId += suffix;
    day.date = config.date;
    day.machineId = config.machineId;
    day.qOpen = config.qAvailable;
    day.cycleSlotCount = config.cycleSlotCount;
    day.armCycleBounds = gInitialArmCycleBounds(config, false);
    return day;
}
