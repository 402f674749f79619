#pragma once
// What the projection of a shot needs to know about its load before laying it on the stations:
// one shared requirement per thermal phase (the minutes chosen as in the load's thermal
// assessment, the common bounds, the weakest timing basis and every mold's own window) and,
// per mold, its cycle times and the service phases the machine can route. Whatever is missing
// or contradictory becomes timing findings with a timeline status.
#include <cstdint>
#include <string>
#include <vector>

#include "scheduler/problem/problem.h"
#include "scheduler/solve/load_key.h"
#include "scheduler/timing/load_thermal.h"
#include "scheduler/timing/timing_vocabulary.h"

struct TzThermalPhaseRequirement {
    TzCyclePhase phase = TzCyclePhase::None;
    bool targetKnown = false;
    std::int32_t targetMinutes = -1;
    std::int32_t minimumMinutes = -1;           // the largest known minimum of the molds
    std::int32_t maximumMinutes = -1;           // the smallest known maximum of the molds
    TzTimingBasis basis = TzTimingBasis::None;  // the weakest basis among the molds' windows
    std::vector<TzPhaseSource> sources;         // one per mold in mold-id order

    bool operator==(const TzThermalPhaseRequirement&) const = default;
};

// One distinct mold of the load; the recipe's standing is not kept.
struct TzMoldPhaseProfile {
    std::wstring moldId;
    TzMoldCycleTimes cycleTimes;
    std::vector<TzCyclePhase> servicePhases;  // chargeAndClose, demolding, mounting, unmounting when routed

    bool operator==(const TzMoldPhaseProfile&) const = default;
};

struct TzLoadPhaseRequirements {
    std::vector<TzThermalPhaseRequirement> thermalPhases;  // heating, preCooling when routed, cooling
    std::vector<TzMoldPhaseProfile> moldProfiles;          // in mold-id order
    TzTimelineStatus status = TzTimelineStatus::Complete;
    std::vector<TzTimingDiagnostic> diagnostics;

    bool operator==(const TzLoadPhaseRequirements&) const = default;
};

TzLoadPhaseRequirements gResolveLoadPhaseRequirements(const TzProblem& problem, const TzMachineTopology& topology,
                                                      const std::wstring& machineId,
                                                      const std::vector<TzMoldQty>& molds, const std::wstring& date);

// Checks one mold's window against the shared phase: an unknown target, an unknown bound and a
// known target without basis are notes (incomplete); a window the shared phase cannot satisfy
// is an error (conflict).
// Without `qUnknownBoundWritten` the finding of an unknown bound is left out (its status change
// stays), for callers that report a mold's unknown bound once on their own.
void oCheckPhaseSourceWindow(const TzDurationWindow& window, bool targetKnown, std::int32_t targetMinutes,
                             std::int32_t minimumMinutes, const std::wstring& reference, TzTimelineStatus& status,
                             std::vector<TzTimingDiagnostic>& diagnostics, bool qUnknownBoundWritten = true);

// True when oCheckPhaseSourceWindow would write nothing for these arguments, so that callers
// can skip building its reference.
bool qPhaseSourceWindowSettled(const TzDurationWindow& window, bool targetKnown, std::int32_t targetMinutes,
                               std::int32_t minimumMinutes, bool qUnknownBoundWritten = true);

// The first rule of the topology for the phase, or null.
const TzProcessRouteRule* gFirstRouteRule(const TzMachineTopology& topology, TzCyclePhase phase);
