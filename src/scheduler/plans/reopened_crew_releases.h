#pragma once
// The crew releases of a reopened stored plan: each is checked against the problem (no
// duplicate, a known copy and date, an owner the factory declares), then placed date by date
// while the openings each date inherits are projected, so that a release before the shift whose
// copy the known opening shows elsewhere is dropped or refuses the plan. Once the views are
// refreshed, every removal a protecting log line carries must be verifiable. With molds taken
// off, the copies that other arms still hold are freed by planned releases, each recorded, and
// the stored releases that those contradict are dropped.
#include <optional>
#include <vector>

#include "scheduler/plans/stored_plan_records.h"
#include "scheduler/problem/production_log_records.h"
#include "scheduler/solve/schedule_result.h"

struct TzProblem;

// Checks and places the plan's releases into the candidate's crewReleases (in the plan's
// order); a copy's releases are checked in cycle order, so the later one of a copy, arm and
// date is the duplicate. False when a release refuses the plan; the result is then refused.
// With `qTakeOff` a failing release that no protecting line records is dropped, silently when
// it fails its own checks and with a "stored_crew_release_dropped" entry when its date's
// opening contradicts it.
bool qPlaceReopenedCrewReleases(TzResult& result, TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                const std::vector<TzCrewRelease>& releases,
                                const std::vector<TzProductionLogLine>& protection, bool qTakeOff);

// After the view refresh: false (and the result refused) when a timeline cannot verify a
// removal that a protecting line carries.
bool qVerifyDispatchedRemovals(TzResult& result, const TzFactoryScheduleCand& candidate,
                               const std::vector<TzProductionLogLine>& protection);

// What taking a candidate's contradicted releases out did: the releases taken out, in the order
// found; or the first contradicted release that a dispatch line of the candidate records, with
// that line, which no plan may drop and which ends the walk where it stands.
struct TzContradictedReleaseDrop {
    std::vector<TzCrewRelease> dropped;
    std::optional<TzCrewRelease> recorded;
    const TzProductionLogLine* recordingLine = nullptr;
};

// Walks the candidate's dates in order and takes out of its crew releases those before the shift
// that the openings carried into their date contradict, a date's before it is projected, so that
// each later date inherits its openings without them. The views are not refreshed. A release
// that its date's opening contradicts is never carried out, so taking it out moves no copy: it
// only removes a release that the plan's own openings say cannot happen.
TzContradictedReleaseDrop gDropContradictedOpeningReleases(TzFactoryScheduleCand& candidate, const TzProblem& problem);

// After copies were given: takes out the releases before the shift that the openings of the
// given copies contradict. Giving copies plans its releases after the stored ones were placed,
// so a release it plans can move a copy off the carrier that a stored release expects it on.
// Each is recorded as "stored_crew_release_dropped" in `dropped`, as a contradicted release is
// when placed, and the views are refreshed when one was dropped. False (and the result refused)
// when a protecting line records one.
bool qDropReleasesContradictedByGivenCopies(TzResult& result, TzFactoryScheduleCand& candidate,
                                            const TzProblem& problem,
                                            const std::vector<TzProductionLogLine>& protection,
                                            std::vector<TzTakenOffEntry>& dropped);

// One "EDIT_COPY_REMOVED" entry, without molds, per release planned to free a copy.
std::vector<TzTakenOffEntry> gCopyRemovalEntries(const std::vector<TzCrewRelease>& plannedReleases);
