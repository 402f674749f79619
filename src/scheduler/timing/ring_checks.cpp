/*
 * Turns a machine topology into a synchronized ring and writes each rule the topology breaks as a
 * finding on the timeline. gSynchronizedRing runs a one-use TzRingBuilder, whose checks fill the
 * ring step by step: transitions first, then index duration, service stations, thermal steps and
 * finally the ring order. Later checks read what earlier ones stored, so their sequence matters.
 * All findings pass through oAddTimelineDiagnostic, which also lowers the timeline's status and
 * remembers the first finding that stops it.
 */
#include "scheduler/timing/ring_checks.h"

#include <algorithm>
#include <set>

#include "scheduler/problem/validate_topologies.h"
#include "scheduler/timing/phase_orders.h"
#include "scheduler/timing/phase_requirements.h"
#include "scheduler/timing/service_work.h"

namespace {

// Any unsupported status stops, whatever its code. The three codes named here stop under other
// statuses too, as TIMELINE_RING_INVALID does although it is written as a conflict.
bool qStoppingFinding(TzTimelineStatus status, const std::wstring& code) {
    return status == TzTimelineStatus::NotSupported || code == L"TIMELINE_OPENING_MISSING" ||
           code == L"TIMELINE_OPENING_NOT_PERMUTATION" || code == L"TIMELINE_RING_INVALID";
}

// Throws std::out_of_range for a station that has no outgoing transition. The reference points
// into the ring's map.
const std::wstring& gNextStation(const TzSynchronizedRing& ring, const std::wstring& station) {
    return ring.transitionByFromStation.at(station).toStationId;
}

// The ring walk from the smallest station: formed when N steps visit N distinct stations and
// come back to the start. No transitions at all count as formed.
bool qRingFormed(const TzSynchronizedRing& ring) {
    if (ring.transitionByFromStation.empty()) return true;
    const std::wstring& start = ring.transitionByFromStation.begin()->first;
    std::set<std::wstring> visited;
    const std::wstring* station = &start;
    for (std::size_t step = 0; step < ring.transitionByFromStation.size(); ++step) {
        visited.insert(*station);
        station = &gNextStation(ring, *station);
    }
    // Both tests are needed. With A to B, B to A, C to D and D to C, four steps end at A again but
    // visit only two stations, so two separate loops do not pass as one ring.
    return visited.size() == ring.transitionByFromStation.size() && *station == start;
}

// Holds the timeline and topology by reference, so both must outlive it. gBuild moves the ring out
// and can be called only once per builder.
class TzRingBuilder {
public:
    TzRingBuilder(TzMachineTimeline& timeline, const TzMachineTopology& topology, bool qPlannedWork)
        : timeline_(timeline),
          topology_(topology),
          qPlannedWork_(qPlannedWork),
          reference_(gTimelineReference(timeline)) {}

    TzSynchronizedRing gBuild() {
        ring_.carrierIds = topology_.carrierIds;
        // The carriers must be in place before the transitions are read, because
        // oCheckAllowedCarriers compares each edge with them.
        std::sort(ring_.carrierIds.begin(), ring_.carrierIds.end());
        std::set<std::wstring> resources;
        for (const TzTransition& transition : topology_.transitions) {
            // The first transition leaving a station is kept; a further one from the same station
            // does not enter the map, though its resources, basis and carriers are still taken
            // into account.
            ring_.transitionByFromStation.try_emplace(transition.fromStationId, transition);
            if (ring_.moveId.empty()) ring_.moveId = transition.coupledMoveId;
            oCheckAllowedCarriers(transition);
            resources.insert(transition.movementResourceIds.begin(), transition.movementResourceIds.end());
            // The lowest-ranked basis wins, and on equal rank the later edge's basis is taken.
            if (gTimingBasisRank(transition.duration.basis) <= gTimingBasisRank(ring_.indexBasis))
                ring_.indexBasis = transition.duration.basis;
        }
        // Settled before the checks below, which follow gNextStation only when the ring is formed.
        qFormed_ = qRingFormed(ring_);
        if (!qFormed_)
            oAddRingInvalid(timeline_, reference_, L"",
                            L"The installed positions and transitions do not form one common directed ring.");
        ring_.movementResourceIds.assign(resources.begin(), resources.end());
        oCheckIndexDuration();
        // Must precede the thermal routes and the phase order, since both compare stations with
        // the unload and load stations found here.
        oCheckServiceSplit();
        for (const TzCyclePhase phase : kThermalRouteOrder) oCheckThermalRoute(phase);
        // Alternative stations matter only when work is to be planned; without it they add no
        // finding here.
        if (qPlannedWork_) {
            for (const TzProcessRouteRule& rule : topology_.processRouteRules) {
                if (rule.mode == TzRouteMode::Alternatives)
                    oAdd(TzTimelineStatus::NotSupported, L"TIMELINE_ROUTE_ALTERNATIVES", gCyclePhaseName(rule.phase),
                         L"Alternative stations are outside synchronized projection.");
            }
        }
        oCheckPhaseOrder();
        // A member is not moved implicitly on return, so without std::move the whole ring would be
        // copied.
        return std::move(ring_);
    }

private:
    void oAdd(TzTimelineStatus status, const wchar_t* code, const std::wstring& tail, const wchar_t* message) {
        oAddTimelineDiagnostic(timeline_, status, code, reference_ + L"|" + tail, message);
    }

