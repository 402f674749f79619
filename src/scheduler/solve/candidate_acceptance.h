#pragma once
// Extending a beam state by an accepted candidate choice (the load joins the open cycle, its
// layout continues the arm's previous one, changeovers, demand cover, remaining demand and
// mold use move with it) and closing a cycle (copies that left an arm stay blocked for the
// transfer lag; each arm's molds and load key carry into the next cycle).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "scheduler/problem/problem.h"
#include "scheduler/solve/beam_order.h"
#include "scheduler/solve/beam_records.h"

using TzMoldsByArm = std::map<std::wstring, std::vector<TzMoldQty>>;

// The fit fields of a candidate as a layout answer gives them (clearances in micrometres).
void oSetCandidateLayoutFields(TzArmLoadCandidate& candidate, const TqLayoutResult& layout);

// Throws std::out_of_range when a product of the choice has no entry in the state.
void oAddAcceptedCandidate(TzBeamState& state, const TzCandidateChoice& choice, const TzProblem& problem,
                           const TzMachineArm& arm, TzMoldsByArm& moldsByArm,
                           std::map<std::wstring, std::int32_t>& moldUseByMold, TzCycleSlot& slot,
                           const std::vector<TzArmCycleLayout>& carriedLayouts);

// What oAddAcceptedCandidate would make of the state's score and remaining demand and of the
// open cycle, written into score and slot (copies of the state's and of the cycle) and, as the
// remaining quantities it changes, into demandPatch (empty or a patch of the state's jobs),
// while the state stays as it is.
void oPreviewAcceptedCandidate(const TzBeamState& state, const TzCandidateChoice& choice, const TzMachineArm& arm,
                               TzScore& score, TzDemandPatch& demandPatch, TzCycleSlot& slot);

// lastCycle is the machine day's last cycle: blocks end there.
void oFinalizeCycleCarryover(TzBeamState& state, const TzCycleSlot& slot, std::int32_t cycleIndex, std::int32_t lag,
                             std::int32_t lastCycle);

// Copies that left an arm are blocked in every cycle from firstCycle up to, not including,
// cycleIndex + lag, and never past lastCycle: at most one entry per cycle left in the day,
// whatever the lag.
void oBlockReleasedMolds(TzMoldBlocks& blockedMolds, const TzMoldsByArm& previousByArm, const TzMoldsByArm& currentByArm,
                         std::int32_t firstCycle, std::int32_t cycleIndex, std::int32_t lag, std::int32_t lastCycle);

// When two loads share an arm id the later one wins.
TzMoldsByArm gArmLoadsByArm(const TzCycleSlot& slot);

// Both texts non-empty and the production date sorting strictly after the due date.
bool qProductionDateAfterDueDate(const std::wstring& productionDate, const std::wstring& dueDate);
