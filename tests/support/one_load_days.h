#pragma once
// A machine day of the whole-schedule tests: the date and machine (its id date "|" machine) and,
// with a load, arm "A" carrying that many copies of mold "X" in cycle 1.
#include <cstdint>
#include <string>

#include "scheduler/solve/schedule_records.h"

namespace zarntest {

inline TzMachineDay gOneLoadDay(const std::wstring& date, const std::wstring& machineId, std::int32_t load = 0) {
    TzMachineDay day;
    day.machineDayId = date + L"|" + machineId;
    day.date = date;
    day.machineId = machineId;
    if (load > 0) {
        TzArmLoad arm;
        arm.armId = L"A";
        arm.moldQtys = {{L"X", load, {}, false}};
        day.cycleSlots = {{1, {arm}}};
    }
    return day;
}

}  // namespace zarntest