    void oCheckAllowedCarriers(const TzTransition& transition) {
        // An empty allowed list means the edge is open to every carrier. Otherwise each excluded
        // carrier adds its own finding.
        if (ring_.carrierIds.empty() || transition.allowedCarrierIds.empty()) return;
        for (const std::wstring& carrier : ring_.carrierIds) {
            if (std::find(transition.allowedCarrierIds.begin(), transition.allowedCarrierIds.end(), carrier) ==
                transition.allowedCarrierIds.end())
                oAddRingInvalid(timeline_, reference_, L"|" + transition.transitionId,
                                L"A synchronized edge excludes an installed carrier.");
        }
    }

    void oCheckIndexDuration() {
        if (topology_.transitions.empty()) return;
        // The first transition sets the common duration and the others are measured against it:
        // targets of 4, 4 and 5 give 4 minutes and one conflict.
        ring_.indexMinutes = topology_.transitions.front().duration.targetMinutes;
        for (const TzTransition& transition : topology_.transitions) {
            if (transition.duration.targetMinutes != ring_.indexMinutes)
                oAdd(TzTimelineStatus::Conflict, L"TIMELINE_INDEX_MOVE_INCONSISTENT", ring_.moveId,
                     L"Common index edges have different durations.");
        }
        // Covers zero as well as the negative value of an unknown target.
        if (ring_.indexMinutes < 1)
            oAdd(TzTimelineStatus::Incomplete, L"TIMELINE_TARGET_UNKNOWN", ring_.moveId,
                 L"A positive common index duration is required.");
    }

    void oCheckServiceSplit() {
        TzServiceStations stations = gServiceStations(topology_);
        ring_.unloadStationId = std::move(stations.unloadStationId);
        ring_.loadStationId = std::move(stations.loadStationId);
        const bool qMissing = ring_.unloadStationId.empty() || ring_.loadStationId.empty();
        // Accepts one station for both roles, or a load station directly after the unload station.
        // Neighbours are looked up only on a formed ring; a missing station is reported either
        // way.
        if (qMissing || (qFormed_ && ring_.unloadStationId != ring_.loadStationId &&
                         gNextStation(ring_, ring_.unloadStationId) != ring_.loadStationId))
            oAddTimelineDiagnostic(
                timeline_, TzTimelineStatus::NotSupported, L"TIMELINE_SERVICE_SPLIT", reference_,
                L"Demolding/unmounting and mounting/charging need one station or consecutive service stations.");
    }

    void oCheckThermalRoute(TzCyclePhase phase) {
        const TzProcessRouteRule* rule = gFirstRouteRule(topology_, phase);
        if (rule == nullptr) {
            if (qPlannedWork_ && phase != TzCyclePhase::PreCooling)
                oAdd(TzTimelineStatus::NotSupported, L"TIMELINE_THERMAL_ROUTE_MISSING", gCyclePhaseName(phase),
                     L"A required thermal route is absent.");
            return;
        }
        // The position k is stored with the phase, so a station later tells which step of its
        // route it is.
        for (std::size_t k = 0; k < rule->steps.size(); ++k) {
            const std::wstring& station = rule->steps[k].stationId;
            const bool qEntered = ring_.thermalStepByStation
                                      .try_emplace(station, TzThermalStationStep{phase, static_cast<std::int32_t>(k)})
                                      .second;
            // try_emplace leaves the earlier entry when a station is already taken, so the first
            // phase in route order keeps it and the repeat is reported.
            if (!qEntered || station == ring_.unloadStationId || station == ring_.loadStationId)
                oAdd(TzTimelineStatus::NotSupported, L"TIMELINE_STATION_THERMAL_AMBIGUOUS", station,
                     L"A thermal station also serves another thermal phase or service work.");
            // For steps S2 then S3, the transition leaving S2 must lead to S3. Only ordered splits
            // carry this rule, and the first step has no predecessor to test.
            if (qFormed_ && k > 0 && rule->mode == TzRouteMode::OrderedSplit &&
                gNextStation(ring_, rule->steps[k - 1].stationId) != station)
                oAdd(TzTimelineStatus::Conflict, L"TIMELINE_ROUTE_NOT_ADJACENT", gCyclePhaseName(phase),
                     L"Thermal route steps are not consecutive in ring order.");
        }
    }

