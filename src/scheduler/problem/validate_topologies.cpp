/*
 * Checks the machine topologies of a problem against its machines, recipes and overrides, and
 * checks cycle-time windows on their own. Findings are appended to the caller's diagnostics list
 * and nothing stops at the first one, so a validator reports success by comparing the list's size
 * before and after. qValidateMachineTopologies gathers the known machine and arm ids once, then
 * builds a fresh TzTopologyCheck for each topology, while one set of machine ids is shared across
 * them to catch duplicates. Each check runs the general rules first and then the rules of its
 * dispatch mode, which partly use what the general pass collected. The free functions at the end
 * hold the phase, carrier and window rules that those checks build on.
 */
#include "scheduler/problem/validate_topologies.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string_view>

namespace {

// The phases walked when cycle times are validated and when required routes are looked for. A
// phase left out here would get neither check, even if the switches below handle it.
constexpr TzCyclePhase kPhases[] = {TzCyclePhase::ChargeAndClose, TzCyclePhase::Heating,   TzCyclePhase::PreCooling,
                                    TzCyclePhase::Cooling,        TzCyclePhase::Demolding, TzCyclePhase::Mounting,
                                    TzCyclePhase::Unmounting};

// Relies on the order of the enumerators: a phase counts as supported only if its value lies
// between ChargeAndClose and Unmounting, both included. TzCyclePhase::None has to stay outside
// that range.
bool qPhaseSupported(TzCyclePhase phase) {
    return phase >= TzCyclePhase::ChargeAndClose && phase <= TzCyclePhase::Unmounting;
}

// Both mounting and unmounting need a ToolChange station. Any phase not named here gives Unknown,
// so a route without a phase also gets a capability mismatch at each installed station that
// doesn't itself list Unknown.
TzStationCapability gRequiredCapability(TzCyclePhase phase) {
    switch (phase) {
        case TzCyclePhase::ChargeAndClose: return TzStationCapability::Load;
        case TzCyclePhase::Heating: return TzStationCapability::Heat;
        case TzCyclePhase::PreCooling: return TzStationCapability::PreCool;
        case TzCyclePhase::Cooling: return TzStationCapability::Cool;
        case TzCyclePhase::Demolding: return TzStationCapability::Unload;
        case TzCyclePhase::Mounting:
        case TzCyclePhase::Unmounting: return TzStationCapability::ToolChange;
        default: return TzStationCapability::Unknown;
    }
}

// A window equal to a default-built one means "not given". One field that differs is enough to
// make it specified, and then the full rules of qValidateDurationWindow apply.
bool qWindowUnspecified(const TzDurationWindow& window) { return window == TzDurationWindow{}; }

// Builds the reference path of a finding, one level per call: machine "M1" and transition "T1"
// give "M1|T1", and a further call with resource "R1" gives "M1|T1|R1". An empty id leaves a
// trailing bar.
std::wstring gJoined(const std::wstring& parent, const std::wstring& id) { return parent + L'|' + id; }

// The ids met so far in one scope; a repeat is reported and still recorded, as every id is.
class TzSeenIds {
public:
    // True when the id was seen before.
    bool qRepeat(const std::wstring& id) { return !seen_.insert(id).second; }

private:
    // qRepeat changes this set, so it must be called exactly once per element. That is why callers
    // keep it in an if of its own and not in an else branch or behind a short-circuit. Three equal
    // ids give two findings, and empty ids count like any other.
    std::set<std::wstring> seen_;
};

// Returns the first station with the id, or null when there is none. If ids repeat, later stations
// are not seen through this lookup. The pointer refers into the topology and lasts only as long as
// its station list is unchanged.
const TzStationInstance* gStation(const TzMachineTopology& topology, const std::wstring& stationId) {
    for (const TzStationInstance& station : topology.stationInstances) {
        if (station.stationId == stationId) return &station;
    }
    return nullptr;
}

// The arm ids of the machine days, by machine id: what qConfiguredMachineId and
// qKnownTopologyCarrier look for in the machine days, gathered once for the checks of every
// topology, which walked every machine day per topology and carrier.
class TzConfiguredArms {
public:
    explicit TzConfiguredArms(const TzProblem& problem) : problem_(problem) {
        for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
            // The entry is created before the arms are read, so a machine day without arms still
            // makes its machine known. Several days of one machine merge into one set.
            std::set<std::wstring_view>& armIds = armIds_[config.machineId];
            for (const TzMachineArm& arm : config.arms) armIds.insert(arm.armId);
        }
    }

