#pragma once
// One cycle block of an arm: what the arm carries in one cycle of a machine day (its molds
// with their copies, the product starts and the services), under an id of its own made of the
// day's date, the machine, the arm and the cycle.
#include <string>

struct TzMachineDayConfig;
struct TzCycleSlot;
struct TzArmLoad;

namespace zarncli {

// {"blockId":"date|machine|arm|cycle","cycleIndex","molds","products","services"}; a "|" inside
// an id is written as it is.
std::string gServeScheduleBlockJson(const TzMachineDayConfig& config, const TzCycleSlot& slot, const TzArmLoad& load);

}  // namespace zarncli
