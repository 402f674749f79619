#pragma once
// The whole-schedule and machine-day candidates of the schedule result document. A
// whole-schedule candidate is written twice over: as its machine days with their cycle slots
// and arm loads, and as its machine schedules, whose arm schedules carry the day plans,
// assignments, run segments and setup transitions that the schedule views work out while the
// arm schedule is written. Conventions are those of schedule_result_json.h; the lists here
// separate their items by ", ", except the arm cycle bounds, which use a comma alone.
#include <ostream>
#include <vector>

#include "factory/layout_request.h"
#include "scheduler/edits/arm_schedule_records.h"
#include "scheduler/edits/arm_setup_walk.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/solve/schedule_records.h"
#include "scheduler/timing/machine_timeline.h"

namespace zarncli {

// The members "factoryScheduleCands" and "debugMachineDayCands" of the document.
void oPrintJsonSchedulerFactoryScheduleCands(std::wostream& stream, const std::vector<TzFactoryScheduleCand>& cands);
void oPrintJsonSchedulerMachineDayCands(std::wostream& stream, const std::vector<TzMachineDayCand>& cands);

// {"machineSchedules":[...]}: the candidate's machine schedules walked against its timelines.
void oPrintJsonSchedulerFactorySchedule(std::wostream& stream, const std::vector<TzMachineSchedule>& machineSchedules,
                                        const std::vector<TzMachineTimeline>& timelines);
void oPrintJsonSchedulerMachineSchedules(std::wostream& stream, const std::vector<TzMachineSchedule>& machineSchedules,
                                         const std::vector<TzMachineTimeline>& timelines);
// Each arm schedule with its four derived lists, worked out once per arm schedule and dropped.
void oPrintJsonSchedulerArmSchedules(std::wostream& stream, const std::vector<TzArmSchedule>& armSchedules,
                                     const std::vector<TzMachineTimeline>& timelines);

void oPrintJsonSchedulerMachineDays(std::wostream& stream, const std::vector<TzMachineDay>& machineDays);
void oPrintJsonSchedulerCycleSlots(std::wostream& stream, const std::vector<TzCycleSlot>& slots);
void oPrintJsonSchedulerArmLoads(std::wostream& stream, const std::vector<TzArmLoad>& loads);
void oPrintJsonSchedulerArmLoad(std::wostream& stream, const TzArmLoad& load);
// Appended members "armCycleBounds" and "boundReading". A bound names "exposure" only when it
// is bounded by an exposure, and "transfer" only when it carries a copy transfer.
void oPrintJsonSchedulerArmBounds(std::wostream& stream, const std::vector<TzArmCycleBound>& bounds,
                                  const TzBoundReading& reading);
void oPrintJsonSchedulerArmRef(std::wostream& stream, const TqArmRef& arm);
void oPrintJsonSchedulerCycleRange(std::wostream& stream, const TzCycleRange& range);
void oPrintJsonSchedulerArmRange(std::wostream& stream, const TzArmRange& range);
void oPrintJsonSchedulerArmRanges(std::wostream& stream, const std::vector<TzArmRange>& ranges);
void oPrintJsonSchedulerServices(std::wostream& stream, const std::vector<TzLoadService>& services);
void oPrintJsonSchedulerArmCycleLoadSeq(std::wostream& stream, const std::vector<TzArmCycleLoad>& loads);
void oPrintJsonSchedulerArmDayPlans(std::wostream& stream, const std::vector<TzArmDayPlan>& plans);
void oPrintJsonSchedulerArmRunSegments(std::wostream& stream, const std::vector<TzArmRunSegment>& segments);
void oPrintJsonSchedulerAssignments(std::wostream& stream, const std::vector<TzAssignment>& assignments);
void oPrintJsonSchedulerArmSetupTransitions(std::wostream& stream,
                                            const std::vector<TzArmSetupTransition>& transitions);

}  // namespace zarncli