    // A machine counts as configured if either the machine master or a machine day knows it. Must
    // give the same answer as the free function of this name, so change the two together.
    bool qConfiguredMachineId(const std::wstring& machineId) const {
        return problem_.factory.machineManager.gMachine(machineId) != nullptr || armIds_.contains(machineId);
    }

    bool qKnownCarrier(const std::wstring& machineId, const std::wstring& carrierId) const {
        const TqMachine* machine = problem_.factory.machineManager.gMachine(machineId);
        // A machine in the master that lacks the arm is not a final no: the lookup goes on to the
        // machine days, where an arm may be configured for that machine. This mirrors
        // qKnownTopologyCarrier.
        if (machine != nullptr && machine->gFindArm(carrierId) != nullptr) return true;
        const auto found = armIds_.find(machineId);
        return found != armIds_.end() && found->second.contains(carrierId);
    }

private:
    const TzProblem& problem_;
    // Keys and members are views of strings held by the problem, not copies. The problem must
    // therefore outlive this object, and its machine days must not change while it is in use.
    std::map<std::wstring_view, std::set<std::wstring_view>> armIds_;
};

// Checks one topology, adding its findings through one helper that knows the list.
class TzTopologyCheck {
public:
    // Holds references to all four arguments, so they must outlive the check. An object serves one
    // topology and one run: a second oRun would append to coupledMoveIds_ again.
    TzTopologyCheck(const TzProblem& problem, const TzConfiguredArms& configuredArms, const TzMachineTopology& topology,
                    std::vector<TzDiagnostic>& diagnostics)
        : problem_(problem),
          configuredArms_(configuredArms),
          topology_(topology),
          diagnostics_(diagnostics),
          machineRef_(topology.machineId.empty() ? L"<empty machineId>" : topology.machineId) {}

    // machineIds comes from the caller because duplicates can only be seen across topologies.
    // oCheckTransitions has to run before the switch, since it fills coupledMoveIds_, which
    // oCheckCoupledPair reads; run the other way round, no move group would be checked.
    void oRun(TzSeenIds& machineIds) {
        oCheckMachine(machineIds);
        oCheckCarriers();
        oCheckStations();
        oCheckMovementResources();
        oCheckTransitions();
        oCheckRoutes();
        oCheckRequiredPhases();
        switch (topology_.dispatchMode) {
            case TzDispatchMode::SynchronizedIndex: oCheckSynchronized(); break;
            case TzDispatchMode::IndependentDispatch: oCheckIndependent(); break;
            case TzDispatchMode::CoupledPair: oCheckCoupledPair(); break;
            case TzDispatchMode::SerialSingleEnvelope:
                if (topology_.carrierIds.size() != 1)
                    oAdd(L"SERIAL_ENVELOPE_CARRIER_COUNT_INVALID",
                         L"Serial single-envelope topology must define exactly one carrier.", machineRef_);
                break;
            // Nothing more to check: oCheckMachine has already reported the absent dispatch mode.
            case TzDispatchMode::None: break;
        }
    }

private:
    void oAdd(std::wstring_view code, std::wstring_view message, const std::wstring& reference) {
        oAddDiagnostic(diagnostics_, code, message, reference);
    }

    void oCheckMachine(TzSeenIds& machineIds) {
        const std::wstring& machineId = topology_.machineId;
        if (machineId.empty()) {
            oAdd(L"MACHINE_TOPOLOGY_MACHINE_EMPTY", L"Machine topology machineId is required.", machineRef_);
        } else if (!configuredArms_.qConfiguredMachineId(machineId)) {
            oAdd(L"MACHINE_TOPOLOGY_MACHINE_UNKNOWN",
                 L"Machine topology machineId is not defined by the machine master or planning horizon.", machineRef_);
        }
        // Asked for empty ids too, so a second topology without a machineId gets both the empty
        // and the duplicate finding.
        if (machineIds.qRepeat(machineId))
            oAdd(L"MACHINE_TOPOLOGY_DUPLICATE", L"Only one topology may be defined for a machineId.", machineRef_);
        if (topology_.dispatchMode == TzDispatchMode::None)
            oAdd(L"MACHINE_TOPOLOGY_DISPATCH_MODE_REQUIRED",
                 L"Machine topology must define a supported carrier dispatch mode.", machineRef_);
    }

