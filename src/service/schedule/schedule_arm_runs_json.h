#pragma once
// What one arm does on one date, as the arm objects of a snapshot list it: the runs of one mold
// that begin on the date, the plate changes that take effect on it, and the load of one cycle as
// a block with an identity of its own. An arm without a schedule in the candidate (a null
// schedule) has neither runs nor plate changes.
#include <cstddef>
#include <string>
#include <vector>

#include "scheduler/edits/arm_schedule_records.h"
#include "scheduler/edits/arm_setup_walk.h"
#include "scheduler/problem/process_records.h"
#include "scheduler/timing/machine_timeline.h"

namespace zarncli {

// The arm's assignments whose first cycle lies on the date, in sequence order:
// {"moldId","beginCycleIndex","cycleCount","copyCount","services","products"}, "copyCount"
// being the copies per cycle (the summed count over the cycle count, truncated).
std::string gServeScheduleAssignmentsJson(const TzArmSchedule* armSchedule, const std::wstring& date);
// The same from the arm's assignment sequence worked out already.
std::string gServeScheduleAssignmentsJson(const std::vector<TzAssignment>& assignments, const std::wstring& date);
// The same of the assignments at the places given, in their order: a writer of many dates finds
// each date's places once.
std::string gServeScheduleAssignmentsJson(const std::vector<TzAssignment>& assignments,
                                          const std::vector<std::size_t>& places);
// One element of that array; 0 copies per cycle for a run of no cycles.
std::string gServeScheduleAssignmentJson(const TzAssignment& assignment);

// The transitions of the arm's setup walk over the timelines that take effect on the date:
// {"fromMolds","toDate","toCycleIndex","toMolds"}.
std::string gServeScheduleSetupTransitionsJson(const TzArmSchedule* armSchedule, const std::wstring& date,
                                               const std::vector<TzMachineTimeline>& timelines);
// The same from the transitions of the arm's setup walk worked out already.
std::string gServeScheduleSetupTransitionsJson(const std::vector<TzArmSetupTransition>& transitions,
                                               const std::wstring& date);
// The same of the transitions at the places given, in their order.
std::string gServeScheduleSetupTransitionsJson(const std::vector<TzArmSetupTransition>& transitions,
                                               const std::vector<std::size_t>& places);

// {"blockId","cycleIndex","molds","products","services"}; the block id is date "|" machine "|"
// arm "|" cycle, its parts taken as they are.
std::string gServeScheduleBlockJson(const TzMachineDayConfig& config, const TzCycleSlot& slot, const TzArmLoad& load);

}  // namespace zarncli
