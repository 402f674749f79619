#include "scheduler/solve/arm_cycle_bounds.h"

std::vector<TzArmCycleBound> gInitialArmCycleBounds(const TzMachineDayConfig& config, bool qUseDeclaredTurns) {
    // Declared turns count only when they are fewer than the slots: a day that declares as many
    // turns as it has slots (or none) runs every slot.
    const bool qDeclaredTurns =
        qUseDeclaredTurns && config.declaredTurnsPerArm >= 1 && config.declaredTurnsPerArm < config.cycleSlotCount;
    const std::int32_t cycleLimit = qDeclaredTurns ? config.declaredTurnsPerArm : config.cycleSlotCount;
    std::vector<TzArmCycleBound> bounds;
    for (const TzMachineArm& arm : config.arms) {
        if (arm.qAvailable) bounds.push_back({arm.armId, cycleLimit});
    }
    return bounds;
}
