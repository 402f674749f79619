/*
 * Folds mold-copies lines and carrier observations into per-carrier opening state, and can also
 * turn the lines into date stretches per copy. A reconciliation settles what may not be carried
 * on, applies the date's lines, then its observations, and sorts the resulting notes. Every line
 * goes through oApplyMoldCopiesLine, which moves copies between carriers and, when given an index,
 * updates it beside each change to a mounted set. The stretches answer the same question as a fold
 * up to a date, but from one backward walk over each copy's listings. Dates are compared as plain
 * strings, and lines take effect in their stored order, not by date.
 */
#include "scheduler/timing/carried_openings.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr const wchar_t* kDisagrees = L"TIMELINE_OPENING_DISAGREES";

// The reference joins date, machine, carrier and field, so openings.date must be set before any
// fact is applied, or the note points to no date.
void oAddDisagreement(TzCarriedOpenings& openings, const TzCarrierKey& key, const wchar_t* field,
                      const std::wstring& message) {
    openings.diagnostics.push_back({kDisagrees, message,
                                    openings.date + L"|" + key.first + L"|" + key.second + L"|" + field,
                                    TzTimingDiagnosticSeverity::Note});
}

auto gFindCopy(std::vector<TzMoldCopy>& copies, const std::wstring& instanceId) {
    return std::find_if(copies.begin(), copies.end(),
                        [&](const TzMoldCopy& copy) { return copy.instanceId == instanceId; });
}

// Takes the copy off a carrier other than the line's own that lists it.
void oTakeFromCarrier(TzCarriedOpenings& openings, const TzMoldCopiesLine& line, const TzCarrierKey& key,
                      TzCarriedOpening& entry, const TzMoldCopy& copy, TzMountedCopyIndex* copies,
                      const TqMoldManager* manager) {
    // The search looks at one carrier's list from the front and returns end() when the copy is not
    // there, which makes the whole call a no-op for that carrier.
    const auto found = gFindCopy(entry.mountedCopies, copy.instanceId);
    if (found == entry.mountedCopies.end()) return;
    // The index is updated first because found refers to the element that the erase below
    // destroys.
    if (copies != nullptr) copies->oRemove(key, *found, *manager);
    entry.mountedCopies.erase(found);
    oAddMountedSetDisagreement(
        openings, key, L"Copy " + copy.instanceId + L" is now observed on " + line.machineId + L"|" + line.armId + L".");
    // Losing a copy casts doubt on a shot that was active here, so its station and continuation go
    // too. The shot id itself stays, and a carrier without an active shot keeps its station.
    if (!entry.activeShotId.empty()) {
        entry.activeShotKnown = false;
        entry.continuationAvailable = false;
        entry.stationId.clear();
    }
}

// Takes the copy off every carrier but the line's own, in key order: those the index names, or
// every carrier looked at.
void oTakeFromOtherCarriers(TzCarriedOpenings& openings, const TzMoldCopiesLine& line, const TzCarriedOpening& own,
                            const TzMoldCopy& copy, TzMountedCopyIndex* copies, const TqMoldManager* manager) {
    if (copies == nullptr) {
        for (auto& [key, entry] : openings.carriers)
            if (&entry != &own) oTakeFromCarrier(openings, line, key, entry, copy, nullptr, nullptr);
        return;
    }
    const auto listed = copies->holders.find(copy.instanceId);
    if (listed == copies->holders.end()) return;
    // The keys are copied first because each removal can erase entries of the very map being
    // walked, and the last one drops the copy's whole entry.
    std::vector<TzCarrierKey> holders;
    for (const auto& [key, count] : listed->second) holders.push_back(key);
    for (const TzCarrierKey& key : holders) {
        // The lookup throws if the index names a carrier that the openings lack, so the index must
        // describe exactly these openings.
        TzCarriedOpening& entry = openings.carriers.at(key);
        if (&entry != &own) oTakeFromCarrier(openings, line, key, entry, copy, copies, manager);
    }
}

