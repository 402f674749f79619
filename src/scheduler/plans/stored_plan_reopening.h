#pragma once
// Reopening a stored plan against the current problem and production log: what the floor
// dispatched or reported overrides the plan, every stored load is checked, its product starts
// balanced, its copies counted and its layout solved again, and the crew releases are replayed.
// What no longer holds refuses the plan, or, with `takeOff`, is taken off and recorded; a
// take-off after loads were placed reopens the reduced plan again, as a loop that keeps no
// stack per repetition.
#include <cstdint>
#include <vector>

#include "scheduler/plans/stored_plan_records.h"
#include "scheduler/problem/production_log_records.h"
#include "scheduler/solve/schedule_result.h"

struct TzProblem;

// Code 4 for an invalid problem (not rejected) or a refused plan (rejected); else code 1 or 2
// with the one candidate "stored-plan". The diagnostic "STORED_PLAN_LAYOUT_SOLVES" comes last.
// Throws only what the product quantity lookup throws (std::out_of_range). `repeats`, when
// given, receives how many times the reduced plan was reopened again. The plan is the
// reopening's own: a caller that does not read it again moves it in rather than copying it.
TzResult gLoadScheduleFromStoredPlan(const TzProblem& problem, TzStoredPlan storedPlan, bool takeOff,
                                     const std::vector<TzProductionLogLine>& logLines,
                                     std::int32_t* repeats = nullptr);
