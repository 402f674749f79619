#pragma once
// The schedule views of one candidate grouped by machine and arm: every cycle of every date
// on which an arm is available, with its load, and the counts of used and empty cycles and of
// runs of one load; and what is read from an arm's schedule: its plan on each date, its runs of
// one load and its runs of one mold with one count. The view refresh builds them from the
// candidate's machine days.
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

// Consecutive cycles of one arm on one date whose loads have the same load key. The load is
// the first cycle's, with the services and product starts of every cycle of the run merged in.
struct TzArmRunSegment {
    TzArmRange armRange;
    TzArmLoad armLoad;
    TqArmRef arm;
    std::wstring date;
    std::wstring machineId;
    std::wstring armId;
    std::int32_t firstCycleIndex = 0;
    std::int32_t cycleCount = 0;
    std::vector<TzMoldQty> moldQtys;  // the first cycle's

    bool operator==(const TzArmRunSegment&) const = default;
};

// One arm on one date: counts of its cycles, loaded and empty, the molds of cycle 1 (empty
// when the date has no cycle 1) and of the last cycle, the cycles and their runs.
struct TzArmDayPlan {
    TqArmRef arm;
    std::wstring date;
    std::wstring machineId;
    std::wstring armId;
    std::int32_t cycleSlotCount = 0;
    std::int32_t usedCycleSlotCount = 0;
    std::int32_t emptyCycleSlotCount = 0;
    std::vector<TzMoldQty> startingMoldQtys;
    std::vector<TzMoldQty> endingMoldQtys;
    std::vector<TzArmCycleLoad> cycleLoadSeq;
    std::vector<TzArmRunSegment> runSegments;

    bool operator==(const TzArmDayPlan&) const = default;
};

// Consecutive cycles of one arm on one date that carry the same mold with the same count.
// moldQty is the first cycle's entry with `qty` summed over the run (the count per cycle is
// qty / cycleCount); services and product starts are those of that mold, merged over the run.
struct TzAssignment {
    TzArmRange armRange;
    TzMoldQty moldQty;
    std::vector<TzLoadService> services;
    std::vector<TzProductStarts> products;

    bool operator==(const TzAssignment&) const = default;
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
