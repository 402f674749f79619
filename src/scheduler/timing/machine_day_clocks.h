#pragma once
// The process clock of every machine day of a candidate: when each arm's cycles run and how
// far that can be trusted (projected, stopped part way, or on a grid from the declaration),
// the over-heating minutes of the planned loads, the idle oven minutes at the heating
// stations, and the findings a planner reads: why the minutes are less than projected, the
// arm limits, windows exceeded, exposures, and timing estimates.
#include <set>
#include <string>
#include <vector>

#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/timing/machine_day_clock.h"
#include "scheduler/timing/machine_timeline.h"

// One clock per machine-day configuration, in the problem's order, open or closed. An
// inconsistent timeline (a shot span without its shot) throws std::out_of_range.
std::vector<TzMachineDayClock> gBuildMachineDayClocks(const TzProblem& problem, const TzFactoryScheduleCand& candidate);

// Appends a finding with the clock's reference, date "|" machine id.
void oAddClockDiagnostic(TzMachineDayClock& clock, const std::wstring& code, const std::wstring& message);

// "the declared cycle time of 90 min", or "8 turns a day" from the declared turns (else the
// cycle slots).
std::wstring gDeclaredCycleText(const TzMachineDayConfig& config);

// The texts in set order, separated by ", ".
std::wstring gJoinedNames(const std::set<std::wstring>& names);

// The exposure excesses of the day's timeline in sentences: planned cycles grouped by arm,
// phase and approval, opening shots one group per phase.
void oAddExposureClockFindings(TzMachineDayClock& clock, const TzProblem& problem, const TzMachineTimeline& timeline,
                               const TzMachineDayConfig& config);
