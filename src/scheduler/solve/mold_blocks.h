#pragma once
// The mold copies that machine days chosen earlier on a date keep from the machine day still
// to be searched, cycle by cycle: the copies on each arm's plate in every cycle of the date
// (an idle arm keeps its plate mounted, also past the end of its own day), and the copies that
// a change of load or a crew release took off an arm, which stay in transfer for the mold
// transfer lag. The beam search starts a machine day with the blocks of its date, and asks
// which copies an arm carries into a cycle.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "scheduler/problem/lookups.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/beam_records.h"
#include "scheduler/timing/timeline_dates.h"

// Arm id -> mold id -> copies.
using TzArmPlates = std::map<std::wstring, std::map<std::wstring, std::int32_t>>;

// The copies on config's arms as its day opens: each arm's known opening, less the copies that a
// crew release of config's machine takes off that arm before the shift.
TzArmPlates gOpeningArmPlates(const TzProblem& problem, const TzMachineDayConfig& config, const TzTimelineCarry& carry,
                              const std::vector<TzCrewRelease>& releases, const TzProblemDateIndex* dates = nullptr);

// The copies of each mold on the arm as `cycle` begins, counted as the blocks count them: the
// arm's opening, replaced by every load with molds that `slots` put on it before `cycle`, less
// the copies that `releases` of config's machine take off it after each cycle before. A release
// whose mold is not on the arm takes nothing off here.
std::map<std::wstring, std::int32_t> gArmPlateAtCycle(const TzProblem& problem, const TzMachineDayConfig& config,
                                                      const TzTimelineCarry& carry,
                                                      const std::vector<TzCycleSlot>& slots,
                                                      const std::vector<TzCrewRelease>& releases,
                                                      const std::wstring& armId, std::int32_t cycle,
                                                      const TzProblemDateIndex* dates = nullptr);

// Adds what the last day of `days` occupies to `blocks` over the cycles of the busiest
// configuration of its date; `config` is that day's configuration and `carry` the timeline
// carry of the date. Crew releases of every day of the list that name config's machine count.
// A crew release after a cycle whose copy is unknown to the mold manager, or whose mold is not
// on its carrier's plate, contradicts the machine day and throws std::out_of_range; an empty
// list of days throws std::logic_error. The date's records are looked up in the index of the
// problem's dates when one is given, here and above.
void oApplyChosenCandMoldBlocks(TzMoldBlocks& blocks, const TzProblem& problem, const TzMachineDayConfig& config,
                                const TzTimelineCarry& carry, const std::vector<TzMachineDay>& days,
                                const TzProblemDateIndex* dates = nullptr);
