/*
 * Builds the service items of one carrier visit with their minutes and findings, and an exact
 * total when every figure behind it is known. gServiceWork starts from the status and findings of
 * the copy allocation, then calls oAddServicePhaseItems phase by phase in work order. Those calls
 * append to one TzServiceWork and add to one running total, which reaches the result only at the
 * end. Finding the service stations and splitting minutes over shares stand apart from this and
 * keep no state.
 */
#include "scheduler/timing/service_work.h"

#include <algorithm>
#include <set>

#include "scheduler/problem/validate_topologies.h"
#include "scheduler/timing/phase_orders.h"
#include "scheduler/timing/phase_requirements.h"

namespace {

bool qUnloadPhase(TzCyclePhase phase) { return phase == TzCyclePhase::Demolding || phase == TzCyclePhase::Unmounting; }

bool qHasCapability(const TzStationInstance& station, TzStationCapability capability) {
    return std::find(station.capabilities.begin(), station.capabilities.end(), capability) !=
           station.capabilities.end();
}

// The service copy with the same instance id and mold id, or null.
const TzServiceCopy* gMatchingCopy(const std::vector<const TzServiceCopy*>& copies, const TzMoldCopy& wanted) {
    // Both ids must agree: an instance id found under another mold id is no match.
    for (const TzServiceCopy* copy : copies) {
        if (copy->instanceId == wanted.instanceId && copy->moldId == wanted.moldId) return copy;
    }
    return nullptr;
}

std::vector<const TzServiceCopy*> gMatchingCopies(const std::vector<const TzServiceCopy*>& copies,
                                                  const std::vector<TzMoldCopy>& wanted) {
    std::vector<const TzServiceCopy*> matching;
    for (const TzMoldCopy& copy : wanted) {
        // A wanted copy without a match is dropped here, so it gets no item and no finding from
        // the phase that follows.
        if (const TzServiceCopy* found = gMatchingCopy(copies, copy)) matching.push_back(found);
    }
    return matching;
}

std::vector<const TzServiceCopy*> gAllCopies(const std::vector<TzServiceCopy>& copies) {
    std::vector<const TzServiceCopy*> all;
    all.reserve(copies.size());
    for (const TzServiceCopy& copy : copies) all.push_back(&copy);
    return all;
}

}  // namespace

const std::wstring& TzServiceStations::gStation(TzCyclePhase phase) const {
    return qUnloadPhase(phase) ? unloadStationId : loadStationId;
}

// Collects the stations of the service phases' first route rules into an unload and a load set. A
// side without stations takes over the other's, so a topology that only routes demolding, at S1,
// gives S1 for both. Two stations on either side leave both ids empty.
TzServiceStations gServiceStations(const TzMachineTopology& topology) {
    std::set<std::wstring> unload;
    std::set<std::wstring> load;
    for (const TzCyclePhase phase : kServiceOrder) {
        const TzProcessRouteRule* rule = gFirstRouteRule(topology, phase);
        if (rule == nullptr) continue;
        for (const TzProcessRouteStep& step : rule->steps) (qUnloadPhase(phase) ? unload : load).insert(step.stationId);
    }
    // Capabilities count only when no service phase is routed at all. Every station found goes
    // into one set, so two such stations give no answer.
    if (unload.empty() && load.empty()) {
        for (const TzStationInstance& station : topology.stationInstances) {
            if (qHasCapability(station, TzStationCapability::Load) ||
                qHasCapability(station, TzStationCapability::Unload))
                unload.insert(station.stationId);
        }
    }
    if (unload.empty()) unload = load;
    if (load.empty()) load = unload;
    if (unload.size() != 1 || load.size() != 1) return {};
    return {*unload.begin(), *load.begin()};
}

void oAddServicePhaseItems(TzServiceWork& work, const TzAllocatedShot& allocatedShot,
                           const std::vector<const TzServiceCopy*>& copies, TzCyclePhase phase, std::int64_t& total,
                           bool qUnknownBoundsWritten) {
    const auto byInstance = [](const TzServiceCopy* a, const TzServiceCopy* b) { return a->instanceId < b->instanceId; };
    // Mounted sets are kept sorted, so the copies mostly come in order already.
    std::vector<const TzServiceCopy*> sorted;
    // `sorted` stays empty when the order is already right, and an empty list counts as sorted;
    // that is why `sorted.empty()` below can choose the caller's list.
    if (!std::is_sorted(copies.begin(), copies.end(), byInstance)) {
        sorted = copies;
        std::stable_sort(sorted.begin(), sorted.end(), byInstance);
    }
    const std::vector<const TzServiceCopy*>& ordered = sorted.empty() ? copies : sorted;
    const std::wstring& phaseKey = gCyclePhaseKey(phase);
    for (const TzServiceCopy* copy : ordered) {
        const TzDurationWindow& window = gCyclePhaseWindow(copy->cycleTimes, phase);
        // The reference is only built when a finding is written.
        const auto reference = [&] { return allocatedShot.shotId + L"|" + copy->instanceId + L"|" + phaseKey; };
        if (std::find(copy->servicePhases.begin(), copy->servicePhases.end(), phase) == copy->servicePhases.end())
            oAddTimingDiagnostic(work.status, work.diagnostics, TzTimelineStatus::NotSupported, L"TIMING_ROUTE_MISSING",
                                 L"The required service phase has no process route.", reference());
        // A negative target means unknown. It makes the total unknown for good, but the item is
        // still listed and later known targets still add to the running sum.
        const bool qTargetKnown = window.targetMinutes >= 0;
        // A settled window skips the full check and with it the building of the reference text;
        // the branch after it still lowers the status to incomplete when a bound is -1.
        if (!qPhaseSourceWindowSettled(window, qTargetKnown, window.targetMinutes, window.minimumMinutes,
                                       qUnknownBoundsWritten))
            oCheckPhaseSourceWindow(window, qTargetKnown, window.targetMinutes, window.minimumMinutes, reference(),
                                    work.status, work.diagnostics, qUnknownBoundsWritten);
        else if (window.minimumMinutes == -1 || window.maximumMinutes == -1)
            oNoteTimingStatus(work.status, TzTimelineStatus::Incomplete);
        work.totalKnown = work.totalKnown && qTargetKnown;
        if (qTargetKnown) total += window.targetMinutes;
        work.items.push_back({copy->instanceId, copy->moldId, phase, qTargetKnown, window.targetMinutes, window});
    }
}