    void oCheckCarriers() {
        if (topology_.carrierIds.empty())
            oAdd(L"MACHINE_TOPOLOGY_NO_CARRIERS", L"Machine topology must reference at least one installed arm/cart.",
                 machineRef_);
        TzSeenIds seen;
        for (const std::wstring& carrierId : topology_.carrierIds) {
            const std::wstring reference = gJoined(machineRef_, carrierId);
            if (carrierId.empty()) {
                // An empty id is not looked up as well, so it gives one finding here and not also
                // an unknown carrier. The same pattern is used for the machineId above.
                oAdd(L"MACHINE_TOPOLOGY_CARRIER_EMPTY", L"Machine topology carrierIds cannot contain an empty id.",
                     reference);
            } else if (!configuredArms_.qKnownCarrier(topology_.machineId, carrierId)) {
                oAdd(L"MACHINE_TOPOLOGY_CARRIER_UNKNOWN",
                     L"Machine topology carrierId is not defined by the machine master or planning horizon.",
                     reference);
            }
            // The set is local to this topology, so the same carrier id may appear in the
            // topologies of different machines.
            if (seen.qRepeat(carrierId))
                oAdd(L"MACHINE_TOPOLOGY_CARRIER_DUPLICATE", L"Machine topology carrierIds must be unique.", reference);
        }
    }

    void oCheckStations() {
        if (topology_.stationInstances.empty())
            oAdd(L"MACHINE_TOPOLOGY_NO_STATIONS", L"Machine topology must define at least one installed station.",
                 machineRef_);
        TzSeenIds seen;
        for (const TzStationInstance& station : topology_.stationInstances) {
            const std::wstring reference = gJoined(machineRef_, station.stationId);
            if (station.stationId.empty())
                oAdd(L"MACHINE_STATION_ID_EMPTY", L"Installed stationId is required.", reference);
            if (seen.qRepeat(station.stationId))
                oAdd(L"MACHINE_STATION_ID_DUPLICATE", L"Installed stationId must be unique inside a machine topology.",
                     reference);
            if (station.maximumResidentCarriers < 1)
                oAdd(L"MACHINE_STATION_CAPACITY_INVALID", L"Installed station capacity must be positive.", reference);
            if (station.capabilities.empty())
                oAdd(L"MACHINE_STATION_CAPABILITIES_EMPTY", L"Installed station must define at least one capability.",
                     reference);
            // A capability listed twice is reported once per repeat. Unknown takes part as well:
            // listed twice, it gives two unsupported findings and one duplicate.
            std::set<TzStationCapability> capabilitiesSeen;
            for (const TzStationCapability capability : station.capabilities) {
                if (capability == TzStationCapability::Unknown)
                    oAdd(L"MACHINE_STATION_CAPABILITY_UNKNOWN",
                         L"Installed station contains an unsupported capability.", reference);
                if (!capabilitiesSeen.insert(capability).second)
                    oAdd(L"MACHINE_STATION_CAPABILITY_DUPLICATE", L"Installed station capabilities must be unique.",
                         reference);
            }
        }
    }

    // An empty resource list is accepted here. It shows up in oCheckTransitions instead, where
    // every transition must name at least one resource that exists in this list.
    void oCheckMovementResources() {
        TzSeenIds seen;
        for (const TzMovementResource& resource : topology_.movementResources) {
            const std::wstring reference = gJoined(machineRef_, resource.resourceId);
            if (resource.resourceId.empty())
                oAdd(L"MOVEMENT_RESOURCE_ID_EMPTY", L"Movement resourceId is required.", reference);
            if (seen.qRepeat(resource.resourceId))
                oAdd(L"MOVEMENT_RESOURCE_ID_DUPLICATE",
                     L"Movement resourceId must be unique inside a machine topology.", reference);
            if (resource.maximumConcurrentMoves < 1)
                oAdd(L"MOVEMENT_RESOURCE_CAPACITY_INVALID", L"Movement-resource capacity must be positive.", reference);
        }
    }

    bool qTopologyResource(const std::wstring& resourceId) const {
        for (const TzMovementResource& resource : topology_.movementResources) {
            if (resource.resourceId == resourceId) return true;
        }
        return false;
    }

