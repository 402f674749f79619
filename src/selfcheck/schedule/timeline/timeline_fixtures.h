#pragma once
// The ring factory of the timeline suite, built on the timing suite's tiny factory so that
// copy ids, molds and the carrier names stay the same: machine X alone on 2026-09-07, with a
// day window of 480 to 1080, a synchronized ring of n stations and n carriers (A, B, C, ...,
// carrier k opening at station k) that index together over transitions of 2 minutes, eight
// cycle slots, and recipes of 12 minutes heating and 18 cooling. A warm ring opens with a shot
// on every carrier, A ready for service and the others ready for the work of their station,
// each carrying its own copy of M1; a cold ring opens with nothing mounted and no shot. Beside
// it, the loads the scenarios put on the ring and the check of a timeline's proved end, which
// also reports the end on standard output.
#include <cstdint>
#include <string>

#include "devtools/expect_checks.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/timing/machine_timeline.h"

namespace zarncli {

// The one date of the ring problem.
inline constexpr const wchar_t* kTimelineTestDate = L"2026-09-07";

// The ring of `stationCount` stations: SERVICE, OVEN, COOLER for 3; SERVICE, OVEN-1, OVEN-2,
// COOLER otherwise (for 1 and 2 the first names of that list), the first station loading,
// unloading and changing tools, the last cooling, those between heating; with four stations
// heating is split 500/500 permille over the two ovens. Beyond four stations the station list
// runs out and the build throws std::out_of_range "vector"; 0 or less gives a machine without
// carriers, stations or transitions. `warm` opens carrier k (from 1) holding M1-0k.
TzProblem gTimelineTestProblem(std::int32_t stationCount, bool warm);

// For every configured machine day and every arm of it (only arm A unless `allArms`), one load
// of M1 in each of the cycles 1 to `cycles` (cycle 0 stays empty); then every machine day of
// the candidate gets eight cycle slots.
void oTimelineTestLoads(TzFactoryScheduleCand& candidate, const TzProblem& problem, std::int32_t cycles,
                        bool allArms);

// "proved end" (the timeline has an end) and "projected end" (its end, -1 when it has none),
// then the line "  timeline: <date>|<machine>, expectedEnd=<e>, actualEnd=<a>, dwells=<n>,
// commonMoves=<m>" on standard output.
void oExpectTimelineEnd(const TzMachineTimeline& timeline, std::int64_t expectedEnd, TqCliErrorList& errors);

}  // namespace zarncli
