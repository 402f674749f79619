#pragma once
// The loads of a reopened stored plan placed into the candidate and laid out again: a stored
// plan keeps which molds each arm carried, not where they sat. Each load is put to the layout
// solver through the scheduler's layout bridge (one solve per distinct question in a reopening),
// and a load that follows the previous cycle of its arm with molds in common keeps the poses
// they had where the bridge can. A load that no longer fits refuses the plan, or is taken off.
#include <map>
#include <string>
#include <vector>

#include "factory/layout_result.h"
#include "scheduler/plans/stored_plan_records.h"
#include "scheduler/problem/production_log_records.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/solve/schedule_result.h"

struct TzProblem;

// The answers of one reopening, by the bridge's cache key.
using TzStoredLayoutCache = std::map<std::wstring, TqLayoutResult>;

// Finds or makes the load's machine day ("date|machine|stored") and cycle slot in the candidate
// and appends the load's arm load, without a layout record key. The load must have passed the
// stored-load checks: its machine day and arm are configured.
TzArmLoad& gStoredArmLoad(TzFactoryScheduleCand& candidate, const TzProblem& problem,
                          const TzStoredPlanLoadEntry& load);

// Clears the candidate's machine days and places each load that fits, in order, with its
// layout record ("stored-layout-" and the record's number), counting the result's independent
// and constrained solves. False when a load refuses the plan (the result is then refused); with
// `qTakeOff` an unprotected load that does not fit is taken off whole instead.
bool qReplayStoredLayouts(TzResult& result, TzFactoryScheduleCand& candidate, const TzProblem& problem,
                          const std::vector<TzStoredPlanLoadEntry>& loads,
                          const std::vector<TzProductionLogLine>& protection, bool qTakeOff,
                          TzStoredLayoutCache& cache);