// Mounted copies and the shot id survive; only the station and the knowledge about the shot are
// dropped. Doing it twice changes nothing more.
void oSettle(TzCarriedOpening& entry) {
    if (entry.continuationAvailable) return;
    entry.stationId.clear();
    entry.activeShotKnown = false;
}

// Both comparisons must run before the assignments, since they read the carried values that the
// observation then overwrites. Mounted copies are not touched here.
void oApplyObservation(TzCarriedOpenings& openings, const TzMachineDayConfig& config,
                       const TzCarrierOpeningState& observation) {
    const TzCarrierKey key{config.machineId, observation.carrierId};
    TzCarriedOpening& entry = openings.carriers[key];
    if (!entry.stationId.empty() && entry.stationId != observation.stationId)
        oAddDisagreement(openings, key, L"stationId", L"The observed position replaces the carried position.");
    const bool qObservedActive = observation.openingShotState != TzOpeningShotState::NoActiveShot;
    // The equality means disagreement, as one side says active and the other says empty. With a
    // known carried state of no shot, an observed active shot gives true == true and a note; a
    // carried id with no observed shot gives false == false and also a note.
    if (entry.activeShotKnown && qObservedActive == entry.activeShotId.empty())
        oAddDisagreement(openings, key, L"openingShotState",
                         L"The observation disagrees about whether a shot is active.");
    entry.continuationAvailable = true;
    entry.activeShotKnown = true;
    entry.stationId = observation.stationId;
    entry.observedOpening = observation;
    // The id is made up from date, machine and carrier, so it differs from a carried id of an
    // earlier date even if the same shot goes on.
    entry.activeShotId =
        qObservedActive ? L"observed|" + openings.date + L"|" + config.machineId + L"|" + observation.carrierId : L"";
    entry.sourceDate = openings.date;
}

}  // namespace

std::vector<std::wstring> gSortedCopyIds(const std::vector<TzMoldCopy>& copies) {
    std::vector<std::wstring> ids;
    ids.reserve(copies.size());
    for (const TzMoldCopy& copy : copies) ids.push_back(copy.instanceId);
    std::sort(ids.begin(), ids.end());
    return ids;
}

void oAddMountedSetDisagreement(TzCarriedOpenings& openings, const TzCarrierKey& key, const std::wstring& message) {
    oAddDisagreement(openings, key, L"mountedMoldInstanceIds", message);
}

// Starts from zero, so it can be called again on an index in use; oAdd then does all the counting.
void TzMountedCopyIndex::oBuild(const TzCarriedOpenings& openings, const TqMoldManager& manager) {
    holders.clear();
    unknownListings = 0;
    listings = 0;
    for (const auto& [key, entry] : openings.carriers)
        for (const TzMoldCopy& copy : entry.mountedCopies) oAdd(key, copy, manager);
}

void TzMountedCopyIndex::oAdd(const TzCarrierKey& carrier, const TzMoldCopy& copy, const TqMoldManager& manager) {
    // Missing entries start at zero, so a copy listed twice by one carrier counts 2 and needs two
    // removals before that carrier stops being a holder.
    ++holders[copy.instanceId][carrier];
    ++listings;
    if (manager.giTqMold(copy.instanceId) < 0) ++unknownListings;
}

// Undoes one oAdd. A pair that is not listed returns before the counters change, so they cannot
// fall below zero. The manager must know the same molds as when the copy was added, or
// unknownListings drifts.
void TzMountedCopyIndex::oRemove(const TzCarrierKey& carrier, const TzMoldCopy& copy, const TqMoldManager& manager) {
    const auto listed = holders.find(copy.instanceId);
    if (listed == holders.end()) return;
    const auto holder = listed->second.find(carrier);
    if (holder == listed->second.end()) return;
    if (--holder->second == 0) listed->second.erase(holder);
    // An emptied entry goes as well, so finding an instance id in holders means that some carrier
    // lists it.
    if (listed->second.empty()) holders.erase(listed);
    --listings;
    if (manager.giTqMold(copy.instanceId) < 0) --unknownListings;
}

