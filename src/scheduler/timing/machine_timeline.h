#pragma once
// The projected timeline of one machine on one plan date: how the carriers of a synchronized
// machine dwell at their stations and index between them, which shot each carrier works on,
// when shots begin and end, how long each stays in each thermal phase, which mold copies
// change hands and when, and every timing finding met on the way. Times inside a timeline are
// offsets: signed minutes after its origin instant (originDate, originMinuteOfDay); release,
// arrival and mount minutes shared between machines are absolute timeline minutes. Plain
// values that own everything they hold.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/boxed.h"
#include "scheduler/plans/copy_allocation_records.h"
#include "scheduler/problem/process_records.h"
#include "scheduler/timing/phase_requirements.h"
#include "scheduler/timing/timing_vocabulary.h"

// A shot's residence in one thermal phase.
struct TzPhaseExposure {
    TzCyclePhase phase = TzCyclePhase::None;
    std::int64_t actualMinutes = 0;      // minutes so far at stations of the phase's route
    bool qCompletePhaseHistory = false;  // the whole residence is seen by this timeline
    bool qPhaseComplete = false;         // the phase is finished
    TzTimelineStatus status = TzTimelineStatus::Complete;

    bool operator==(const TzPhaseExposure&) const = default;
};

// One shot of one carrier: an opening shot (held when the day opens) or one of a planned cycle.
struct TzProjectedArmShot {
    std::wstring shotId;
    std::wstring date;  // with cycleIndex, meaningful when hasSourceCycle
    std::int32_t cycleIndex = 0;
    bool hasSourceCycle = false;
    std::wstring carrierId;
    std::vector<TzThermalPhaseRequirement> thermalRequirements;
    std::vector<TzMoldPhaseProfile> moldProfiles;
    TzTimelineStatus requirementStatus = TzTimelineStatus::Complete;
    std::vector<TzTimingDiagnostic> requirementDiagnostics;
    std::optional<std::int64_t> beginOffset;  // its first service item
    std::optional<std::int64_t> endOffset;    // its last demolding item
    std::vector<TzPhaseExposure> exposures;   // one per thermal requirement, same order

    bool operator==(const TzProjectedArmShot&) const = default;
};

// One carrier in one dwell.
struct TzDwellPosition {
    std::wstring carrierId;
    std::wstring stationId;
    std::wstring activeShotIdAtBegin;  // empty when no shot is active
    std::wstring activeShotIdAtEnd;
    std::vector<std::wstring> workShotIds;  // shots whose service items were worked in this dwell
    bool requiredWorkKnown = false;
    std::int64_t requiredWorkMinutes = 0;
    std::int64_t actualResidenceMinutes = 0;  // the dwell length

    bool operator==(const TzDwellPosition&) const = default;
};

// All carriers standing at their stations.
struct TzTimelineDwell {
    std::wstring dwellId;  // timeline key "|dwell|" dwellIndex
    std::int32_t dwellIndex = 0;
    std::int64_t beginOffset = 0;
    std::int64_t endOffset = 0;
    bool qComplete = false;                  // false for the dwell in which the projection stopped
    std::vector<TzDwellPosition> positions;  // one per carrier in ring carrier order

    bool operator==(const TzTimelineDwell&) const = default;
};

// One common index move.
struct TzTimelineMove {
    std::wstring moveId;  // timeline key "|move|" and its 1-based number
    std::wstring coupledMoveId;
    std::int64_t beginOffset = 0;
    std::int64_t endOffset = 0;
    std::vector<std::wstring> movementResourceIds;
    TzTimingBasis basis = TzTimingBasis::None;

    bool operator==(const TzTimelineMove&) const = default;
};

enum class TzTimelineIntervalKind : std::int32_t { Work = 0, Move = 1, Slack = 2 };

// One stretch of a carrier's time.
struct TzTimelineInterval {
    std::wstring intervalId;
    TzTimelineIntervalKind kind = TzTimelineIntervalKind::Work;
    std::int64_t beginOffset = 0;
    std::int64_t endOffset = 0;
    std::wstring laneId;
    std::wstring stationId;                         // work and slack
    std::wstring transitionId;                      // move
    std::wstring moveId;                            // move
    std::vector<std::wstring> movementResourceIds;  // move
    std::wstring shotId;                            // the shot worked on, or the active shot
    TzCyclePhase phase = TzCyclePhase::None;
    TzTimingBasis basis = TzTimingBasis::None;
    std::optional<TzMoldCopy> copy;  // the copy a service item worked on

    bool operator==(const TzTimelineInterval&) const = default;
};

enum class TzCycleSpanKind : std::int32_t { Shot = 0, EmptyPass = 1, Nominal = 2 };

// What one cycle of the day holds for one carrier.
struct TzCycleSpan {
    std::wstring date;
    std::int32_t cycleIndex = 0;  // 1-based
    TzCycleSpanKind kind = TzCycleSpanKind::Shot;
    std::wstring shotId;  // kind shot
    std::optional<std::int64_t> beginOffset;
    std::optional<std::int64_t> endOffset;
    std::vector<std::wstring> dwellMoveRefs;  // dwells and moves during which an empty pass ran

