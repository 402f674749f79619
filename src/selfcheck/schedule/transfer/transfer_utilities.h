#pragma once
// The utilities of the transfer suite: its case files read by name, their stored plans reopened
// as the schedule service reopens them, a candidate published as a stored plan in the order the
// plan document keeps, and the lookups the sections make into a reopened candidate. Each
// utility that cannot answer throws a std::runtime_error whose text says what is missing
// ("no crew releases", "no machine timeline for X", "stored plan refused: ..."), so that inside
// a section it becomes the section's one failure line and ends the section.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devtools/schedule_cases.h"
#include "scheduler/plans/stored_plan_records.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/arm_cycle_bounds.h"
#include "scheduler/solve/beam_records.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/solve/schedule_result.h"
#include "scheduler/timing/machine_timeline.h"
#include "scheduler/timing/timeline_dates.h"

namespace zarncli {

// A copy of the first case of the named file of the default schedule case folder.
TqCliScheduleCase gTransferTestCase(const std::wstring& fileName);

// A copy of the first candidate of the case's stored plan reopened against its problem and the
// problem's production log, take-off off. A refusal throws "stored plan refused: <reason> at
// <date>|<machine>|<arm>: <message>".
TzFactoryScheduleCand gTransferTestReopened(const TqCliScheduleCase& scheduleCase);

// The first candidate of a reopening the caller made; a refusal, or a result without a
// candidate, throws "reopened plan refused: <reason>: <message>".
const TzFactoryScheduleCand& gTransferTestReopenedCandidate(const TzResult& result);

// The candidate's first projected timeline of the machine; none throws "no machine timeline
// for <machine>".
const TzMachineTimeline& gTransferTestTimeline(const TzFactoryScheduleCand& candidate, const std::wstring& machineId);

// The first element, the first and the last configuration, the last opening observation; an
// empty list throws "no crew releases", "no machine-day configurations" or "no opening
// observations".
const TzCrewRelease& gTransferTestFirstCrewRelease(const std::vector<TzCrewRelease>& releases);
TzMachineDayConfig& gTransferTestFirstDayConfig(std::vector<TzMachineDayConfig>& configs);
TzMachineDayConfig& gTransferTestLastDayConfig(std::vector<TzMachineDayConfig>& configs);
const TzCarrierOpeningState& gTransferTestLastOpeningObservation(const std::vector<TzCarrierOpeningState>& states);

// Nothing when the thing is there; "no opening observations", "no transfer minutes" or "no arm
// cycle bounds" otherwise.
void oTransferTestRequireOpeningObservations(const std::vector<TzCarrierOpeningState>& states);
void oTransferTestRequireTransferMinutes(const std::optional<TzMoldTransferMinutes>& minutes);
void oTransferTestRequireArmCycleBounds(const std::vector<TzArmCycleBound>& bounds);

// The first load of the machine on arm "A" in cycle 1; none throws "no stored load to model this
// cycle on".
const TzStoredPlanLoadEntry& gTransferTestModelLoad(const std::vector<TzStoredPlanLoadEntry>& loads,
                                                    const std::wstring& machineId);

// The stored plan of the candidate with its loads in (date, machine, arm, cycle) order.
TzStoredPlan gTransferTestStoredPlan(const TzFactoryScheduleCand& candidate);

// The candidate published as a stored plan (gTransferTestStoredPlan) and reopened against the
// problem with take-off off and an empty production log.
TzResult gTransferTestPublishAndReopen(const TzProblem& problem, const TzFactoryScheduleCand& candidate);

// The same number of releases, the same (qSameCrewRelease) at every position.
bool qTransferTestSameCrewReleases(const std::vector<TzCrewRelease>& actual, const std::vector<TzCrewRelease>& expected);

// The carry of a fresh walk over the problem and an empty candidate: the openings of the first
// date, from which the bounded-cycle sections close their cycles.
TzTimelineCarry gTransferTestWalkCarry(const TzProblem& problem);

// Closes the cycle of `state` on `beam` with a transfer lag of 0 and an empty schedule so far.
void oTransferTestFinalize(TzCycleBuildState& state, const TzBeamState& beam, const TzProblem& problem,
                           const TzMachineDayConfig& config, const std::vector<TzMachineDay>& earlierDays,
                           const TzTimelineCarry& carry, std::vector<TzArmLoadCandidate>& refusals);

// A candidate named `candId` holding the machine day made of the state's machine-day candidate,
// with the crew releases of its machine days and its views refreshed.
TzFactoryScheduleCand gTransferTestBranchCandidate(const TzProblem& problem, const std::wstring& candId,
                                                   const TzMachineDayConfig& config,
                                                   const TzMachineDayCand& machineDayCand);

// The absolute minute of the date at the problem's default machine-day start.
std::int64_t gTransferTestDayStartMinute(const TzProblem& problem, const std::wstring& date);

}  // namespace zarncli
