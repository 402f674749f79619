#pragma once
// The small judgements on crew releases (the planned removal of one copy from one arm on one
// date) that the solve core, the copy allocation and the reopening of stored plans share:
// whether the carrier's opening proves the copy is there and idle, whether it proves the
// opposite, whether the beam search may plan the release, all releases of a schedule, and the
// cycle order in which a crew carries them out.
#include <cstddef>
#include <vector>

#include "scheduler/plans/stored_plan_records.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/timing/carried_openings.h"

// The copy is known to be mounted on the carrier, which holds no active shot. Without carried
// openings the problem's own copy sightings up to the release's date and the machine day's
// declared opening shot state decide.
bool qCrewReleaseOpeningVerifiable(const TzProblem& problem, const TzCrewRelease& release,
                                   const TzCarriedOpenings* openings);

// The carrier's known opening says the copy is not there or the carrier is busy with a shot;
// with the carrier's set unknown, the copy known on any other carrier says so too: one of those
// that the index of the openings' copies names, when given.
bool qCrewReleaseOpeningContradicted(const TzCrewRelease& release, const TzCarriedOpenings& openings,
                                     const TzMountedCopyIndex* copies = nullptr);

// Whether the machine-day beam search may plan the release before the shift: the arm's first
// cycle is not dispatched, the opening is verifiable, the arm carries no load that day, and the
// day is not already among the given machine days (unless the machine does not work that day).
// The machine's configuration is looked up in `configs` when given.
bool qCrewReleaseEligible(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                          const TzCarriedOpenings& openings, const TzCrewRelease& release,
                          const std::vector<TzMachineDay>& machineDays,
                          const TzMachineDayConfigIndex* configs = nullptr);

// Every machine day's releases, in day order and each day's own order; duplicates stay.
std::vector<TzCrewRelease> gScheduleCrewReleases(const std::vector<TzMachineDay>& machineDays);

// Cycle order: a crew takes copies off before the shift first, then after each cycle in turn.
inline bool qCrewReleaseEarlier(const TzCrewRelease& a, const TzCrewRelease& b) { return a.afterCycle < b.afterCycle; }

// The indexes of the releases in the order a walk over them takes each copy's releases: as
// listed, except that the releases of one copy from one carrier on one date (one crew release
// key) fill the places the list gives them in cycle order, equal ones as listed. A copy comes
// off its arm at its earliest release whatever order a plan lists them in, so a later one of
// the same copy is the one that repeats it; releases of other copies keep their places, and
// with them whatever a walk meets first.
std::vector<std::size_t> gCrewReleasesInCycleOrder(const std::vector<TzCrewRelease>& releases);

// The protecting line that carries a removal with the release's key, or null.
const TzProductionLogLine* gProtectingLineRecordingRelease(const std::vector<TzProductionLogLine>& protection,
                                                           const TzCrewRelease& release);