    bool operator==(const TzCycleSpan&) const = default;
};

// One carrier's intervals and cycle spans.
struct TzTimelineLane {
    std::wstring carrierId;  // the lane id
    std::vector<TzTimelineInterval> intervals;
    std::vector<TzCycleSpan> cycleSpans;  // cycle 1 first

    bool operator==(const TzTimelineLane&) const = default;
};

// One copy mounted on a carrier when the day opens.
struct TzOpeningOwnership {
    std::wstring instanceId;
    std::wstring moldId;
    std::wstring carrierId;

    bool operator==(const TzOpeningOwnership&) const = default;
};

// A claim (claim true) or a release of a copy by a carrier during the day.
struct TzOwnershipTransition {
    std::wstring instanceId;
    std::wstring moldId;
    std::wstring carrierId;
    std::wstring serviceVisitId;          // the service visit or crew release that moved the copy
    std::int32_t serviceItemOrdinal = 0;  // 1-based position of the item in the visit
    bool claim = false;
    std::int64_t minuteOffset = 0;
    std::wstring stationId;

    bool operator==(const TzOwnershipTransition&) const = default;
};

// A crew release as the copy allocation plans it.
struct TzCrewReleaseEvent {
    TzCrewRelease release;
    TzMoldCopy copy;
    std::wstring stationId;
    std::int32_t unmountMinutes = -1;  // -1 when unknown
    TzTimingBasis basis = TzTimingBasis::None;

    bool operator==(const TzCrewReleaseEvent&) const = default;
};

// The state in which a carrier leaves the day.
struct TzEndingCarrierState {
    std::wstring carrierId;
    std::wstring stationId;
    bool mountedKnown = false;
    std::vector<std::wstring> mountedMoldInstanceIds;  // sorted ascending
    bool activeShotKnown = false;
    std::wstring activeShotId;
    bool continuationAvailable = false;

    bool operator==(const TzEndingCarrierState&) const = default;
};

// The hand-over of one mold copy to a shot that mounts it. holderKind 0: nothing to time (the
// projection skips it); 1: a carrier of a machine of this date gives the copy up in a service
// visit, or another machine releases it; 2: a crew takes it from a stopped machine before that
// machine's production starts; 3: a holder that never releases it (never admitted).
struct TzCopyTransfer {
    std::wstring copy;  // mold instance id
    std::wstring moldId;
    std::int32_t holderKind = 0;
    std::wstring releaseId;  // the service visit or crew release that frees the copy
    std::wstring holderMachineId;
    std::wstring holderCarrierId;
    std::wstring takerMachineId;
    std::wstring takerCarrierId;
    std::wstring takerShotId;
    std::optional<std::int64_t> releaseMinute;  // absolute
    std::optional<std::int64_t> transferMinutes;
    std::optional<std::int64_t> arrivalMinute;     // absolute
    std::optional<std::int64_t> mountBeginMinute;  // absolute
    TzTimingBasis basis = TzTimingBasis::None;     // of the transfer minutes

    bool operator==(const TzCopyTransfer&) const = default;
};

struct TzMachineTimeline {
    std::wstring date;  // the plan date of the machine-day configuration
    std::wstring machineId;
    std::wstring originDate;
    std::int64_t originMinuteOfDay = 0;  // may exceed 1439 when the origin was given so
    TzDispatchMode dispatchMode = TzDispatchMode::None;
    TzTimelineStatus status = TzTimelineStatus::Complete;
    std::vector<TzProjectedArmShot> projectedShots;                        // in creation order
    std::vector<TzTimelineDwell> dwells;                                   // in time order
    std::vector<TzTimelineMove> moves;                                     // in time order
    std::vector<std::wstring> ringStationIds;                              // from the mounting/charging station
    std::vector<TzTimelineLane> lanes;                                     // one per carrier, sorted carrier ids
    std::map<TzCarrierDayKey, TzCarrierDayAllocation> carrierAllocations;  // this machine and date
    std::vector<TzOpeningOwnership> openingOwnership;
    std::vector<TzOwnershipTransition> ownershipTransitions;
    std::vector<TzTimingDiagnostic> diagnostics;  // in the order written
    std::vector<TzEndingCarrierState> endingCarrierStates;
    std::optional<std::int64_t> endOffset;  // absent when the projection did not run
    bool qDrained = false;                  // ran to the end: no stop, no active shot or cycle left
    std::wstring stopCode;                  // the finding that stopped the projection
    std::wstring stopRef;
    std::vector<TzCrewReleaseEvent> crewReleases;  // the allocation's, in its order
    std::vector<TzCopyTransfer> transfers;         // admitted into this day's shots
    TzBoxed<TzCopyTransfer> stopTransfer;          // the transfer the stopping visit waited for
    std::vector<TzCopyTransfer> heldTransfers;     // held up a visit whose known work was reached

    bool operator==(const TzMachineTimeline&) const = default;
};