const TzCarrierKey* TzMountedCopyIndex::gLastHolder(const std::wstring& instanceId) const {
    const auto listed = holders.find(instanceId);
    // The inner map is ordered by machine id, then carrier id, so its last element is the answer.
    // The pointer is into the index and lasts only until that holder is removed.
    return listed == holders.end() || listed->second.empty() ? nullptr : &listed->second.rbegin()->first;
}

void oApplyMoldCopiesLine(TzCarriedOpenings& openings, const TzMoldCopiesLine& line) {
    oApplyMoldCopiesLine(openings, line, nullptr, nullptr);
}

// The index and the manager go together: with an index, the manager is dereferenced and must not
// be null.
void oApplyMoldCopiesLine(TzCarriedOpenings& openings, const TzMoldCopiesLine& line, TzMountedCopyIndex* copies,
                          const TqMoldManager* manager) {
    const TzCarrierKey key{line.machineId, line.armId};
    // Creates the carrier on its first line. The reference stays valid through the calls below
    // because map nodes do not move, and its address is what tells this carrier from the others.
    TzCarriedOpening& own = openings.carriers[key];
    if (line.event == L"seen") {
        // Sorted ids are compared, so a different recording order is no disagreement. A set that
        // was never seen is replaced without a note, even if mounted lines had already put copies
        // in it.
        if (own.mountedKnown && gSortedCopyIds(own.mountedCopies) != gSortedCopyIds(line.copies))
            oAddMountedSetDisagreement(openings, key, L"The observed mounted set replaces the carried set.");
        own.mountedKnown = true;
        // The old listings must leave the index before the assignment discards them, and the new
        // ones enter after it. A seen line with no copies therefore empties both the carrier and
        // its listings.
        if (copies != nullptr)
            for (const TzMoldCopy& copy : own.mountedCopies) copies->oRemove(key, copy, *manager);
        own.mountedCopies = line.copies;
        if (copies != nullptr)
            for (const TzMoldCopy& copy : own.mountedCopies) copies->oAdd(key, copy, *manager);
    }
    for (const TzMoldCopy& copy : line.copies) {
        // Runs even when this carrier already has the copy, so a repeated mounted line still
        // clears it elsewhere. Taking a copy off says nothing about other carriers, so they keep
        // theirs.
        if (line.event != L"takenOff") oTakeFromOtherCarriers(openings, line, own, copy, copies, manager);
        const auto found = gFindCopy(own.mountedCopies, copy.instanceId);
        if (line.event == L"mounted" && found == own.mountedCopies.end()) {
            own.mountedCopies.push_back(copy);
            if (copies != nullptr) copies->oAdd(key, copy, *manager);
        }
        if (line.event == L"takenOff" && found != own.mountedCopies.end()) {
            if (copies != nullptr) copies->oRemove(key, *found, *manager);
            own.mountedCopies.erase(found);
        }
    }
}

TzCarriedOpenings gMoldCopyOpenings(const TzProblem& problem, const std::wstring& date, bool qStrictlyBefore) {
    TzCarriedOpenings openings;
    // A copy seen on a carrier leaves the others that hold it, found without looking at all.
    TzMountedCopyIndex copies;
    const TqMoldManager& manager = problem.factory.moldManager;
    for (const TzMoldCopiesLine& line : problem.moldCopyLocations.moldCopiesLines) {
        // An undated line cannot be placed before or after the date, so it is left out.
        if (line.date.empty()) continue;
        if (qStrictlyBefore ? line.date < date : line.date <= date)
            oApplyMoldCopiesLine(openings, line, &copies, &manager);
    }
    // The notes made while folding carry an empty date in their references, so they are dropped
    // and just the carriers are kept.
    openings.diagnostics.clear();
    return openings;
}

namespace {

// The earlier of two dates, empty standing for none.
void oTakeEarlier(std::wstring& date, const std::wstring& other) {
    if (!other.empty() && (date.empty() || other < date)) date = other;
}

// One line's listing of a copy.
struct TzCopyListing {
    // Points into the problem's own line vector; its address gives the line's place and shows
    // whether two listings come from one line.
    const TzMoldCopiesLine* line = nullptr;
    bool qTakenOff = false;
};

}  // namespace

