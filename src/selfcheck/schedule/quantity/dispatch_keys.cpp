/*
 * Flattens machine days or a stored plan into sorted maps, so that two schedules can be compared
 * with a single map equality in which the order of loads does not count. Each key spells out the
 * place and the kind of entry, and the value is its quantity or, for a removal, its cycle.
 */
#include "selfcheck/schedule/quantity/dispatch_keys.h"

#include "scheduler/plans/log_facts.h"

namespace zarncli {

// An empty range, or one without the fixed day, gives an empty map. Two empty maps are equal, so a
// caller must check separately that there was something to compare.
std::map<std::wstring, std::int32_t> gDispatchDayLineKeys(std::vector<TzMachineDay>::const_iterator first,
                                                          std::vector<TzMachineDay>::const_iterator last) {
    std::map<std::wstring, std::int32_t> keys;
    for (; first != last; ++first) {
        if (first->date != L"2026-06-25" || first->machineId != L"2600A") continue;
        for (const TzCycleSlot& slot : first->cycleSlots) {
            for (const TzArmLoad& load : slot.armLoads) {
                const std::wstring prefix = load.armId + L"|" + std::to_wstring(slot.cycleIndex) + L"|";
                for (const TzMoldQty& mold : load.moldQtys) keys[prefix + L"mold|" + mold.moldId] = mold.qty;
                for (const TzLoadService& service : load.services) {
                    keys[prefix + L"job|" + service.ownerId] = static_cast<std::int32_t>(service.goodQty);
                }
            }
        }
    }
    return keys;
}

std::map<std::wstring, std::int32_t> gDispatchDayLineKeys(const std::vector<TzMachineDay>& machineDays) {
    return gDispatchDayLineKeys(machineDays.begin(), machineDays.end());
}

std::map<std::wstring, std::int32_t> gStoredPlanKeys(const TzStoredPlan& plan) {
    std::map<std::wstring, std::int32_t> keys;
    for (const TzStoredPlanLoadEntry& load : plan.loads) {
        const std::wstring base =
            load.date + L"|" + load.machineId + L"|" + load.armId + L"|" + std::to_wstring(load.cycleIndex);
        for (const TzMoldQty& mold : load.molds) keys[base + L"|mold|" + mold.moldId] = mold.qty;
        for (const TzProductStarts& starts : load.products) {
            keys[base + L"|product|" + starts.productId] = static_cast<std::int32_t>(starts.startsQty);
        }
    }
    // The prefix keeps removals apart from load keys, which begin with a date.
    for (const TzCrewRelease& release : plan.crewReleases)
        keys[L"removal|" + gCrewReleaseKey(release)] = release.afterCycle;
    return keys;
}

}  // namespace zarncli