TzServiceWork gServiceWork(const TzServiceMountedState& mountedState, const TzServiceShot* previousShot,
                           const TzAllocatedShot& allocatedShot, const TzServiceShot* nextShot) {
    // These lists only point into the arguments, which outlive the call below. The null test is
    // repeated there because an empty shot and no shot are different cases.
    const std::vector<const TzServiceCopy*> previousCopies =
        previousShot != nullptr ? gAllCopies(previousShot->copies) : std::vector<const TzServiceCopy*>();
    const std::vector<const TzServiceCopy*> nextCopies =
        nextShot != nullptr ? gAllCopies(nextShot->copies) : std::vector<const TzServiceCopy*>();
    return gServiceWork(mountedState.qKnown, gAllCopies(mountedState.copies),
                        previousShot != nullptr ? &previousCopies : nullptr, allocatedShot,
                        nextShot != nullptr ? &nextCopies : nullptr);
}

TzServiceWork gServiceWork(bool qMountedKnown, const std::vector<const TzServiceCopy*>& mountedCopies,
                           const std::vector<const TzServiceCopy*>* previousShot,
                           const TzAllocatedShot& allocatedShot, const std::vector<const TzServiceCopy*>* nextShot,
                           bool qUnknownBoundsWritten) {
    TzServiceWork work;
    const bool qAllocationComplete = allocatedShot.status == TzTimelineStatus::Complete;
    // An incomplete allocation or an unknown mounted state rules out a total from the start; the
    // phase calls can only turn this flag off, never on.
    work.totalKnown = qAllocationComplete && qMountedKnown;
    work.status = allocatedShot.status;
    work.diagnostics = allocatedShot.diagnostics;
    std::int64_t total = 0;
    // An upper bound: removed or added copies without a match get no item.
    work.items.reserve((previousShot != nullptr ? previousShot->size() : 0) + allocatedShot.removed.size() +
                       (nextShot != nullptr ? allocatedShot.added.size() + nextShot->size() : 0));

    if (!qMountedKnown)
        oAddTimingDiagnostic(work.status, work.diagnostics, TzTimelineStatus::Incomplete, L"TIMING_OPENING_UNKNOWN",
                             L"Unknown previous mounted state prevents an exact initial service total.",
                             allocatedShot.shotId);
    if (previousShot != nullptr)
        oAddServicePhaseItems(work, allocatedShot, *previousShot, TzCyclePhase::Demolding, total,
                              qUnknownBoundsWritten);
    oAddServicePhaseItems(work, allocatedShot, gMatchingCopies(mountedCopies, allocatedShot.removed),
                          TzCyclePhase::Unmounting, total, qUnknownBoundsWritten);
    if (nextShot != nullptr) {
        oAddServicePhaseItems(work, allocatedShot, gMatchingCopies(*nextShot, allocatedShot.added),
                              TzCyclePhase::Mounting, total, qUnknownBoundsWritten);
        // Charge and close is listed only for a complete allocation, while mounting is listed for
        // whatever copies were added.
        if (qAllocationComplete)
            oAddServicePhaseItems(work, allocatedShot, *nextShot, TzCyclePhase::ChargeAndClose, total,
                                  qUnknownBoundsWritten);
    }
    // Otherwise totalMinutes keeps its -1, and the partial sum is dropped.
    if (work.totalKnown) work.totalMinutes = total;
    return work;
}

// Rounds the running sum, not each share: 10 minutes over 333, 333 and 334 reach 3, 6 and 10, so
// the parts are 3, 3 and 4. Rounding each share alone would give 3, 3 and 3 and lose a minute.
std::vector<std::int32_t> gOrderedSplitMinutes(std::int32_t total, const std::vector<std::int32_t>& shares) {
    std::vector<std::int32_t> parts;
    parts.reserve(shares.size());
    std::int64_t cumulative = 0;
    std::int64_t previous = 0;
    for (const std::int32_t share : shares) {
        cumulative += share;
        const std::int64_t current = cumulative * total / 1000;
        parts.push_back(static_cast<std::int32_t>(current - previous));
        previous = current;
    }
    return parts;
}
