#pragma once
// Proving a filled cycle of the machine-day beam search. The cycle is closed into the beam
// state, the date of the machine day is projected with it and read; when a check fails, the
// arm it names is refused in this cycle (its candidate recorded with a reason and a sentence,
// its bound set to the witness), the state is rebuilt from its parent without that arm's choice
// and the proof runs again, until the cycle holds or nothing of it is left to prove.
#include <cstdint>
#include <vector>

#include "scheduler/problem/problem.h"
#include "scheduler/solve/beam_records.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/solve/solve_lookups.h"
#include "scheduler/timing/timeline_dates.h"

// build leaves with its cycle closed into its beam state whatever the outcome; parent is the
// state it started from, whose cycle slots may have been handed on to build (they are read from
// build's, the closed cycle left out, and parent's own are not read); days are the machine days planned before this one; each refusal
// appends one refused record to candidates; factoryCand is the schedule so far, whose version
// of this machine day is projected with its later cycles and must keep its copies. A carrier
// day missing for a load throws std::out_of_range. A search passes the same memo to all of its
// closings, which project over the same problem (projection_memo.h). The lookups, when given,
// are the solve's, made from factoryCand.
TzBoundedCycleProfile oFinalizeBoundedCycle(TzCycleBuildState& build, const TzBeamState& parent,
                                            const TzProblem& problem, const TzMachineDayConfig& config,
                                            std::int32_t lag, const std::vector<TzMachineDay>& days,
                                            const TzTimelineCarry& carry,
                                            std::vector<TzArmLoadCandidate>& candidates,
                                            const TzFactoryScheduleCand& factoryCand,
                                            TzTimelineProjectionMemo* memo = nullptr,
                                            const TzSolveLookups* lookups = nullptr);
