/*
 * Judges planned crew releases against what is known of a carrier at its opening, and puts
 * releases in order. Two opening checks work as a pair: one asks for proof that the copy is
 * mounted and the carrier idle, the other for proof of the opposite, so with incomplete knowledge
 * both can return false. The eligibility test builds on the first check and adds the candidate's
 * dispatch lines, its loads and the machine days already chosen. The remaining functions collect,
 * order or match releases by their crew release key. Nothing here changes its inputs.
 */
#include "scheduler/plans/crew_releases.h"

#include <algorithm>
#include <map>
#include <string>

#include "scheduler/plans/dispatch_protection.h"
#include "scheduler/plans/log_facts.h"
#include "scheduler/problem/lookups.h"

namespace {

bool qHoldsCopy(const TzCarriedOpening& opening, const std::wstring& instanceId) {
    return std::any_of(opening.mountedCopies.begin(), opening.mountedCopies.end(),
                       [&](const TzMoldCopy& c) { return c.instanceId == instanceId; });
}

// The carrier's entry when its mounted set is known and holds the copy; null otherwise.
const TzCarriedOpening* gMountedHere(const TzCarriedOpenings& openings, const TzCrewRelease& release) {
    const auto found = openings.carriers.find({release.machineId, release.carrierId});
    if (found == openings.carriers.end()) return nullptr;
    const TzCarriedOpening& opening = found->second;
    // An unknown mounted set gives null even when the listed copies include this one. The pointer
    // points into the openings passed in and lives no longer than they do.
    return opening.mountedKnown && qHoldsCopy(opening, release.moldInstanceId) ? &opening : nullptr;
}

}  // namespace

bool qCrewReleaseOpeningVerifiable(const TzProblem& problem, const TzCrewRelease& release,
                                   const TzCarriedOpenings* openings) {
    if (openings != nullptr) {
        const TzCarriedOpening* opening = gMountedHere(*openings, release);
        // An unknown shot state is no proof of idleness, so it fails just as an active shot does.
        return opening != nullptr && opening->activeShotKnown && opening->activeShotId.empty();
    }
    const TzMachineDayConfig* config = gMachineDayConfig(problem, release.date, release.machineId);
    if (config == nullptr) return false;
    // The openings are a temporary that ends with this statement, so the returned pointer may only
    // be compared here, not kept.
    if (gMountedHere(gMoldCopyOpenings(problem, release.date, false), release) == nullptr) return false;
    const auto state = std::find_if(config->carrierOpeningStates.begin(), config->carrierOpeningStates.end(),
                                    [&](const TzCarrierOpeningState& s) { return s.carrierId == release.carrierId; });
    // A carrier without a declared opening state counts as unproven.
    return state != config->carrierOpeningStates.end() && state->openingShotState == TzOpeningShotState::NoActiveShot;
}

bool qCrewReleaseOpeningContradicted(const TzCrewRelease& release, const TzCarriedOpenings& openings,
                                     const TzMountedCopyIndex* copies) {
    const TzCarrierKey key{release.machineId, release.carrierId};
    const auto found = openings.carriers.find(key);
    // A known set on the release's own carrier settles the question alone; other carriers are
    // looked at only when it is missing or unknown.
    if (found != openings.carriers.end() && found->second.mountedKnown) {
        const TzCarriedOpening& opening = found->second;
        if (!qHoldsCopy(opening, release.moldInstanceId)) return true;
        return opening.activeShotKnown && !opening.activeShotId.empty();
    }
    if (copies != nullptr) {
        const auto listed = copies->holders.find(release.moldInstanceId);
        if (listed == copies->holders.end()) return false;
        return std::any_of(listed->second.begin(), listed->second.end(), [&](const auto& holder) {
            // The index must come from these same openings: at() throws for a holder that has no
            // entry in them.
            return holder.first != key && openings.carriers.at(holder.first).mountedKnown;
        });
    }
    return std::any_of(openings.carriers.begin(), openings.carriers.end(), [&](const auto& entry) {
        return entry.first != key && entry.second.mountedKnown && qHoldsCopy(entry.second, release.moldInstanceId);
    });
}

bool qCrewReleaseEligible(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                          const TzCarriedOpenings& openings, const TzCrewRelease& release,
                          const std::vector<TzMachineDay>& machineDays, const TzMachineDayConfigIndex* configs) {
    if (gLogLineAtPosition(candidate.dispatchLines, release.date, release.machineId, release.carrierId, 1) != nullptr)
        return false;
    if (!qCrewReleaseOpeningVerifiable(problem, release, &openings)) return false;
    const auto sameDay = [&](const TzMachineDay& day) {
        return day.date == release.date && day.machineId == release.machineId;
    };
    for (const TzMachineDay& day : candidate.machineDays) {
        if (!sameDay(day)) continue;
        for (const TzCycleSlot& slot : day.cycleSlots)
            for (const TzArmLoad& load : slot.armLoads)
                if (load.armId == release.carrierId && !load.moldQtys.empty()) return false;
    }
    const TzMachineDayConfig* config = gMachineDayConfig(problem, configs, release.date, release.machineId);
    // With no configuration, or an unavailable machine, the day may already be among the given
    // machine days.
    if (config == nullptr || !config->qAvailable) return true;
    return std::none_of(machineDays.begin(), machineDays.end(), sameDay);
}

std::vector<TzCrewRelease> gScheduleCrewReleases(const std::vector<TzMachineDay>& machineDays) {
    std::vector<TzCrewRelease> releases;
    for (const TzMachineDay& day : machineDays) releases.insert(releases.end(), day.crewReleases.begin(), day.crewReleases.end());
    return releases;
}

std::vector<std::size_t> gCrewReleasesInCycleOrder(const std::vector<TzCrewRelease>& releases) {
    std::map<std::wstring, std::vector<std::size_t>> places;
    for (std::size_t i = 0; i < releases.size(); ++i) places[gCrewReleaseKey(releases[i])].push_back(i);
    std::vector<std::size_t> order(releases.size());
    for (const auto& [key, listed] : places) {
        std::vector<std::size_t> inCycleOrder = listed;
        std::stable_sort(inCycleOrder.begin(), inCycleOrder.end(),
                         [&](std::size_t a, std::size_t b) { return qCrewReleaseEarlier(releases[a], releases[b]); });
        // Sorted indexes go back into the places their own key held. With releases A after cycle
        // 3, B after 0 and A after 1, key A holds places 0 and 2 and sorts to 2, 0, so the order
        // is 2, 1, 0.
        for (std::size_t k = 0; k < listed.size(); ++k) order[listed[k]] = inCycleOrder[k];
    }
    return order;
}

const TzProductionLogLine* gProtectingLineRecordingRelease(const std::vector<TzProductionLogLine>& protection,
                                                           const TzCrewRelease& release) {
    const std::wstring key = gCrewReleaseKey(release);
    for (const TzProductionLogLine& line : protection) {
        for (const TzDispatchMoldRemoval& removal : line.moldRemovals) {
            // The key does not include the cycle, so a removal recorded after a different cycle
            // still matches. The first such line is returned, as a pointer into the caller's
            // vector.
            if (gCrewReleaseKey(removal) == key) return &line;
        }
    }
    return nullptr;
}