    void oCheckTransitions() {
        TzSeenIds seen;
        for (const TzTransition& transition : topology_.transitions) {
            const std::wstring reference = gJoined(machineRef_, transition.transitionId);
            if (transition.transitionId.empty())
                oAdd(L"MACHINE_TRANSITION_ID_EMPTY", L"Machine transitionId is required.", reference);
            if (seen.qRepeat(transition.transitionId))
                oAdd(L"MACHINE_TRANSITION_ID_DUPLICATE", L"Machine transitionId must be unique.", reference);
            // One finding covers three cases: an unknown start, an unknown end, or the same
            // station at both ends. A transition with several of these faults is still reported
            // once.
            if (gStation(topology_, transition.fromStationId) == nullptr ||
                gStation(topology_, transition.toStationId) == nullptr ||
                transition.fromStationId == transition.toStationId)
                oAdd(L"MACHINE_TRANSITION_ENDPOINT_INVALID",
                     L"Machine transition must connect two different installed stations.", reference);
            // The result is ignored because the findings go straight into the shared list, which
            // is what the caller measures.
            qValidateDurationWindow(transition.duration, reference + L"|duration", diagnostics_);
            // Stricter than the window check, which accepts a target of 0 and lets an unspecified
            // window pass. A transition has to take time, so a target of 0 gets its only finding
            // here.
            if (transition.duration.targetMinutes <= 0)
                oAdd(L"MACHINE_TRANSITION_DURATION_INVALID", L"Machine transition target duration must be positive.",
                     reference);
            if (transition.movementResourceIds.empty())
                oAdd(L"MACHINE_TRANSITION_RESOURCE_REQUIRED",
                     L"Machine transition must reserve at least one movement resource.", reference);
            TzSeenIds resourcesSeen;
            for (const std::wstring& resourceId : transition.movementResourceIds) {
                const std::wstring resourceRef = gJoined(reference, resourceId);
                if (!qTopologyResource(resourceId))
                    oAdd(L"MACHINE_TRANSITION_RESOURCE_UNKNOWN",
                         L"Machine transition references an unknown movement resource.", resourceRef);
                if (resourcesSeen.qRepeat(resourceId))
                    oAdd(L"MACHINE_TRANSITION_RESOURCE_DUPLICATE",
                         L"Machine transition movement resources must be unique.", resourceRef);
            }
            TzSeenIds carriersSeen;
            // An empty list is legal and is not reported: qTransitionAllowsCarrier reads it as
            // open to every carrier. The ids are compared with this topology's carriers, not with
            // all arms of the machine.
            for (const std::wstring& carrierId : transition.allowedCarrierIds) {
                const std::wstring carrierRef = gJoined(reference, carrierId);
                if (std::find(topology_.carrierIds.begin(), topology_.carrierIds.end(), carrierId) ==
                    topology_.carrierIds.end())
                    oAdd(L"MACHINE_TRANSITION_CARRIER_UNKNOWN",
                         L"Machine transition references an unknown topology carrier.", carrierRef);
                if (carriersSeen.qRepeat(carrierId))
                    oAdd(L"MACHINE_TRANSITION_CARRIER_DUPLICATE",
                         L"Machine transition allowedCarrierIds must be unique.", carrierRef);
            }
            // Adds one entry per transition, so a move shared by two transitions appears twice;
            // oCheckCoupledPair skips the repeats. Empty ids are left out here and reported there
            // in one finding.
            if (!transition.coupledMoveId.empty()) coupledMoveIds_.push_back(transition.coupledMoveId);
        }
    }

