#pragma once
// The totals of a schedule as compact JSON objects: the short score of the selected candidate
// (its value and its mold changes and kept setups) and the result summary that the planner
// reads (jobs, good pieces targeted, planned, from stock, not placed, in surplus, unmet, late
// and short, late piece-days, opened machine days and sharing-rule warnings).
#include <string>

#include "scheduler/demand/schedule_score.h"
#include "scheduler/problem/diagnostics.h"

namespace zarncli {

// "scoreValue", "moldChangeoverCount" and "setupPersistenceCount"; no other field of the score.
std::string gServeScheduleScoreJson(const TzScore& score);

// Thirteen members, every one always written.
std::string gServeScheduleSummaryJson(const TzResultSummary& summary);

}  // namespace zarncli
