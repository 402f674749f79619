#include "scheduler/edits/arm_setup_walk.h"

#include <map>

#include "scheduler/solve/load_key.h"
#include "scheduler/solve/opening_load_keys.h"

namespace {

// The plate of the arm at the opening of the date's timeline of the machine; unknown without
// the timeline.
TzProjectedOpeningPlate gOpeningPlateOf(const TzMachineTimeline* timeline, const std::wstring& date,
                                        const std::wstring& machineId, const std::wstring& armId) {
    if (timeline == nullptr) return {};
    const auto found = timeline->carrierAllocations.find(TzCarrierDayKey{date, machineId, armId});
    // Whether the copies on the arm are known, not whether its station and shot are: those
    // are never known on a machine without stations, nor the day after a stopped one, and
    // the beam seeds its held plates from the mounted copies alone.
    if (found == timeline->carrierAllocations.end() || !found->second.mountedKnown) return {};
    // The opening, not the end of the day: a release carried out during the day changes
    // only what the arm ends with.
    const std::vector<TzMoldCopy>& mounted = found->second.mountedAtOpening;
    TzProjectedOpeningPlate plate{true, gMountedPlateKey(mounted), {}};
    plate.moldQtys.reserve(mounted.size());
    for (const TzMoldCopy& copy : mounted) plate.moldQtys.push_back({copy.moldId, 1, {}, false});
    return plate;
}

const TzMachineTimeline* gFirstTimeline(const std::vector<TzMachineTimeline>& timelines, const std::wstring& date,
                                        const std::wstring& machineId) {
    for (const TzMachineTimeline& timeline : timelines)
        if (timeline.originDate == date && timeline.machineId == machineId) return &timeline;
    return nullptr;
}

// `firstTimeline(date, machine id)` answers the first timeline of that date and machine.
template <class TzFirstTimeline>
TzArmSetupWalk gWalkArmSetups(const TzArmSchedule& schedule, TzFirstTimeline&& firstTimeline) {
    TzArmSetupWalk walk;
    const std::wstring* currentDate = nullptr;
    TzProjectedOpeningPlate plate;
    // A date's opening plate is looked up only once a load of that date needs it: a date without
    // loads never reads it.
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
            plate = gOpeningPlateOf(firstTimeline(cycle.date, schedule.machineId), cycle.date, schedule.machineId,
                                    schedule.armId);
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

}  // namespace

TzProjectedOpeningPlate gProjectedOpeningPlate(const std::vector<TzMachineTimeline>& timelines,
                                               const std::wstring& date, const std::wstring& machineId,
                                               const std::wstring& armId) {
    return gOpeningPlateOf(gFirstTimeline(timelines, date, machineId), date, machineId, armId);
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
    return gWalkArmSetups(schedule, [&](const std::wstring& date, const std::wstring& machineId) {
        return gFirstTimeline(timelines, date, machineId);
    });
}

TzOriginTimelineIndex gOriginTimelineIndex(const std::vector<TzMachineTimeline>& timelines) {
    TzOriginTimelineIndex index;
    for (const TzMachineTimeline& timeline : timelines)
        index.emplace(std::pair<std::wstring_view, std::wstring_view>{timeline.originDate, timeline.machineId},
                      &timeline);
    return index;
}

TzArmSetupWalk gArmSetupWalk(const TzArmSchedule& schedule, const TzOriginTimelineIndex& timelines) {
    return gWalkArmSetups(schedule, [&](const std::wstring& date, const std::wstring& machineId) {
        const auto found = timelines.find({date, machineId});
        return found == timelines.end() ? nullptr : found->second;
    });
}
