#include "scheduler/solve/arm_cycle_bounds.h"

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
    for (const TzMachineArm& arm : config.arms) {
        if (!arm.qAvailable) continue;
        TzArmCycleBound& bound = bounds.emplace_back();
        bound.armId = arm.armId;
        bound.cycleLimit = qDeclaredTurns ? config.declaredTurnsPerArm : config.cycleSlotCount;
        bound.cyclesBound = qDeclaredTurns ? TzCyclesBound::Cap : TzCyclesBound::Grid;
    }
    return bounds;
}