    // Checks each route on its own: phase, mode, stations, shares, and whether every carrier has
    // access. A route without steps also fails the access test for each carrier, because there is
    // no station to touch.
    void oCheckRoutes() {
        std::set<TzCyclePhase> phasesSeen;
        for (const TzProcessRouteRule& rule : topology_.processRouteRules) {
            const std::wstring reference = gJoined(machineRef_, gCyclePhaseName(rule.phase));
            if (rule.phase == TzCyclePhase::None)
                oAdd(L"PROCESS_ROUTE_PHASE_REQUIRED", L"Process route must define a supported cycle phase.", reference);
            if (!phasesSeen.insert(rule.phase).second)
                oAdd(L"PROCESS_ROUTE_PHASE_DUPLICATE", L"Only one process route may be defined for each cycle phase.",
                     reference);
            if (rule.mode == TzRouteMode::None)
                oAdd(L"PROCESS_ROUTE_MODE_REQUIRED", L"Process route must define orderedSplit or alternatives.",
                     reference);
            if (rule.steps.empty())
                oAdd(L"PROCESS_ROUTE_STEPS_EMPTY", L"Process route must define at least one station step.", reference);

            std::int64_t shareSum = 0;
            TzSeenIds stationsSeen;
            for (const TzProcessRouteStep& step : rule.steps) {
                const std::wstring stepRef = gJoined(reference, step.stationId);
                const TzStationInstance* station = gStation(topology_, step.stationId);
                if (station == nullptr) {
                    // An unknown station has no capabilities to compare, so the mismatch test is
                    // reached only when the lookup succeeded. This also keeps the null pointer
                    // from being read.
                    oAdd(L"PROCESS_ROUTE_STATION_UNKNOWN", L"Process route references an unknown installed station.",
                         stepRef);
                } else if (std::find(station->capabilities.begin(), station->capabilities.end(),
                                     gRequiredCapability(rule.phase)) == station->capabilities.end()) {
                    oAdd(L"PROCESS_ROUTE_CAPABILITY_MISMATCH",
                         L"Process route station does not support the required phase capability.", stepRef);
                }
                if (stationsSeen.qRepeat(step.stationId))
                    oAdd(L"PROCESS_ROUTE_STATION_DUPLICATE", L"Process route station steps must be unique.", stepRef);
                if (step.durationSharePermille < 1 || step.durationSharePermille > 1000)
                    oAdd(L"PROCESS_ROUTE_SHARE_INVALID",
                         L"Process route durationSharePermille must be between 1 and 1000.", stepRef);
                shareSum += step.durationSharePermille;
            }
            // With OrderedSplit the steps divide one phase, so 600 + 400 = 1000 passes and 600 +
            // 300 = 900 does not. An empty step list sums to 0 and fails here too.
            const bool qOrderedWrong = rule.mode == TzRouteMode::OrderedSplit && shareSum != 1000;
            // With Alternatives each step carries the whole phase, so three steps must sum to
            // 3000. The total alone would accept 1500 + 500 for two steps; the per-step limit of
            // 1000 reports the 1500. Both tests together force every share to be exactly 1000. A
            // route without a mode gets no total check.
            const bool qAlternativesWrong = rule.mode == TzRouteMode::Alternatives &&
                                            shareSum != 1000 * static_cast<std::int64_t>(rule.steps.size());
            if (qOrderedWrong || qAlternativesWrong)
                oAdd(L"PROCESS_ROUTE_SHARE_TOTAL_INVALID",
                     L"Ordered route shares must total 1000; every alternative must retain share 1000.", reference);

            for (const std::wstring& carrierId : topology_.carrierIds) {
                // Touching one station of the route is enough, even for OrderedSplit. For steps at
                // S1 and S2, a carrier whose only transition ends at S1 passes.
                const bool qReached =
                    std::any_of(rule.steps.begin(), rule.steps.end(), [&](const TzProcessRouteStep& step) {
                        return qCarrierTouchesStation(topology_, carrierId, step.stationId);
                    });
                if (!qReached)
                    oAdd(L"PROCESS_ROUTE_CARRIER_UNREACHABLE",
                         L"Topology carrier has no allowed transition touching a station for this phase.",
                         gJoined(reference, carrierId));
            }
        }
    }

    // The counterpart of oCheckRoutes: that one checks the routes that exist, this one finds
    // phases that have cycle times for this machine but no route. Phases without any cycle time
    // may lack a route.
    void oCheckRequiredPhases() {
        for (const TzCyclePhase phase : kPhases) {
            if (!qProblemDefinesPhase(problem_, topology_.machineId, phase)) continue;
            const bool qRouted = std::any_of(topology_.processRouteRules.begin(), topology_.processRouteRules.end(),
                                             [&](const TzProcessRouteRule& rule) { return rule.phase == phase; });
            if (!qRouted)
                oAdd(L"PROCESS_ROUTE_REQUIRED_PHASE_MISSING",
                     L"Machine topology has no process route for a cycle phase used by the problem.",
                     gJoined(machineRef_, gCyclePhaseName(phase)));
        }
    }

