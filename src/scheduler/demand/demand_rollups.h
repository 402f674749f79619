#pragma once
// Roll-ups of a quantity state into the records the rest of the scheduler compares and
// writes: the demand fields of a score, the services of every arm load of a candidate (which
// owner gets how many good pieces from the load), and the demand totals of a result summary.
// Pieces served from stock never count as coverage: coverage is coverage by planned production.
#include <vector>

#include "scheduler/demand/quantity_records.h"
#include "scheduler/demand/schedule_score.h"
#include "scheduler/problem/diagnostics.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/solve/schedule_records.h"

// Sets the seven demand fields of the score and no other; the sums wrap in 32 bits.
void oQuantityScore(TzScore& score, const TzProductQuantityMap& quantities);

// Replaces the services of every arm load. A load whose product has no entry in the
// candidate's map throws std::out_of_range.
void oRefreshLoadServices(TzFactoryScheduleCand& candidate);

// Sets the demand totals and the opened machine days of the summary and no other member.
void oSummarizeDemand(TzResultSummary& summary, const TzProductQuantityMap& quantities,
                      const std::vector<TzMachineDay>& machineDays);
