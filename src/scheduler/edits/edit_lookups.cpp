/*
 * Linear searches over a schedule's days, cycle slots and loads, where the first match wins. The
 * pointers they answer lead into the caller's data and hold only while it is not changed; null
 * means no match.
 */
#include "scheduler/edits/edit_lookups.h"

const TzMachineDay* gFindEditMachineDay(const std::vector<TzMachineDay>& machineDays, const std::wstring& date,
                                        const std::wstring& machineId) {
    for (const TzMachineDay& day : machineDays)
        if (day.date == date && day.machineId == machineId) return &day;
    return nullptr;
}

std::int32_t gMachineDayArmLimit(const TzMachineDay& day, const std::wstring& armId) {
    for (const TzArmCycleBound& bound : day.armCycleBounds)
        if (bound.armId == armId) return bound.cycleLimit;
    // An arm without a bound of its own may use every slot of the day.
    return day.cycleSlotCount;
}

const TzArmLoad* gFindEditArmLoad(const TzMachineDay& day, std::int64_t cycleIndex, const std::wstring& armId) {
    for (const TzCycleSlot& slot : day.cycleSlots) {
        if (slot.cycleIndex != cycleIndex) continue;
        for (const TzArmLoad& load : slot.armLoads)
            if (load.armId == armId) return &load;
        // The first slot with this index decides, even when it has no load for the arm.
        return nullptr;
    }
    return nullptr;
}

std::int64_t gLoadMoldCopies(const TzArmLoad& load, const std::wstring& moldId) {
    std::int64_t copies = 0;
    // A mold may have several entries: quantities of 1 and 2 give 3, and no entry gives 0.
    for (const TzMoldQty& entry : load.moldQtys)
        if (entry.moldId == moldId) copies += entry.qty;
    return copies;
}