    void oCheckSynchronized() {
        const std::vector<TzTransition>& transitions = topology_.transitions;
        if (topology_.carrierIds.size() > topology_.stationInstances.size())
            oAdd(L"SYNCHRONIZED_TOPOLOGY_CARRIERS_EXCEED_POSITIONS",
                 L"Synchronized turret carriers must not exceed the installed station positions.", machineRef_);
        // Needed besides the per-station count below: a transition between two unknown station ids
        // adds to no station's count, so with four stations a fifth transition of that kind is
        // noticed only by this total.
        if (transitions.size() != topology_.stationInstances.size())
            oAdd(L"SYNCHRONIZED_TOPOLOGY_ROUTE_INCOMPLETE",
                 L"Synchronized turret must define one outgoing route transition per station position.", machineRef_);
        for (const TzStationInstance& station : topology_.stationInstances) {
            const auto outgoing = std::count_if(transitions.begin(), transitions.end(), [&](const TzTransition& t) {
                return t.fromStationId == station.stationId;
            });
            const auto incoming = std::count_if(transitions.begin(), transitions.end(), [&](const TzTransition& t) {
                return t.toStationId == station.stationId;
            });
            // Exactly one way in and one way out means no station is a dead end or a fork. For A
            // to B, B to C and C to A, each count is 1; if the last one led to B instead, B would
            // have two incoming and A none, and both would be reported.
            if (outgoing != 1 || incoming != 1)
                oAdd(L"SYNCHRONIZED_TOPOLOGY_ROUTE_INCOMPLETE",
                     L"Every synchronized turret station must have one incoming and one outgoing transition.",
                     gJoined(machineRef_, station.stationId));
        }
        // front() needs a non-empty list. With no transitions the checks above have already
        // reported the missing route for any installed station.
        if (!transitions.empty()) {
            const std::wstring& moveId = transitions.front().coupledMoveId;
            // The first id serves as the model for the rest. It must be non-empty, otherwise
            // transitions that all lack an id would pass as sharing one.
            const bool qShared =
                !moveId.empty() && std::all_of(transitions.begin(), transitions.end(),
                                               [&](const TzTransition& t) { return t.coupledMoveId == moveId; });
            if (!qShared)
                oAdd(L"SYNCHRONIZED_TOPOLOGY_COUPLING_INVALID",
                     L"All synchronized turret transitions must share one non-empty coupledMoveId.", machineRef_);
        }
    }

    // Every carrier must touch a station with the NeutralWait capability. When there is no such
    // station, the search over the empty list fails for each carrier, so the general finding is
    // followed by one per carrier.
    void oCheckIndependent() {
        std::vector<const TzStationInstance*> waitStations;
        for (const TzStationInstance& station : topology_.stationInstances) {
            if (std::find(station.capabilities.begin(), station.capabilities.end(), TzStationCapability::NeutralWait) !=
                station.capabilities.end())
                waitStations.push_back(&station);
        }
        if (waitStations.empty())
            oAdd(L"INDEPENDENT_TOPOLOGY_WAIT_STATION_REQUIRED",
                 L"Independent dispatch must identify at least one legal neutral-wait station.", machineRef_);
        for (const std::wstring& carrierId : topology_.carrierIds) {
            const bool qReached = std::any_of(
                waitStations.begin(), waitStations.end(),
                [&](const TzStationInstance* s) { return qCarrierTouchesStation(topology_, carrierId, s->stationId); });
            if (!qReached)
                oAdd(L"INDEPENDENT_TOPOLOGY_WAIT_STATION_UNREACHABLE",
                     L"Independent carrier cannot reach a legal neutral-wait station.",
                     gJoined(machineRef_, carrierId));
        }
    }

    // Groups the transitions by coupledMoveId and checks each group once. A valid group has two
    // transitions, each allowing a single carrier, and together they name both carriers of the
    // topology.
    void oCheckCoupledPair() {
        const std::vector<std::wstring>& carrierIds = topology_.carrierIds;
        if (carrierIds.size() != 2)
            oAdd(L"COUPLED_PAIR_CARRIER_COUNT_INVALID", L"Coupled-pair topology must define exactly two carriers.",
                 machineRef_);
        TzSeenIds movesDone;
        for (const std::wstring& moveId : coupledMoveIds_) {
            if (movesDone.qRepeat(moveId)) continue;
            const std::wstring reference = gJoined(machineRef_, moveId);
            std::int64_t count = 0;
            std::vector<std::wstring> carriers;
            for (const TzTransition& transition : topology_.transitions) {
                if (transition.coupledMoveId != moveId) continue;
                ++count;
                // Only a transition that allows exactly one carrier says who makes that half of
                // the move. One with an empty list or several carriers adds nothing, so the size
                // test below reports the group.
                if (transition.allowedCarrierIds.size() == 1) carriers.push_back(transition.allowedCarrierIds.front());
            }
            if (count != 2)
                oAdd(L"COUPLED_PAIR_MOVE_GROUP_INVALID",
                     L"Each coupled shuttle move must contain exactly two transitions.", reference);
            if (carriers.size() != carrierIds.size()) {
                oAdd(L"COUPLED_PAIR_MOVE_CARRIER_SET_INVALID",
                     L"Each coupled shuttle move must name one transition for each carrier.", reference);
            } else if (std::any_of(carrierIds.begin(), carrierIds.end(), [&](const std::wstring& carrierId) {
                           return std::count(carriers.begin(), carriers.end(), carrierId) != 1;
                       })) {
                oAdd(L"COUPLED_PAIR_MOVE_CARRIER_SET_INVALID",
                     L"Each coupled shuttle move must use every carrier exactly once.", reference);
            }
        }
        if (std::any_of(topology_.transitions.begin(), topology_.transitions.end(),
                        [](const TzTransition& t) { return t.coupledMoveId.empty(); }))
            oAdd(L"COUPLED_PAIR_MOVE_ID_REQUIRED", L"Every coupled-pair transition must define coupledMoveId.",
                 machineRef_);
    }

