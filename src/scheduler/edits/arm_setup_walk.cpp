#include "scheduler/edits/arm_setup_walk.h"

#include <map>

#include "scheduler/solve/load_key.h"
#include "scheduler/solve/opening_load_keys.h"

TzProjectedOpeningPlate gProjectedOpeningPlate(const std::vector<TzMachineTimeline>& timelines,
                                               const std::wstring& date, const std::wstring& machineId,
                                               const std::wstring& armId) {
    for (const TzMachineTimeline& timeline : timelines) {
        if (timeline.originDate != date || timeline.machineId != machineId) continue;
        const auto found = timeline.carrierAllocations.find(TzCarrierDayKey{date, machineId, armId});
        // Whether the copies on the arm are known, not whether its station and shot are: those
        // are never known on a machine without stations, nor the day after a stopped one, and
        // the beam seeds its held plates from the mounted copies alone.
        if (found == timeline.carrierAllocations.end() || !found->second.mountedKnown) return {};
        // The opening, not the end of the day: a release carried out during the day changes
        // only what the arm ends with.
        const std::vector<TzMoldCopy>& mounted = found->second.mountedAtOpening;
        TzProjectedOpeningPlate plate{true, gMountedPlateKey(mounted), {}};
        plate.moldQtys.reserve(mounted.size());
        for (const TzMoldCopy& copy : mounted) plate.moldQtys.push_back({copy.moldId, 1, {}, false});
        return plate;
    }
    return {};
}

std::vector<TzMoldQty> gPlateMoldQtys(const std::vector<TzMoldQty>& moldQtys) {
    std::map<std::wstring, std::int32_t> counts;
    for (const TzMoldQty& mold : moldQtys) counts[mold.moldId] += mold.qty;
    std::vector<TzMoldQty> plate;
    plate.reserve(counts.size());
    for (const auto& [moldId, count] : counts) plate.push_back({moldId, count, {}, false});
    return plate;
}

TzArmSetupWalk gArmSetupWalk(const TzArmSchedule& schedule, const std::vector<TzMachineTimeline>& timelines) {
    TzArmSetupWalk walk;
    const std::wstring* currentDate = nullptr;
    TzProjectedOpeningPlate plate;
    // A date's opening plate is looked up only once a load of that date needs it: a date without
    // loads never reads it, and the lookup scans every timeline.
    bool qPlatePending = false;
    for (const TzArmCycleLoad& cycle : schedule.cycleLoadSeq) {
        if (currentDate == nullptr || *currentDate != cycle.date) {
            currentDate = &cycle.date;
            qPlatePending = true;
        }
        const std::vector<TzMoldQty>& molds = cycle.armLoad.moldQtys;
        std::wstring loadKey = gLoadKey(molds);
        // An empty cycle leaves the plate as it was.
        if (loadKey.empty()) continue;
        if (qPlatePending) {
            plate = gProjectedOpeningPlate(timelines, cycle.date, schedule.machineId, schedule.armId);
            qPlatePending = false;
        }
        if (plate.qKnown && !plate.plateKey.empty()) {
            if (loadKey == plate.plateKey)
                ++walk.setupPersistenceCount;
            else
                walk.transitions.push_back({gPlateMoldQtys(plate.moldQtys), cycle.date, cycle.cycleIndex, molds});
        }
        plate = {true, std::move(loadKey), molds};
    }
    return walk;
}
