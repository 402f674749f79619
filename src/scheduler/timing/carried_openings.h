#pragma once
// The state in which every carrier (arm) opens a date: the mold copies mounted on it, its
// station, whether a shot is active on it, and whether that may be carried on. The state is
// carried from date to date and corrected on the way by the production log's mold-copies lines
// and by the carrier opening observations of the machine days; the newer fact always wins and
// every disagreement is reported as a note.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "scheduler/problem/lookups.h"
#include "scheduler/problem/problem.h"
#include "scheduler/timing/timing_vocabulary.h"

struct TzCarriedOpening {
    bool mountedKnown = false;
    std::vector<TzMoldCopy> mountedCopies;  // in the order they were recorded
    std::wstring stationId;                 // empty when unknown
    bool activeShotKnown = false;
    std::wstring activeShotId;           // empty when no shot is active
    bool continuationAvailable = false;  // station and shot knowledge may pass into the next date
    std::optional<TzCarrierOpeningState> observedOpening;
    std::wstring sourceDate;  // of the observation or projection that last set the entry

    bool operator==(const TzCarriedOpening&) const = default;
};

// (machine id, carrier id).
using TzCarrierKey = std::pair<std::wstring, std::wstring>;

struct TzCarriedOpenings {
    std::wstring date;  // empty in openings made from mold-copies lines alone
    std::map<TzCarrierKey, TzCarriedOpening> carriers;
    std::vector<TzTimingDiagnostic> diagnostics;

    bool operator==(const TzCarriedOpenings&) const = default;
};

// Which carriers of a set of openings list each mounted copy, by instance id, with how many
// times each lists it, and how many listings name an instance id that the mold manager does
// not know: kept beside openings that change a date at a time, so that a date finds the
// holders of the copies it touches without looking at every carrier carried so far.
struct TzMountedCopyIndex {
    std::unordered_map<std::wstring, std::map<TzCarrierKey, std::int32_t>> holders;
    std::size_t unknownListings = 0;
    std::size_t listings = 0;  // every listing, known or not

    // Every listing of the openings, for the mold manager.
    void oBuild(const TzCarriedOpenings& openings, const TqMoldManager& manager);
    void oAdd(const TzCarrierKey& carrier, const TzMoldCopy& copy, const TqMoldManager& manager);
    void oRemove(const TzCarrierKey& carrier, const TzMoldCopy& copy, const TqMoldManager& manager);
    // The last carrier in key order that lists the copy, or null.
    const TzCarrierKey* gLastHolder(const std::wstring& instanceId) const;
};

// "seen" replaces the carrier's set and makes it known, "mounted" adds the copies it lacks,
// "takenOff" removes them from this carrier only; a copy seen or mounted here leaves every
// other carrier, which then forgets its station and active shot if it had one. With an index
// of the openings' copies (kept up to date), the other carriers are those it names.
void oApplyMoldCopiesLine(TzCarriedOpenings& openings, const TzMoldCopiesLine& line);
void oApplyMoldCopiesLine(TzCarriedOpenings& openings, const TzMoldCopiesLine& line, TzMountedCopyIndex* copies,
                          const TqMoldManager* manager);

// The openings made from the problem's dated mold-copies lines before the date (strictly) or
// up to and including it; their date and findings stay empty.
TzCarriedOpenings gMoldCopyOpenings(const TzProblem& problem, const std::wstring& date, bool qStrictlyBefore);

// Where the dated mold-copies lines put each copy over the dates: what gMoldCopyOpenings(problem,
// date, false) lists on a carrier, for every date at once. A copy is on a carrier from the date
// of the last line that mounts or sees it there up to the first date of a later line that mounts
// or sees it elsewhere, sees that carrier without it or takes it off there; worked out in one
// pass over the lines instead of one pass per date.
struct TzMountedStretch {
    std::wstring fromDate;
    std::wstring untilDate;  // the first date off the carrier; empty when it stays
    TzCarrierKey carrier;
};
// By instance id, each copy's stretches in date order.
using TzMountedStretches = std::unordered_map<std::wstring, std::vector<TzMountedStretch>>;

// None when a line names a copy twice or has an event other than "seen", "mounted" and
// "takenOff": the log's resolution makes no such line, and the stretches would not tell how
// gMoldCopyOpenings folds it.
std::optional<TzMountedStretches> gMountedStretches(const TzProblem& problem);
// The carrier that holds the copy on the date, or null.
const TzCarrierKey* gMountedCarrier(const TzMountedStretches& stretches, const std::wstring& instanceId,
                                    const std::wstring& date);

// The openings carried into the date, reconciled with the date's mold-copies lines and carrier
// opening observations, with the disagreements in canonical order; the date's records are looked
// up in the index when one is given.
TzCarriedOpenings gReconcileTimelineOpenings(const TzProblem& problem, const std::wstring& date,
                                             const TzCarriedOpenings& carriedOpenings,
                                             const TzProblemDateIndex* dates = nullptr);
// The same, given the date's mold-copies lines and machine-day configurations in the problem's
// order, as a walk over every date finds them once instead of searching the whole problem at
// every date.
TzCarriedOpenings gReconcileTimelineOpenings(const std::wstring& date, const TzCarriedOpenings& carriedOpenings,
                                             const std::vector<const TzMoldCopiesLine*>& copyLines,
                                             const std::vector<const TzMachineDayConfig*>& configs);

// What gReconcileTimelineOpenings gives, made of the carried openings themselves, as a walk
// that owns them steps from date to date: only the carriers of `unsettled` (every carrier when
// it is null) may hold a station or an active shot that is not carried on, and `copies`, when
// given, is the index of the openings' copies, kept up to date, with the mold manager that
// knows them.
void oReconcileTimelineOpeningsInPlace(TzCarriedOpenings& openings, const std::wstring& date,
                                       const std::vector<TzCarrierKey>* unsettled,
                                       const std::vector<const TzMoldCopiesLine*>& copyLines,
                                       const std::vector<const TzMachineDayConfig*>& configs,
                                       TzMountedCopyIndex* copies = nullptr, const TqMoldManager* manager = nullptr);

// The copies' instance ids in ascending order, repeats kept.
std::vector<std::wstring> gSortedCopyIds(const std::vector<TzMoldCopy>& copies);

// A "TIMELINE_OPENING_DISAGREES" note on the carrier's mounted set.
void oAddMountedSetDisagreement(TzCarriedOpenings& openings, const TzCarrierKey& key, const std::wstring& message);
