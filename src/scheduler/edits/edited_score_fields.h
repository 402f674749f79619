#pragma once
// The score fields of a whole-schedule candidate worked out again from its own views, so that
// a candidate changed by hand is scored on the same footing as one the solver made: cycle and
// load counts, demand fields from the quantity state, the thermal minutes of the open machine
// days (also written into each day's own score), arm slots, runs and load blocks, and the mold
// changes and kept setups of the setup walk. The last step of every view refresh.
#include <vector>

#include "scheduler/demand/quantity_records.h"
#include "scheduler/demand/schedule_score.h"
#include "scheduler/edits/arm_schedule_records.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"

// Reads the machine days, schedules, timelines, clocks and quantities the refresh rebuilt.
void oRefreshEditedScheduleScoreFields(TzFactoryScheduleCand& cand, const TzProblem& problem);

// Recounts the cycles and loads of the given days, the demand fields of the given quantities
// and the derived fields; every other field keeps its value.
void oRefreshEditedScheduleScopeScoreFields(TzScore& score, const TzProductQuantityMap& quantities,
                                            const std::vector<TzMachineDay>& machineDays);

// True when the two loads list the same mold ids in the same order: the thermal assessment of
// a load reads nothing else of it, so such loads of one machine day are assessed alike.
bool qSameThermalLoad(const std::vector<TzMoldQty>& a, const std::vector<TzMoldQty>& b);

// Adds the load-block fields of each of the schedule's day plans, in date order.
void oAddArmDayScoreFields(TzScore& score, const TzArmSchedule& schedule);
