#pragma once
// The schedule views of one candidate grouped by machine and arm: every cycle of every date
// on which an arm is available, with its load, and the counts of used and empty cycles and of
// runs of one load. The view refresh builds them from the candidate's machine days.
#include <cstdint>
#include <string>
#include <vector>

#include "factory/layout_request.h"
#include "scheduler/solve/schedule_records.h"

// One cycle of an arm schedule; the load is empty when the arm carries nothing.
struct TzArmCycleLoad {
    std::wstring date;
    std::int32_t cycleIndex = 0;  // from 1
    TzArmLoad armLoad;
    std::wstring layoutRecordKey;  // a copy of the load's

    bool operator==(const TzArmCycleLoad&) const = default;
};

struct TzArmSchedule {
    TqArmRef arm;
    std::wstring machineId;
    std::wstring armId;
    std::wstring firstDate;  // of the first and last cycle load; empty when there is none
    std::wstring lastDate;
    std::int32_t cycleSlotCount = 0;
    std::int32_t usedCycleSlotCount = 0;
    std::int32_t emptyCycleSlotCount = 0;
    std::int32_t runSegmentCount = 0;
    std::vector<TzArmCycleLoad> cycleLoadSeq;

    bool operator==(const TzArmSchedule&) const = default;
};

struct TzMachineSchedule {
    std::wstring machineId;
    std::int32_t openedDayCount = 0;
    std::int32_t armScheduleCount = 0;
    std::int32_t cycleSlotCount = 0;
    std::int32_t usedCycleSlotCount = 0;
    std::int32_t emptyCycleSlotCount = 0;
    std::int32_t runSegmentCount = 0;
    std::vector<TzArmSchedule> armSchedules;

    bool operator==(const TzMachineSchedule&) const = default;
};