    const TzProblem& problem_;
    const TzConfiguredArms& configuredArms_;
    const TzMachineTopology& topology_;
    std::vector<TzDiagnostic>& diagnostics_;
    // Prefix of every reference. A placeholder stands in for an empty machineId so that the
    // findings of such a topology still have a readable start.
    const std::wstring machineRef_;
    // Non-empty move ids in transition order, repeats included. Filled by oCheckTransitions and
    // read by oCheckCoupledPair.
    std::vector<std::wstring> coupledMoveIds_;
};

}  // namespace

// Returns true when this call added no finding, whatever the list held before. An unspecified
// window is valid, so a caller that requires a duration must test for it separately.
bool qValidateDurationWindow(const TzDurationWindow& window, const std::wstring& reference,
                             std::vector<TzDiagnostic>& diagnostics) {
    if (qWindowUnspecified(window)) return true;
    const std::size_t before = diagnostics.size();
    if (window.minimumMinutes < -1 || window.targetMinutes < -1 || window.maximumMinutes < -1)
        oAddDiagnostic(diagnostics, L"CYCLE_TIME_VALUE_INVALID",
                       L"Cycle-time minutes must be zero or positive, or -1 when unspecified.", reference);
    // Tests for exactly -1. A target of -2 is reported as an invalid value above and gets neither
    // this finding nor the range check.
    if (window.targetMinutes == -1)
        oAddDiagnostic(diagnostics, L"CYCLE_TIME_TARGET_REQUIRED",
                       L"A specified cycle-time phase must define targetMinutes.", reference);
    if (window.basis == TzTimingBasis::None)
        oAddDiagnostic(
            diagnostics, L"CYCLE_TIME_BASIS_REQUIRED",
            L"A specified cycle-time phase must identify its measured, standard, estimated, or default basis.",
            reference);
    if (window.targetMinutes >= 0) {
        // Unspecified bounds don't restrict: a minimum of -1 is below any target checked here, and
        // a negative maximum is skipped explicitly. So 5, 10, -1 for minimum, target and maximum
        // passes, while 5, 10, 8 fails because 8 is below the target.
        const bool qRange = window.minimumMinutes <= window.targetMinutes &&
                            (window.maximumMinutes < 0 || window.maximumMinutes >= window.targetMinutes);
        if (!qRange)
            oAddDiagnostic(diagnostics, L"CYCLE_TIME_RANGE_INVALID",
                           L"Cycle-time values must satisfy minimumMinutes <= targetMinutes <= maximumMinutes when "
                           L"bounds are specified.",
                           reference);
    }
    return diagnostics.size() == before;
}

bool qValidateMoldCycleTimes(const TzMoldCycleTimes& cycleTimes, const std::wstring& referenceBase,
                             std::vector<TzDiagnostic>& diagnostics) {
    bool qValid = true;
    for (const TzCyclePhase phase : kPhases) {
        // The call is made before its result is combined. Written directly after the &&, it would
        // be skipped once a phase had failed, and the findings of later phases would be lost.
        const bool qPhase = qValidateDurationWindow(gCyclePhaseWindow(cycleTimes, phase),
                                                    gJoined(referenceBase, gCyclePhaseName(phase)), diagnostics);
        qValid = qValid && qPhase;
    }
    return qValid;
}

// Walks the machine days on each call, which suits single questions. TzConfiguredArms answers the
// same from a prepared index.
bool qConfiguredMachineId(const TzProblem& problem, const std::wstring& machineId) {
    if (problem.factory.machineManager.gMachine(machineId) != nullptr) return true;
    return std::any_of(problem.machineDayConfigs.begin(), problem.machineDayConfigs.end(),
                       [&](const TzMachineDayConfig& config) { return config.machineId == machineId; });
}

// The arm may come from the machine master or from any machine day of the same machine; one day
// that lists it is enough. The machine itself need not be in the master.
bool qKnownTopologyCarrier(const TzProblem& problem, const std::wstring& machineId, const std::wstring& carrierId) {
    const TqMachine* machine = problem.factory.machineManager.gMachine(machineId);
    if (machine != nullptr && machine->gFindArm(carrierId) != nullptr) return true;
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
        if (config.machineId != machineId) continue;
        for (const TzMachineArm& arm : config.arms) {
            if (arm.armId == carrierId) return true;
        }
    }
    return false;
}

