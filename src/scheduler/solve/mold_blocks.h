#pragma once
// The mold copies that machine days chosen earlier on a date keep from the machine day still
// to be searched, cycle by cycle: the copies on each arm's plate in every cycle of the date
// (an idle arm keeps its plate mounted, also past the end of its own day), and the copies that
// a change of load or a crew release took off an arm, which stay in transfer for the mold
// transfer lag. The beam search starts a machine day with the blocks of its date.
#include <vector>

#include "scheduler/problem/problem.h"
#include "scheduler/solve/beam_records.h"
#include "scheduler/timing/timeline_dates.h"

// Adds what the last day of `days` occupies to `blocks` over the cycles of the busiest
// configuration of its date; `config` is that day's configuration and `carry` the timeline
// carry of the date. Crew releases of every day of the list that name config's machine count.
// A crew release after a cycle whose copy is unknown to the mold manager, or whose mold is not
// on its carrier's plate, contradicts the machine day and throws std::out_of_range; an empty
// list of days throws std::logic_error.
void oApplyChosenCandMoldBlocks(TzMoldBlocks& blocks, const TzProblem& problem, const TzMachineDayConfig& config,
                                const TzTimelineCarry& carry, const std::vector<TzMachineDay>& days);
