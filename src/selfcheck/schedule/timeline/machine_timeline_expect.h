#pragma once
// One projected machine timeline held against one complete "machineDays" entry of a schedule
// case file: identity and origin, status, drain and end, counts, findings, the carrier-day copy
// allocations with their shots, the carriers' ending states, the projected shots with their
// thermal requirements and exposures, the carriers with their interval counts, slot passes and
// selected intervals, selected dwells and moves, and who owns which copy. Every member is
// compared, none only when present: a missing scalar is a line, a missing array or object
// throws the scanners' error and ends the check with the lines appended so far.
//
// Members are top-level members of the object that holds them, except "carrierAllocations",
// "ownership" and "diagnostics" of the entry, found at their first occurrence anywhere in its
// text: an entry lists its own "diagnostics" before any nested member of that name.
#include <string_view>
#include <vector>

#include "devtools/expect_checks.h"
#include "scheduler/problem/problem.h"
#include "scheduler/timing/machine_timeline.h"

namespace zarncli {

// The whole entry, then the line "  timeline oracle <date>|<machine>: <status>, end=<end or -1>,
// shots=<n>, dwells=<n>, commonMoves=<n>" on standard output (not written when a check throws).
// The problem is not read.
void oExpectMachineTimeline(const TzMachineTimeline& timeline, const TzProblem& problem, std::string_view entry,
                            TqCliErrorList& errors);

// One "carrierAllocations" object against the carrier day under `key`: carrier, status, the two
// known flags, the copies at opening and at the end, findings (the object's first "diagnostics",
// so it precedes "shots"), then its allocated shots.
void oExpectTimelineAllocationDay(const TzCarrierDayKey& key, const TzCarrierDayAllocation& allocation,
                                  std::string_view object, TqCliErrorList& errors);

// One "projectedShots" object: ids, the source cycle only when the shot has one, its offsets,
// thermal requirements and phase exposures.
void oExpectTimelineShot(const TzProjectedArmShot& shot, std::string_view object, TqCliErrorList& errors);

// The entry's array `key` of carrier objects against the carriers: interval counts per kind,
// slot passes and selected intervals.
void oExpectTimelineCarriers(std::string_view key, const std::vector<TzTimelineLane>& carriers,
                             std::string_view entry, TqCliErrorList& errors);

}  // namespace zarncli
