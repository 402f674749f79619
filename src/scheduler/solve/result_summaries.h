#pragma once
// The small operations around a schedule result: a fresh result of a problem, the summary of one
// whole-schedule candidate, the demand notes that a summary calls for, and the result of an
// empty schedule that the planner fills by hand (one candidate with an empty machine day for
// every configuration of the plan window).
#include <string_view>
#include <vector>

#include "scheduler/problem/diagnostics.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/solve/schedule_result.h"

// Code 0, ok false, empty lists, the problem's counts in the summary and every other figure 0.
TzResult gFreshResult(const TzProblem& problem);

// The summary of a candidate whose views are refreshed: the problem's counts, the demand figures
// of its products and machine days, one candidate and its sharing-rule warnings.
TzResultSummary gPlanSummary(const TzProblem& problem, const TzFactoryScheduleCand& cand);

// Appends, in this order and each only when the summary calls for it: DEMAND_UNMET_REQUIRED with
// the caller's sentence, DEMAND_DEFERRED, DEMAND_BELOW_TARGET; every reference empty.
void oAddDemandDiagnostics(std::vector<TzDiagnostic>& diagnostics, const TzResultSummary& summary,
                           std::wstring_view unmetMessage);

// Code 4 with the validation diagnostics alone for an invalid problem; otherwise code 2 with ok
// true and the one candidate "manual-empty".
TzResult gEmptyScheduleResult(const TzProblem& problem);