// Returns a reference into cycleTimes, so the result must not outlive it. Heating has no case of
// its own: it shares the default with every phase not listed.
const TzDurationWindow& gCyclePhaseWindow(const TzMoldCycleTimes& cycleTimes, TzCyclePhase phase) {
    switch (phase) {
        case TzCyclePhase::ChargeAndClose: return cycleTimes.chargeAndClose;
        case TzCyclePhase::PreCooling: return cycleTimes.preCooling;
        case TzCyclePhase::Cooling: return cycleTimes.cooling;
        case TzCyclePhase::Demolding: return cycleTimes.demolding;
        case TzCyclePhase::Mounting: return cycleTimes.mounting;
        case TzCyclePhase::Unmounting: return cycleTimes.unmounting;
        default: return cycleTimes.heating;
    }
}

// These names become part of the diagnostic references, so renaming one changes what readers of
// the findings see. A route without a phase is shown as "unknown".
std::wstring gCyclePhaseName(TzCyclePhase phase) {
    switch (phase) {
        case TzCyclePhase::ChargeAndClose: return L"chargeAndClose";
        case TzCyclePhase::Heating: return L"heating";
        case TzCyclePhase::PreCooling: return L"preCooling";
        case TzCyclePhase::Cooling: return L"cooling";
        case TzCyclePhase::Demolding: return L"demolding";
        case TzCyclePhase::Mounting: return L"mounting";
        case TzCyclePhase::Unmounting: return L"unmounting";
        default: return L"unknown";
    }
}

// Tells whether the problem gives cycle times for the phase that can concern this machine. A
// window in any mold recipe counts for every machine, whereas an override counts only for its own
// machineId.
bool qProblemDefinesPhase(const TzProblem& problem, const std::wstring& machineId, TzCyclePhase phase) {
    // Uses the same fallback as gCyclePhaseWindow: an unsupported phase is treated as heating.
    if (!qPhaseSupported(phase)) phase = TzCyclePhase::Heating;
    for (const TzMoldCycleRecipe& recipe : problem.moldCycleRecipes) {
        if (!qWindowUnspecified(gCyclePhaseWindow(recipe.cycleTimes, phase))) return true;
    }
    for (const TzMachineMoldCycleOverride& override : problem.machineMoldCycleOverrides) {
        if (override.machineId == machineId && !qWindowUnspecified(gCyclePhaseWindow(override.cycleTimes, phase)))
            return true;
    }
    return false;
}

// An empty list places no restriction, so every carrier is allowed, including ids the topology
// doesn't list.
bool qTransitionAllowsCarrier(const TzTransition& transition, const std::wstring& carrierId) {
    return transition.allowedCarrierIds.empty() ||
           std::find(transition.allowedCarrierIds.begin(), transition.allowedCarrierIds.end(), carrierId) !=
               transition.allowedCarrierIds.end();
}

bool qCarrierTouchesStation(const TzMachineTopology& topology, const std::wstring& carrierId,
                            const std::wstring& stationId) {
    // Without transitions nothing can move, so a carrier can only be at the sole station. With two
    // or more stations and no transitions the answer is false for all of them.
    if (topology.transitions.empty())
        return topology.stationInstances.size() == 1 && topology.stationInstances.front().stationId == stationId;
    // Looks at single transitions, not at chains of them. Either end counts: with one transition
    // from S1 to S2 open to the carrier, it touches both S1 and S2.
    return std::any_of(topology.transitions.begin(), topology.transitions.end(), [&](const TzTransition& transition) {
        return qTransitionAllowsCarrier(transition, carrierId) &&
               (transition.fromStationId == stationId || transition.toStationId == stationId);
    });
}

bool qValidateMachineTopologies(const TzProblem& problem, std::vector<TzDiagnostic>& diagnostics) {
    const std::size_t before = diagnostics.size();
    TzSeenIds machineIds;
    const TzConfiguredArms configuredArms(problem);
    for (const TzMachineTopology& topology : problem.machineTopologies) {
        // A new check object per topology starts with an empty list of coupled moves, while
        // machineIds carries over so that a second topology for the same machine is found.
        TzTopologyCheck(problem, configuredArms, topology, diagnostics).oRun(machineIds);
    }
    return diagnostics.size() == before;
}
