#pragma once
// What successive timeline projections over one problem may share: the phase requirements of a
// load depend only on the problem, the machine, the date and the load's set of molds, and a
// date's reconciled openings only on the problem, the date and the openings carried into it; so
// the projections of one search resolve each such load, and reconcile its carry, once. A memo
// belongs to one problem and is dropped with the search that made it.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "scheduler/plans/copy_allocation.h"
#include "scheduler/timing/carried_openings.h"
#include "scheduler/timing/phase_requirements.h"
#include "scheduler/timing/timeline_projection.h"

// Release minutes looked up by a projection, with what it found.
using TzReleaseReads = std::vector<std::pair<std::pair<std::wstring, std::wstring>, std::optional<std::int64_t>>>;
// Machine starts looked up by a projection (machine id, start), in the order read.
using TzStartReads = std::vector<std::pair<std::wstring, TzCalendarInstant>>;

// The last projection of one ring machine, with everything it read besides the problem: the
// closings of a search change one machine's day, so the date's other machines mostly project
// from equal inputs again, and equal inputs give the same timeline.
struct TzMachineProjectionMemo {
    const TzMachineDayConfig* config = nullptr;  // null until a projection is kept
    std::wstring candId;
    std::optional<TzMachineDay> machineDay;
    std::vector<std::pair<TzCarrierDayKey, TzCarrierDayAllocation>> carrierDays;  // the machine's
    std::vector<TzTimingDiagnostic> releaseDiagnostics;  // the allocation's release findings on the machine
    std::vector<TzOpeningRelease> openingReleases;
    std::vector<std::pair<TzCarrierKey, TzCarriedOpening>> openings;  // the machine's carriers
    TzCalendarInstant origin;
    // The other machines' release minutes and starts it looked up, with what it found: the
    // date's whole start map, kept per machine, grew with the square of the date's machines.
    TzReleaseReads releaseReads;
    TzStartReads startReads;
    TzMachineTimeline timeline;
};

struct TzTimelineProjectionMemo {
    // By (machine id, date), then by the projection's mold-set key.
    std::map<std::pair<std::wstring, std::wstring>, std::map<std::wstring, TzLoadPhaseRequirements>> requirements;
    // The last openings reconciled: the date, the openings carried into it and the result.
    std::wstring reconciledDate;
    TzCarriedOpenings carriedOpenings;
    std::optional<TzCarriedOpenings> reconciledOpenings;
    // The copy allocation's index of the problem's mold manager, made on first use.
    std::shared_ptr<const TzCopyAllocationIndex> copyIndex;
    // By machine id; the machine whose day the search is changing is not kept, its inputs
    // differ at every projection.
    std::map<std::wstring, TzMachineProjectionMemo> machineProjections;
    std::wstring changingMachineId;
    // Whether a timeline that is not walked (no synchronized ring, or a closed day) still takes
    // a copy of its machine's carrier days. Projections whose readers take the carrier days from
    // the date's allocation alone leave it out: on a long day the copy costs as much as the
    // allocation that made it.
    bool qUnwalkedCarrierDays = true;
    // Where the date's copy allocation may resume from a checkpoint and keep one; null: every
    // allocation runs over the whole date.
    TzCopyAllocationResume* copyResume = nullptr;
    // The index of the problem's dates, when the search has one: a date's records are then
    // looked up there rather than searched for in the whole problem.
    const TzProblemDateIndex* dates = nullptr;
    // The index of the problem's configurations, when the search has one, for the date's copy
    // allocation.
    const TzMachineDayConfigIndex* configs = nullptr;
    // The schedule that the closings of a machine-day search project: the machine days planned
    // before the searched one, copied from `closingDays` once for the search, then the searched
    // day, which every pass writes anew.
    const std::vector<TzMachineDay>* closingDays = nullptr;
    TzFactoryScheduleCand closingSchedule;
};
