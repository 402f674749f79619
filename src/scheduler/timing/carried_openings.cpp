#include "scheduler/timing/carried_openings.h"

#include <algorithm>

namespace {

constexpr const wchar_t* kDisagrees = L"TIMELINE_OPENING_DISAGREES";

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
    const auto found = gFindCopy(entry.mountedCopies, copy.instanceId);
    if (found == entry.mountedCopies.end()) return;
    if (copies != nullptr) copies->oRemove(key, *found, *manager);
    entry.mountedCopies.erase(found);
    oAddMountedSetDisagreement(
        openings, key, L"Copy " + copy.instanceId + L" is now observed on " + line.machineId + L"|" + line.armId + L".");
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
    std::vector<TzCarrierKey> holders;
    for (const auto& [key, count] : listed->second) holders.push_back(key);
    for (const TzCarrierKey& key : holders) {
        TzCarriedOpening& entry = openings.carriers.at(key);
        if (&entry != &own) oTakeFromCarrier(openings, line, key, entry, copy, copies, manager);
    }
}

void oSettle(TzCarriedOpening& entry) {
    if (entry.continuationAvailable) return;
    entry.stationId.clear();
    entry.activeShotKnown = false;
}

void oApplyObservation(TzCarriedOpenings& openings, const TzMachineDayConfig& config,
                       const TzCarrierOpeningState& observation) {
    const TzCarrierKey key{config.machineId, observation.carrierId};
    TzCarriedOpening& entry = openings.carriers[key];
    if (!entry.stationId.empty() && entry.stationId != observation.stationId)
        oAddDisagreement(openings, key, L"stationId", L"The observed position replaces the carried position.");
    const bool qObservedActive = observation.openingShotState != TzOpeningShotState::NoActiveShot;
    if (entry.activeShotKnown && qObservedActive == entry.activeShotId.empty())
        oAddDisagreement(openings, key, L"openingShotState",
                         L"The observation disagrees about whether a shot is active.");
    entry.continuationAvailable = true;
    entry.activeShotKnown = true;
    entry.stationId = observation.stationId;
    entry.observedOpening = observation;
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

void TzMountedCopyIndex::oBuild(const TzCarriedOpenings& openings, const TqMoldManager& manager) {
    holders.clear();
    unknownListings = 0;
    for (const auto& [key, entry] : openings.carriers)
        for (const TzMoldCopy& copy : entry.mountedCopies) oAdd(key, copy, manager);
}

void TzMountedCopyIndex::oAdd(const TzCarrierKey& carrier, const TzMoldCopy& copy, const TqMoldManager& manager) {
    ++holders[copy.instanceId][carrier];
    if (manager.giTqMold(copy.instanceId) < 0) ++unknownListings;
}

void TzMountedCopyIndex::oRemove(const TzCarrierKey& carrier, const TzMoldCopy& copy, const TqMoldManager& manager) {
    const auto listed = holders.find(copy.instanceId);
    if (listed == holders.end()) return;
    const auto holder = listed->second.find(carrier);
    if (holder == listed->second.end()) return;
    if (--holder->second == 0) listed->second.erase(holder);
    if (listed->second.empty()) holders.erase(listed);
    if (manager.giTqMold(copy.instanceId) < 0) --unknownListings;
}

const TzCarrierKey* TzMountedCopyIndex::gLastHolder(const std::wstring& instanceId) const {
    const auto listed = holders.find(instanceId);
    return listed == holders.end() || listed->second.empty() ? nullptr : &listed->second.rbegin()->first;
}

void oApplyMoldCopiesLine(TzCarriedOpenings& openings, const TzMoldCopiesLine& line) {
    oApplyMoldCopiesLine(openings, line, nullptr, nullptr);
}

void oApplyMoldCopiesLine(TzCarriedOpenings& openings, const TzMoldCopiesLine& line, TzMountedCopyIndex* copies,
                          const TqMoldManager* manager) {
    const TzCarrierKey key{line.machineId, line.armId};
    TzCarriedOpening& own = openings.carriers[key];
    if (line.event == L"seen") {
        if (own.mountedKnown && gSortedCopyIds(own.mountedCopies) != gSortedCopyIds(line.copies))
            oAddMountedSetDisagreement(openings, key, L"The observed mounted set replaces the carried set.");
        own.mountedKnown = true;
        if (copies != nullptr)
            for (const TzMoldCopy& copy : own.mountedCopies) copies->oRemove(key, copy, *manager);
        own.mountedCopies = line.copies;
        if (copies != nullptr)
            for (const TzMoldCopy& copy : own.mountedCopies) copies->oAdd(key, copy, *manager);
    }
    for (const TzMoldCopy& copy : line.copies) {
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
        if (line.date.empty()) continue;
        if (qStrictlyBefore ? line.date < date : line.date <= date)
            oApplyMoldCopiesLine(openings, line, &copies, &manager);
    }
    openings.diagnostics.clear();
    return openings;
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
    if (unsettled == nullptr) {
        for (auto& [key, entry] : openings.carriers) oSettle(entry);
    } else {
        for (const TzCarrierKey& key : *unsettled) {
            const auto found = openings.carriers.find(key);
            if (found != openings.carriers.end()) oSettle(found->second);
        }
    }
    for (const TzMoldCopiesLine* line : copyLines) oApplyMoldCopiesLine(openings, *line, copies, manager);
    for (const TzMachineDayConfig* config : configs) {
        for (const TzMachineArm& arm : config->arms) {
            TzCarriedOpening& entry = openings.carriers[{config->machineId, arm.armId}];
            if (entry.activeShotId.empty() || !entry.continuationAvailable) entry.observedOpening.reset();
        }
        for (const TzCarrierOpeningState& observation : config->carrierOpeningStates)
            oApplyObservation(openings, *config, observation);
    }
    oSortUniqueTimingDiagnostics(openings.diagnostics);
}
