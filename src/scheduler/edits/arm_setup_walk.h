#pragma once
// How an arm's setups go over its schedule: each date the arm opens with the plate that the
// projected timeline mounts at the opening, and every loaded cycle then either keeps the plate
// on the arm (a setup persistence) or changes it (a setup transition). The score counts both;
// the snapshot and the developer printer list the transitions.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scheduler/edits/arm_schedule_records.h"
#include "scheduler/timing/machine_timeline.h"

// One plate change. fromMoldQtys is the plate before it, one entry per mold with the copies
// summed, ascending by mold id; toMoldQtys the changing load's quantities as it has them.
struct TzArmSetupTransition {
    std::vector<TzMoldQty> fromMoldQtys;
    std::wstring toDate;
    std::int32_t toCycleIndex = 0;
    std::vector<TzMoldQty> toMoldQtys;

    bool operator==(const TzArmSetupTransition&) const = default;
};

struct TzArmSetupWalk {
    std::int32_t setupPersistenceCount = 0;
    std::vector<TzArmSetupTransition> transitions;  // in walk order

    bool operator==(const TzArmSetupWalk&) const = default;
};

// The plate on an arm when a date opens: one entry of count 1 per mounted copy, in the order
// the timeline lists them. An unknown plate has no key and no molds.
struct TzProjectedOpeningPlate {
    bool qKnown = false;
    std::wstring plateKey;
    std::vector<TzMoldQty> moldQtys;

    bool operator==(const TzProjectedOpeningPlate&) const = default;
};

// Walks the cycle loads as stored (the view refresh leaves them in date and cycle order).
TzArmSetupWalk gArmSetupWalk(const TzArmSchedule& schedule, const std::vector<TzMachineTimeline>& timelines);

// The first timeline of each (origin date, machine id), for the walks of many arms: a search of
// every timeline for each arm's dates grew with the square of the machine days. It points into
// the timelines.
using TzOriginTimelineIndex = std::map<std::pair<std::wstring_view, std::wstring_view>, const TzMachineTimeline*>;
TzOriginTimelineIndex gOriginTimelineIndex(const std::vector<TzMachineTimeline>& timelines);

// The same walk over the timelines of the index.
TzArmSetupWalk gArmSetupWalk(const TzArmSchedule& schedule, const TzOriginTimelineIndex& timelines);

// From the first timeline of that date and machine and its allocation of that arm; unknown
// when either is missing or the allocation does not know the copies mounted at the opening.
TzProjectedOpeningPlate gProjectedOpeningPlate(const std::vector<TzMachineTimeline>& timelines,
                                               const std::wstring& date, const std::wstring& machineId,
                                               const std::wstring& armId);

// One entry per mold id, ascending, with the counts summed (zero and negative ones included).
std::vector<TzMoldQty> gPlateMoldQtys(const std::vector<TzMoldQty>& moldQtys);