std::optional<TzMountedStretches> gMountedStretches(const TzProblem& problem) {
    // Per carrier, its "seen" lines in the lines' order and the earliest date among each and
    // those after it: a "seen" line clears the carrier of every copy it does not list.
    struct TzSeenLines {
        std::vector<std::size_t> places;
        std::vector<std::wstring> earliestFrom;
    };
    std::map<TzCarrierKey, TzSeenLines> seen;
    std::unordered_map<std::wstring, std::vector<TzCopyListing>> listings;
    const std::vector<TzMoldCopiesLine>& lines = problem.moldCopyLocations.moldCopiesLines;
    for (std::size_t place = 0; place < lines.size(); ++place) {
        const TzMoldCopiesLine& line = lines[place];
        if (line.date.empty()) continue;
        const bool qSeen = line.event == L"seen";
        const bool qTakenOff = line.event == L"takenOff";
        if (!qSeen && !qTakenOff && line.event != L"mounted") return std::nullopt;
        // Recorded even when the line lists no copies, because such a line still ends the stay of
        // every copy on that carrier.
        if (qSeen) {
            TzSeenLines& own = seen[{line.machineId, line.armId}];
            own.places.push_back(place);
            own.earliestFrom.push_back(line.date);
        }
        for (const TzMoldCopy& copy : line.copies) {
            std::vector<TzCopyListing>& ofCopy = listings[copy.instanceId];
            // Lines are handled one at a time, so a repeat within a line can only be the listing
            // added last.
            if (!ofCopy.empty() && ofCopy.back().line == &line) return std::nullopt;
            ofCopy.push_back({&line, qTakenOff});
        }
    }
    for (auto& [key, own] : seen) {
        std::vector<std::wstring>& earliest = own.earliestFrom;
        // Turns each date into the minimum of itself and those after it. Dates D5, D2, D4 become
        // D2, D2, D4; a single date skips the loop.
        for (std::size_t k = earliest.size() - 1; k-- > 0;) oTakeEarlier(earliest[k], earliest[k + 1]);
    }
    // The earliest date of the carrier's "seen" lines after the place, empty when none.
    const auto gSeenAfter = [&](const TzCarrierKey& key, std::size_t place) -> std::wstring {
        const auto found = seen.find(key);
        if (found == seen.end()) return {};
        const std::vector<std::size_t>& places = found->second.places;
        // Strictly after the place, so a seen line does not end the stretch that it begins itself.
        const auto after = std::upper_bound(places.begin(), places.end(), place);
        if (after == places.end()) return {};
        return found->second.earliestFrom[static_cast<std::size_t>(after - places.begin())];
    };

    TzMountedStretches stretches;
    for (const auto& [instanceId, ofCopy] : listings) {
        std::vector<TzMountedStretch> own;
        // Walked from the last listing back: the earliest date of a later listing that mounts or
        // sees the copy, and per carrier of a later one that takes it off there.
        std::wstring nextPut;
        std::map<TzCarrierKey, std::wstring> nextTakenOff;
        for (auto listing = ofCopy.rbegin(); listing != ofCopy.rend(); ++listing) {
            const TzMoldCopiesLine& line = *listing->line;
            TzCarrierKey key{line.machineId, line.armId};
            if (listing->qTakenOff) {
                oTakeEarlier(nextTakenOff[key], line.date);
                continue;
            }
            // The next put counts on the same carrier too: a copy seen again there gets a second
            // stretch starting where the first ends.
            std::wstring until = nextPut;
            if (const auto off = nextTakenOff.find(key); off != nextTakenOff.end()) oTakeEarlier(until, off->second);
            oTakeEarlier(until, gSeenAfter(key, static_cast<std::size_t>(listing->line - lines.data())));
            // An earlier-dated later line leaves nothing of this one. If A mounts the copy on D3
            // and a later line mounts it on B on D2, the end is D2, D3 < D2 fails and the stretch
            // is dropped, just as the fold lets B win on every date from D2.
            if (until.empty() || line.date < until) own.push_back({line.date, std::move(until), std::move(key)});
            // Comes after the stretch is made; otherwise the listing would end itself on its own
            // date.
            oTakeEarlier(nextPut, line.date);
        }
        if (own.empty()) continue;
        // A stretch ends no later than the date of any later listing that puts the copy somewhere,
        // so stretches never overlap and the start date alone orders them.
        std::sort(own.begin(), own.end(),
                  [](const TzMountedStretch& a, const TzMountedStretch& b) { return a.fromDate < b.fromDate; });
        stretches.emplace(instanceId, std::move(own));
    }
    return stretches;
}

