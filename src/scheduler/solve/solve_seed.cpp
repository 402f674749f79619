#include "scheduler/solve/solve_seed.h"

#include <algorithm>
#include <vector>

#include "scheduler/plans/dispatch_protection.h"
#include "scheduler/plans/log_facts.h"
#include "scheduler/solve/machine_day_from_cand.h"

namespace {

bool qSeedPositionDispatched(const TzFactoryScheduleCand& stored, const TzMachineDay& day, const std::wstring& armId,
                 std::int32_t cycleIndex) {
    return gLogLineAtPosition(stored.dispatchLines, day.date, day.machineId, armId, cycleIndex) != nullptr;
}

// A day without available arms or without cycle slots counts as fully dispatched.
bool qFullyDispatched(const TzFactoryScheduleCand& stored, const TzMachineDayConfig& config) {
    for (const TzMachineArm& arm : config.arms) {
        if (!arm.qAvailable) continue;
        for (std::int32_t c = 1; c <= config.cycleSlotCount; ++c)
            if (gLogLineAtPosition(stored.dispatchLines, config.date, config.machineId, arm.armId, c) == nullptr)
                return false;
    }
    return true;
}

TzMachineDay gStoredMachineDay(const TzFactoryScheduleCand& stored, const TzMachineDayConfig& config,
                               const TzProductionLogLine& line) {
    for (const TzMachineDay& day : stored.machineDays)
        if (day.date == line.date && day.machineId == line.machineId) return day;
    return gConfiguredMachineDay(config, L"|stored");
}

// The candidate's releases on the line's machine day that a mold removal of some dispatch names.
std::vector<TzCrewRelease> gDispatchedReleases(const TzFactoryScheduleCand& stored, const TzProductionLogLine& line) {
    std::set<std::wstring> removalKeys;
    for (const TzProductionLogLine& dispatch : stored.dispatchLines)
        for (const TzDispatchMoldRemoval& removal : dispatch.moldRemovals) removalKeys.insert(gCrewReleaseKey(removal));
    std::vector<TzCrewRelease> releases;
    for (const TzCrewRelease& release : stored.crewReleases)
        if (release.date == line.date && release.machineId == line.machineId &&
            removalKeys.contains(gCrewReleaseKey(release)))
            releases.push_back(release);
    return releases;
}

bool qSeededLoadHasLayout(const std::vector<TzMachineDay>& seeded, const TzArmCycleLayout& layout) {
    for (const TzMachineDay& day : seeded) {
        if (day.date != layout.date) continue;
        for (const TzCycleSlot& slot : day.cycleSlots) {
            if (slot.cycleIndex != layout.cycleIndex) continue;
            if (std::any_of(slot.armLoads.begin(), slot.armLoads.end(),
                            [&](const TzArmLoad& load) { return load.arm == layout.arm; }))
                return true;
        }
    }
    return false;
}

}  // namespace

TzSolveSeed gSolveSeed(const TzProblem& problem, const TzFactoryScheduleCand* storedCand) {
    TzSolveSeed seed;
    if (storedCand == nullptr) return seed;
    const TzFactoryScheduleCand& stored = *storedCand;
    TzFactoryScheduleCand& cand = seed.seedCand;
    cand.storedLoads = stored.storedLoads;
    cand.pastProtectedPositions = stored.pastProtectedPositions;
    cand.dispatchLines = stored.dispatchLines;
    for (const TzProductionLogLine& line : stored.dispatchLines) {
        const TzMachineDayKey key{line.date, line.machineId};
        if (seed.dispatchedMachineDays.contains(key)) continue;
        // A dispatch of a machine day the problem does not configure has nothing to seed.
        const TzMachineDayConfig* config = gMachineDayConfig(problem, line.date, line.machineId);
        if (config == nullptr) continue;
        seed.dispatchedMachineDays.insert(key);
        TzMachineDay day = gStoredMachineDay(stored, *config, line);
        day.crewReleases = gDispatchedReleases(stored, line);
        for (TzCycleSlot& slot : day.cycleSlots)
            std::erase_if(slot.armLoads,
                          [&](const TzArmLoad& load) { return !qSeedPositionDispatched(stored, day, load.armId, slot.cycleIndex); });
        if (qFullyDispatched(stored, *config)) seed.fullyDispatchedMachineDays.insert({config->date, config->machineId});
        cand.machineDays.push_back(std::move(day));
    }
    if (stored.dispatchLines.empty()) return seed;
    for (const TzArmCycleLayout& layout : stored.armCycleLayouts)
        if (qSeededLoadHasLayout(cand.machineDays, layout)) cand.armCycleLayouts.push_back(layout);
    return seed;
}
