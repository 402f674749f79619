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

// Takes the copy off every carrier but the line's own.
void oTakeFromOtherCarriers(TzCarriedOpenings& openings, const TzMoldCopiesLine& line, const TzCarriedOpening& own,
                            const TzMoldCopy& copy) {
    for (auto& [key, entry] : openings.carriers) {
        if (&entry == &own) continue;
        const auto found = gFindCopy(entry.mountedCopies, copy.instanceId);
        if (found == entry.mountedCopies.end()) continue;
        entry.mountedCopies.erase(found);
        oAddMountedSetDisagreement(
            openings, key,
            L"Copy " + copy.instanceId + L" is now observed on " + line.machineId + L"|" + line.armId + L".");
        if (!entry.activeShotId.empty()) {
            entry.activeShotKnown = false;
            entry.continuationAvailable = false;
            entry.stationId.clear();
        }
    }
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

void oApplyMoldCopiesLine(TzCarriedOpenings& openings, const TzMoldCopiesLine& line) {
    const TzCarrierKey key{line.machineId, line.armId};
    TzCarriedOpening& own = openings.carriers[key];
    if (line.event == L"seen") {
        if (own.mountedKnown && gSortedCopyIds(own.mountedCopies) != gSortedCopyIds(line.copies))
            oAddMountedSetDisagreement(openings, key, L"The observed mounted set replaces the carried set.");
        own.mountedKnown = true;
        own.mountedCopies = line.copies;
    }
    for (const TzMoldCopy& copy : line.copies) {
        if (line.event != L"takenOff") oTakeFromOtherCarriers(openings, line, own, copy);
        const auto found = gFindCopy(own.mountedCopies, copy.instanceId);
        if (line.event == L"mounted" && found == own.mountedCopies.end()) own.mountedCopies.push_back(copy);
        if (line.event == L"takenOff" && found != own.mountedCopies.end()) own.mountedCopies.erase(found);
    }
}

TzCarriedOpenings gMoldCopyOpenings(const TzProblem& problem, const std::wstring& date, bool qStrictlyBefore) {
    TzCarriedOpenings openings;
    for (const TzMoldCopiesLine& line : problem.moldCopyLocations.moldCopiesLines) {
        if (line.date.empty()) continue;
        if (qStrictlyBefore ? line.date < date : line.date <= date) oApplyMoldCopiesLine(openings, line);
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
    openings.date = date;
    openings.carriers = carriedOpenings.carriers;
    for (auto& [key, entry] : openings.carriers) {
        if (entry.continuationAvailable) continue;
        entry.stationId.clear();
        entry.activeShotKnown = false;
    }
    for (const TzMoldCopiesLine* line : copyLines) oApplyMoldCopiesLine(openings, *line);
    for (const TzMachineDayConfig* config : configs) {
        for (const TzMachineArm& arm : config->arms) {
            TzCarriedOpening& entry = openings.carriers[{config->machineId, arm.armId}];
            if (entry.activeShotId.empty() || !entry.continuationAvailable) entry.observedOpening.reset();
        }
        for (const TzCarrierOpeningState& observation : config->carrierOpeningStates)
            oApplyObservation(openings, *config, observation);
    }
    oSortUniqueTimingDiagnostics(openings.diagnostics);
    return openings;
}
