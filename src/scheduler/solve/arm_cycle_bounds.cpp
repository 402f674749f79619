#include "scheduler/solve/arm_cycle_bounds.h"

#include <algorithm>

#include "scheduler/plans/copy_allocation_records.h"
#include "scheduler/solve/schedule_records.h"

namespace {

bool qArmLoadedInSlot(const TzCycleSlot& slot, const std::wstring& armId) {
    return std::any_of(slot.armLoads.begin(), slot.armLoads.end(),
                       [&](const TzArmLoad& load) { return load.armId == armId; });
}

bool qMovesCopyOfMold(const std::vector<TzMoldCopy>& copies, const std::wstring& moldId) {
    return std::any_of(copies.begin(), copies.end(), [&](const TzMoldCopy& copy) { return copy.moldId == moldId; });
}

// A shot of the slot's own cycle on this carrier that took a copy of the mold off or mounted one.
bool qArmMovedMoldInCycle(const TzCopyAllocation& allocation, const TzMachineDayConfig& config,
                          const std::wstring& armId, std::int32_t cycleIndex, const std::wstring& moldId) {
    const auto day = allocation.carrierDays.find({config.date, config.machineId, armId});
    if (day == allocation.carrierDays.end()) return false;
    for (const TzAllocatedShot& shot : day->second.shots) {
        if (!shot.sourceCycle || shot.sourceCycle->cycleIndex != cycleIndex) continue;
        if (qMovesCopyOfMold(shot.removed, moldId) || qMovesCopyOfMold(shot.added, moldId)) return true;
    }
    return false;
}

}  // namespace

std::wstring_view gCyclesBoundName(TzCyclesBound bound) {
    static constexpr std::wstring_view kNames[] = {L"window",     L"cap",      L"grid",
                                                   L"unresolved", L"exposure", L"lateCopy"};
    const auto value = static_cast<std::int32_t>(bound);
    if (value < 0 || value > 5) return L"grid";
    return kNames[value];
}

std::wstring_view gBoundReadingStateName(TzBoundReadingState state) {
    switch (state) {
        case TzBoundReadingState::Applied: return L"applied";
        case TzBoundReadingState::Unsupported: return L"unsupported";
        case TzBoundReadingState::Stopped: return L"stopped";
        default: return L"none";
    }
}

std::vector<TzArmCycleBound> gInitialArmCycleBounds(const TzMachineDayConfig& config, bool qUseDeclaredTurns) {
    // Declared turns count only when they are fewer than the slots: a day that declares as many
    // turns as it has slots (or none) runs every slot.
    const bool qDeclaredTurns =
        qUseDeclaredTurns && config.declaredTurnsPerArm >= 1 && config.declaredTurnsPerArm < config.cycleSlotCount;
    std::vector<TzArmCycleBound> bounds;
    // A bound is a large record that every machine day of a candidate holds one of per arm.
    bounds.reserve(static_cast<std::size_t>(
        std::count_if(config.arms.begin(), config.arms.end(), [](const TzMachineArm& arm) { return arm.qAvailable; })));
    for (const TzMachineArm& arm : config.arms) {
        if (!arm.qAvailable) continue;
        TzArmCycleBound& bound = bounds.emplace_back();
        bound.armId = arm.armId;
        bound.cycleLimit = qDeclaredTurns ? config.declaredTurnsPerArm : config.cycleSlotCount;
        bound.cyclesBound = qDeclaredTurns ? TzCyclesBound::Cap : TzCyclesBound::Grid;
    }
    return bounds;
}

std::wstring gEarlierDayRefusedArm(const TzMachineDayConfig& config, const TzCopyAllocation& allocation,
                                   const TzCycleSlot& slot, const std::wstring& moldId) {
    for (const TzMachineArm& arm : config.arms) {
        if (qArmLoadedInSlot(slot, arm.armId) &&
            qArmMovedMoldInCycle(allocation, config, arm.armId, slot.cycleIndex, moldId))
            return arm.armId;
    }
    // No arm moved a copy of the mold: the cycle as a whole is refused through its first arm.
    for (const TzMachineArm& arm : config.arms)
        if (qArmLoadedInSlot(slot, arm.armId)) return arm.armId;
    return {};
}