const TzCarrierKey* gMountedCarrier(const TzMountedStretches& stretches, const std::wstring& instanceId,
                                    const std::wstring& date) {
    const auto found = stretches.find(instanceId);
    if (found == stretches.end()) return nullptr;
    const std::vector<TzMountedStretch>& own = found->second;
    // Finds the first stretch starting after the date, so only the one before it can hold the
    // date. With D1 to D3 and D5 onward, D3 picks the first stretch but fails D3 < D3, giving
    // null, while D5 picks the second.
    const auto after = std::upper_bound(
        own.begin(), own.end(), date, [](const std::wstring& d, const TzMountedStretch& s) { return d < s.fromDate; });
    if (after == own.begin()) return nullptr;
    const TzMountedStretch& stretch = *std::prev(after);
    return stretch.untilDate.empty() || date < stretch.untilDate ? &stretch.carrier : nullptr;
}

TzCarriedOpenings gReconcileTimelineOpenings(const TzProblem& problem, const std::wstring& date,
                                             const TzCarriedOpenings& carriedOpenings,
                                             const TzProblemDateIndex* dates) {
    return gReconcileTimelineOpenings(date, carriedOpenings, gDateCopyLines(problem, dates, date),
                                      gDateConfigs(problem, dates, date));
}

TzCarriedOpenings gReconcileTimelineOpenings(const std::wstring& date, const TzCarriedOpenings& carriedOpenings,
                                             const std::vector<const TzMoldCopiesLine*>& copyLines,
                                             const std::vector<const TzMachineDayConfig*>& configs) {
    TzCarriedOpenings openings;
    // Only the carriers are copied; the date and notes of the earlier openings are not taken over.
    openings.carriers = carriedOpenings.carriers;
    oReconcileTimelineOpeningsInPlace(openings, date, nullptr, copyLines, configs);
    return openings;
}

void oReconcileTimelineOpeningsInPlace(TzCarriedOpenings& openings, const std::wstring& date,
                                       const std::vector<TzCarrierKey>* unsettled,
                                       const std::vector<const TzMoldCopiesLine*>& copyLines,
                                       const std::vector<const TzMachineDayConfig*>& configs,
                                       TzMountedCopyIndex* copies, const TqMoldManager* manager) {
    openings.date = date;
    openings.diagnostics.clear();
    // Settling precedes the facts, so a station that may not be carried on is already empty and
    // cannot raise a disagreement. Listed keys without an entry are skipped rather than created.
    if (unsettled == nullptr) {
        for (auto& [key, entry] : openings.carriers) oSettle(entry);
    } else {
        for (const TzCarrierKey& key : *unsettled) {
            const auto found = openings.carriers.find(key);
            if (found != openings.carriers.end()) oSettle(found->second);
        }
    }
    // Lines go before observations: a copy moving away may clear a carrier's station, and an
    // observation of the same date then sets it again.
    for (const TzMoldCopiesLine* line : copyLines) oApplyMoldCopiesLine(openings, *line, copies, manager);
    for (const TzMachineDayConfig* config : configs) {
        for (const TzMachineArm& arm : config->arms) {
            // Gives every configured arm an entry, even with no observation. An older observation
            // is kept only while its shot is still being carried on.
            TzCarriedOpening& entry = openings.carriers[{config->machineId, arm.armId}];
            if (entry.activeShotId.empty() || !entry.continuationAvailable) entry.observedOpening.reset();
        }
        for (const TzCarrierOpeningState& observation : config->carrierOpeningStates)
            oApplyObservation(openings, *config, observation);
    }
    oSortUniqueTimingDiagnostics(openings.diagnostics);
}
