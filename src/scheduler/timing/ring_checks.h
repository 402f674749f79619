#pragma once
// The ring model of a synchronized-index machine day, whose carriers all index at once like a
// turret, and the one writer of timeline findings. The ring builder checks that the stations
// and transitions form one common directed ring every carrier may travel, that every index
// move takes the same positive time, that the service work sits at one station or two
// consecutive ones, that each thermal route has stations of its own in ring order, and that
// the ring can realize heat, pre-cool, cool, service. Every failed check becomes a finding of
// the timeline being projected; the model is returned whatever it found.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "scheduler/problem/process_records.h"
#include "scheduler/timing/machine_timeline.h"
#include "scheduler/timing/timing_vocabulary.h"

// The thermal phase of a station and the 0-based place of its step in that phase's route.
struct TzThermalStationStep {
    TzCyclePhase phase = TzCyclePhase::None;
    std::int32_t stepIndex = 0;

    bool operator==(const TzThermalStationStep&) const = default;
};

struct TzSynchronizedRing {
    std::vector<std::wstring> ringStationIds;  // from the load station; empty unless the ring is formed
    std::vector<std::wstring> carrierIds;      // sorted
    std::map<std::wstring, TzTransition> transitionByFromStation;  // the first transition leaving each station
    std::map<std::wstring, TzThermalStationStep> thermalStepByStation;
    std::wstring unloadStationId;
    std::wstring loadStationId;
    std::wstring moveId;                                 // the first non-empty coupled move id
    std::vector<std::wstring> movementResourceIds;       // union, sorted
    std::int64_t indexMinutes = 0;                       // the first transition's target
    TzTimingBasis indexBasis = TzTimingBasis::Measured;  // the weakest among the transitions

    bool operator==(const TzSynchronizedRing&) const = default;
};

// The timeline's reference: date "|" machine id.
std::wstring gTimelineReference(const TzMachineTimeline& timeline);

// Raises the timeline's status, appends the finding (an error only for conflict) and, when no
// stop is set yet, makes a notSupported finding or an opening or ring finding the stop.
void oAddTimelineDiagnostic(TzMachineTimeline& timeline, TzTimelineStatus status, std::wstring code,
                            std::wstring reference, std::wstring message);

// "TIMELINE_RING_INVALID", conflict, reference head followed by tail.
void oAddRingInvalid(TzMachineTimeline& timeline, const std::wstring& referenceHead, const std::wstring& referenceTail,
                     const std::wstring& message);

// The ring model of a synchronized-index topology, its findings written into the timeline.
// qPlannedWork (some carrier has shots on the date) switches on the missing-thermal-route and
// route-alternatives checks. A station on a followed path without an outgoing transition throws
// std::out_of_range; validation refuses such topologies.
TzSynchronizedRing gSynchronizedRing(TzMachineTimeline& timeline, const TzMachineTopology& topology, bool qPlannedWork);
