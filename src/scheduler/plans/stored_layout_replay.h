#pragma once
// The loads of a reopened stored plan placed into the candidate and laid out again: a stored
// plan keeps which molds each arm carried, not where they sat. Each load is put to the layout
// solver through the scheduler's layout bridge (one solve per distinct question in a reopening),
// and a load that follows the previous cycle of its arm with molds in common keeps the poses
// they had where the bridge can. A load that no longer fits refuses the plan, or is taken off.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "factory/layout_result.h"
#include "scheduler/plans/stored_plan_records.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/problem/production_log_records.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/solve/schedule_result.h"

struct TzProblem;

// The answers of one reopening, by the bridge's cache key; the layout records share them.
using TzStoredLayoutCache = std::map<std::wstring, std::shared_ptr<const TqLayoutResult>>;

// What placing many loads into one candidate looks up, indexed as it goes: a search of the
// configurations and of the candidate's machine days per load grew with the square of the
// machine days. The first machine day of each configuration among the first `indexedDays` days
// of the candidate, by its place there (a day's configuration is that of its date and machine).
// It points into the problem; the candidate may gain machine days by other means between two
// placements, and when it has lost some the days are indexed anew.
struct TzStoredPlacementIndex {
    TzMachineDayConfigIndex configs;
    std::unordered_map<const TzMachineDayConfig*, std::size_t> days;
    std::size_t indexedDays = 0;

    explicit TzStoredPlacementIndex(const TzProblem& problem) : configs(gMachineDayConfigIndex(problem)) {}
};

// Finds or makes the load's machine day ("date|machine|stored") and cycle slot in the candidate
// and appends the load's arm load, without a layout record key. The load must have passed the
// stored-load checks: its machine day and arm are configured. The index, when given, is one
// made for this candidate and problem.
TzArmLoad& gStoredArmLoad(TzFactoryScheduleCand& candidate, const TzProblem& problem, const TzStoredPlanLoadEntry& load,
                          TzStoredPlacementIndex* index = nullptr);

// gStoredArmLoad of every load, in order.
void oPlaceStoredArmLoads(TzFactoryScheduleCand& candidate, const TzProblem& problem,
                          const std::vector<TzStoredPlanLoadEntry>& loads);

// Clears the candidate's machine days and places each load that fits, in order, with its
// layout record ("stored-layout-" and the record's number), counting the result's independent
// and constrained solves. False when a load refuses the plan (the result is then refused); with
// `qTakeOff` an unprotected load that does not fit is taken off whole instead.
bool qReplayStoredLayouts(TzResult& result, TzFactoryScheduleCand& candidate, const TzProblem& problem,
                          const std::vector<TzStoredPlanLoadEntry>& loads,
                          const std::vector<TzProductionLogLine>& protection, bool qTakeOff,
                          TzStoredLayoutCache& cache);
