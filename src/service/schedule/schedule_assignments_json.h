#pragma once
// The assignments of one arm that begin on one date: which mold runs from which cycle, for how
// many cycles, with how many copies per cycle, and whom its good pieces serve.
#include <string>

struct TzArmSchedule;

namespace zarncli {

// [] for no arm schedule; otherwise {"moldId","beginCycleIndex","cycleCount","copyCount",
// "services","products"} per assignment of the date, in sequence order.
std::string gServeScheduleAssignmentsJson(const TzArmSchedule* armSchedule, const std::wstring& date);

}  // namespace zarncli
