#pragma once
// The setup transitions of one arm that take effect on one date: the plate before the change,
// where the change takes effect and the plate after it, from the arm's setup walk over the
// projected timelines.
#include <string>
#include <vector>

struct TzArmSchedule;
struct TzMachineTimeline;

namespace zarncli {

// [] for no arm schedule (the walk is not run); otherwise {"fromMolds","toDate","toCycleIndex",
// "toMolds"} per transition of the walk whose date is the given one, in walk order.
std::string gServeScheduleSetupTransitionsJson(const TzArmSchedule* armSchedule, const std::wstring& date,
                                               const std::vector<TzMachineTimeline>& timelines);

}  // namespace zarncli
