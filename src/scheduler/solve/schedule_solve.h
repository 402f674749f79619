#pragma once
// The scheduler's solve entry: a validated problem, and optionally a stored candidate whose
// dispatched machine days stay as they are, become at most three ranked and labelled
// whole-schedule candidates. The machine days are visited in solve order while any demand
// remains, each extending the kept whole schedules by its own beam search; the final states
// become candidates with refreshed views, and the result carries the demand and method notes.
#include <cstdint>
#include <vector>

#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/solve/schedule_result.h"
#include "scheduler/solve/whole_schedule_beam.h"

// What one solve did and where its steady-clock time went, for timing reports; nothing of it
// reaches the result.
struct TzSolveProfile {
    std::int64_t machineDaysVisited = 0;
    TzWholeScheduleCounts beam;
    std::int64_t orderUs = 0;
    std::int64_t machineDayStepsUs = 0;  // the whole-schedule beam steps, searches included
    std::int64_t finalisationUs = 0;     // final pick, candidates and notes, view refresh excluded
    std::int64_t viewRefreshUs = 0;
    std::int64_t totalUs = 0;
};

// The trade-off labels of a result's candidates, each judged by its refreshed score against the
// first candidate and the extremes over all: "balanced" for the first, then "layout-variant",
// "max-coverage", "low-changeover", "few-machine-days", "candidate" or "high-utilization".
void oLabelTradeoffs(std::vector<TzFactoryScheduleCand>& cands);

// storedCand is null without a stored candidate. Only exhausted memory throws.
TzResult gSolveSchedule(const TzProblem& problem, const TzFactoryScheduleCand* storedCand,
                        TzSolveProfile* profile = nullptr);
