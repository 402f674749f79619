#pragma once
// The work of a carrier's visit to the service stations between two cycles: the two service
// stations of a machine (the one that unloads, the one that loads), the items of one visit
// (one per mold copy and service phase, in work order: demolding of the shot that leaves,
// unmounting of the copies that leave the carrier, mounting of those that join it, charge and
// close of the next shot) with their minutes and an exact total when there is one, and the
// split of a phase's minutes over ordered per-mille shares.
#include <cstdint>
#include <string>
#include <vector>

#include "scheduler/plans/copy_allocation_records.h"
#include "scheduler/problem/problem.h"
#include "scheduler/timing/timing_vocabulary.h"

// Both ids are empty unless the topology names exactly one station for each side.
struct TzServiceStations {
    std::wstring unloadStationId;  // demolding and unmounting
    std::wstring loadStationId;    // mounting, charge and close

    // The unload station for demolding and unmounting, the load station for every other phase.
    const std::wstring& gStation(TzCyclePhase phase) const;

    bool operator==(const TzServiceStations&) const = default;
};

// One physical copy as the service work sees it.
// The ids are shared texts, as in TzMoldCopy: a copy's ids go into every item and every
// ownership record of its visits without being copied.
struct TzServiceCopy {
    TzSharedText instanceId;
    TzSharedText moldId;
    TzMoldCycleTimes cycleTimes;
    std::vector<TzCyclePhase> servicePhases;  // the service phases the machine routes

    bool operator==(const TzServiceCopy&) const = default;
};

struct TzServiceShot {
    std::vector<TzServiceCopy> copies;

    bool operator==(const TzServiceShot&) const = default;
};

// What the carrier holds when the visit starts.
struct TzServiceMountedState {
    bool qKnown = false;
    std::vector<TzServiceCopy> copies;

    bool operator==(const TzServiceMountedState&) const = default;
};

struct TzServiceItem {
    TzSharedText instanceId;  // the service copy's own texts
    TzSharedText moldId;
    TzCyclePhase phase = TzCyclePhase::None;
    bool targetKnown = false;
    std::int32_t minutes = -1;  // the window's target
    TzDurationWindow window;

    bool operator==(const TzServiceItem&) const = default;
};

struct TzServiceWork {
    std::vector<TzServiceItem> items;  // in work order
    bool totalKnown = false;
    std::int64_t totalMinutes = -1;  // the items' minutes added up when the total is known
    TzTimelineStatus status = TzTimelineStatus::Complete;
    std::vector<TzTimingDiagnostic> diagnostics;

    bool operator==(const TzServiceWork&) const = default;
};

TzServiceStations gServiceStations(const TzMachineTopology& topology);

// The work of one visit before allocatedShot; previousShot and nextShot are null when no shot
// leaves or follows. A removed copy that the mounted state lacks, and an added copy that the
// next shot lacks (or every added copy when there is no next shot), gets no item.
TzServiceWork gServiceWork(const TzServiceMountedState& mountedState, const TzServiceShot* previousShot,
                           const TzAllocatedShot& allocatedShot, const TzServiceShot* nextShot);

// The same work over service copies that the caller keeps, so that none is copied for a visit:
// the mounted copies, those of the shot that leaves and those of the next shot (null when no
// shot leaves or follows).
// Without `qUnknownBoundsWritten` the items' findings of an unknown process bound are left out
// (the status still counts them): the timeline projection reports those once per mold and phase.
TzServiceWork gServiceWork(bool qMountedKnown, const std::vector<const TzServiceCopy*>& mountedCopies,
                           const std::vector<const TzServiceCopy*>* previousShot,
                           const TzAllocatedShot& allocatedShot, const std::vector<const TzServiceCopy*>* nextShot,
                           bool qUnknownBoundsWritten = true);

// Appends the items of one service phase over the copies in instance-id order, with the
// findings of each copy's window; `total` is the running sum of the known minutes.
void oAddServicePhaseItems(TzServiceWork& work, const TzAllocatedShot& allocatedShot,
                           const std::vector<const TzServiceCopy*>& copies, TzCyclePhase phase, std::int64_t& total,
                           bool qUnknownBoundsWritten = true);

// Part i is (running share sum through i x total) / 1000 minus the same figure before i, the
// products in 64 bits and truncated toward zero; so what one boundary loses the next part gets,
// and shares totalling 1000 give parts that add up to total exactly.
std::vector<std::int32_t> gOrderedSplitMinutes(std::int32_t total, const std::vector<std::int32_t>& shares);