    void oCheckPhaseOrder() {
        // Without a formed ring that contains the load station there is no starting point, and
        // ringStationIds stays empty.
        if (!qFormed_ || ring_.loadStationId.empty() || !ring_.transitionByFromStation.contains(ring_.loadStationId))
            return;
        // The list starts at the load station, so with separate service stations in sequence the
        // unload station comes last and the thermal stations lie between them.
        const std::wstring* station = &ring_.loadStationId;
        for (std::size_t i = 0; i < ring_.transitionByFromStation.size(); ++i) {
            ring_.ringStationIds.push_back(*station);
            station = &gNextStation(ring_, *station);
        }

        const bool qAllOrderedSplit =
            std::all_of(topology_.processRouteRules.begin(), topology_.processRouteRules.end(),
                        [](const TzProcessRouteRule& rule) { return rule.mode == TzRouteMode::OrderedSplit; });
        std::vector<std::wstring> required;
        for (const TzCyclePhase phase : kThermalRouteOrder) {
            if (const TzProcessRouteRule* rule = gFirstRouteRule(topology_, phase)) {
                for (const TzProcessRouteStep& step : rule->steps) required.push_back(step.stationId);
            }
        }
        const std::set<std::wstring> distinct(required.begin(), required.end());
        // The comparison needs one fixed sequence of stations. Rules of another mode give none,
        // and a station required twice was already reported by oCheckThermalRoute.
        if (!qAllOrderedSplit || distinct.size() != required.size()) return;

        std::vector<std::wstring> visible;
        for (const std::wstring& id : ring_.ringStationIds) {
            if (ring_.thermalStepByStation.contains(id)) visible.push_back(id);
        }
        // required holds the stations in phase order, visible the same kind of stations in ring
        // order. If heating needs S2 and cooling S3 but the ring runs S1, S3, S2, the lists differ
        // and the order is a conflict. Stations without a thermal step may lie between phases.
        if (required != visible || ring_.thermalStepByStation.contains(ring_.loadStationId) ||
            ring_.thermalStepByStation.contains(ring_.unloadStationId))
            oAddTimelineDiagnostic(timeline_, TzTimelineStatus::Conflict, L"TIMELINE_PHASE_ORDER_INVALID", reference_,
                                   L"The ring cannot realize the required heat, pre-cool, cool, service order.");
    }

    TzMachineTimeline& timeline_;
    const TzMachineTopology& topology_;
    const bool qPlannedWork_;
    const std::wstring reference_;
    TzSynchronizedRing ring_;
    bool qFormed_ = false;
};

}  // namespace

std::wstring gTimelineReference(const TzMachineTimeline& timeline) { return timeline.date + L"|" + timeline.machineId; }

// Each finding can only be added through here if status, stop code and diagnostics are to agree.
void oAddTimelineDiagnostic(TzMachineTimeline& timeline, TzTimelineStatus status, std::wstring code,
                            std::wstring reference, std::wstring message) {
    timeline.status = gReduceTimelineStatus(timeline.status, status);
    // Only the first stopping finding is kept; later ones still reach the diagnostics. The copies
    // are taken before code and reference are moved away below.
    if (timeline.stopCode.empty() && qStoppingFinding(status, code)) {
        timeline.stopCode = code;
        timeline.stopRef = reference;
    }
    timeline.diagnostics.push_back(
        {std::move(code), std::move(message), std::move(reference),
         status == TzTimelineStatus::Conflict ? TzTimingDiagnosticSeverity::Error : TzTimingDiagnosticSeverity::Note});
}

// The tail is appended as it stands and brings its own separator, so an empty tail leaves just the
// head.
void oAddRingInvalid(TzMachineTimeline& timeline, const std::wstring& referenceHead, const std::wstring& referenceTail,
                     const std::wstring& message) {
    oAddTimelineDiagnostic(timeline, TzTimelineStatus::Conflict, L"TIMELINE_RING_INVALID",
                           referenceHead + referenceTail, message);
}

// The ring is returned even when checks failed; whether it can be used shows in the timeline's
// status and stopCode.
TzSynchronizedRing gSynchronizedRing(TzMachineTimeline& timeline, const TzMachineTopology& topology,
                                     bool qPlannedWork) {
    return TzRingBuilder(timeline, topology, qPlannedWork).gBuild();
}
