#pragma once
// The timing of the machine days a manual edit touched, as the preview answer carries it: per
// day its date, machine, timing state and the clock cycles of each arm.
#include <string>
#include <vector>

struct TzScheduleEditTiming;

namespace zarncli {

// A JSON array of one object per timing in list order: "date", "machineId", "timingState" and
// "arms", each arm {"armId","clockCycles"}; [] for an empty list.
std::string gServeScheduleEditTimingJson(const std::vector<TzScheduleEditTiming>& timings);

}  // namespace zarncli
