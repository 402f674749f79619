#pragma once
// Closing the filled cycle of a machine-day beam state and projecting its date. The cycle is
// booked into the state; the date of the machine day is prepared and projected with the mold
// copies allocated, and a crew takes copies off idle arms before the shift wherever the
// projection waits for a copy that nothing else frees; releases that no crew transfer ends up
// using are dropped again. The loads of the state then get the names of their physical copies.
#include <cstdint>
#include <vector>

#include "scheduler/problem/problem.h"
#include "scheduler/solve/beam_records.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/timing/machine_timeline.h"
#include "scheduler/timing/timeline_dates.h"

// One projected date: the prepared context, the timelines of its machines, and the crew
// transfers whose copy arrives after its mounting would begin, in any pass of the projection
// (a release found late is pruned before the last pass).
struct TzBoundedCycleDateContext : TzTimelineDateContext {
    std::vector<TzMachineTimeline> timelines;
    std::vector<TzCopyTransfer> lateTransfers;
};

// Counts the cycle as used when a load of it carries a mold, carries the arms' loads over
// (blocking released molds for the lag, up to the machine day's last cycle), appends the cycle
// to the candidate and re-scores it. The open cycle itself stays as it was.
void oCloseCycleSlot(TzCycleBuildState& build, std::int32_t transferLagSlots, std::int32_t lastCycle);

// Prepares and projects the next date of the carry over the candidate, adding the opening crew
// releases that the projection needs and the candidate may plan, until a pass adds none; then
// keeps, of the releases from baseCrewReleases' length on, those a crew transfer uses, and
// projects again while that changed the list. Each release is considered once per call. A
// finished carry throws std::logic_error. The memo goes to the date projections. Where no
// machine of the date has a ring, the timelines of `readMachines` (ascending) alone are
// projected, when it is given.
TzBoundedCycleDateContext gBoundedCycleDateContext(const TzProblem& problem, TzFactoryScheduleCand& candidate,
                                                   const TzTimelineCarry& carry,
                                                   const std::vector<TzMachineDay>& machineDays,
                                                   const std::vector<TzCrewRelease>& baseCrewReleases,
                                                   TzTimelineProjectionMemo* memo = nullptr,
                                                   const std::vector<std::wstring>* readMachines = nullptr);

// Names the copies of every load of the state's closed cycles from the shots of the same cycle
// on the same carrier, past the leading slots the state counts as named (namedCycleSlots, which
// grows over the slots left fully named). A load whose carrier day the allocation lacks throws
// std::out_of_range.
void oNameCycleSlotCopies(TzCycleBuildState& build, const TzTimelineDateContext& context,
                          const TzMachineDayConfig& config);

// The open cycle's mold lists by arm and its mold use, added to what the state holds.
void oRebuildCycleMoldUse(TzCycleBuildState& build);
