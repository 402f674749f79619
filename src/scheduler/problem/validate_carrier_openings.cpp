/*
 * Compares the carrier states that each machine day opens with against the day's arms, the
 * machine's topology and the mold copies mounted at the start of the date. One check object serves
 * one configuration and gathers the carriers and stations it has met, while the topology index and
 * the openings of each date are shared by the whole run. Findings go to the caller's list, and the
 * verdict is a flag kept beside it, not a count of the list.
 */
#include "scheduler/problem/validate_carrier_openings.h"

#include <algorithm>
#include <map>
#include <set>

#include "scheduler/problem/lookups.h"
#include "scheduler/solve/process_compatibility.h"
#include "scheduler/timing/load_thermal.h"
#include "scheduler/timing/carried_openings.h"

namespace {

bool qHasArm(const TzMachineDayConfig& config, const std::wstring& carrierId) {
    return std::any_of(config.arms.begin(), config.arms.end(),
                       [&](const TzMachineArm& arm) { return arm.armId == carrierId; });
}

bool qContains(const std::vector<std::wstring>& ids, const std::wstring& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// One capability out of `wanted` is enough; the station need not have them all.
bool qHasCapability(const TzStationInstance& station, std::initializer_list<TzStationCapability> wanted) {
    return std::any_of(station.capabilities.begin(), station.capabilities.end(), [&](TzStationCapability capability) {
        return std::find(wanted.begin(), wanted.end(), capability) != wanted.end();
    });
}

// The first demolding rule of the route decides when there is one: a station with the Unload
// capability that none of the rule's steps names is then no service station. The capability counts
// only where the topology has no demolding rule.
bool qServiceStation(const TzMachineTopology& topology, const TzStationInstance& station) {
    const auto demolding =
        std::find_if(topology.processRouteRules.begin(), topology.processRouteRules.end(),
                     [](const TzProcessRouteRule& rule) { return rule.phase == TzCyclePhase::Demolding; });
    if (demolding == topology.processRouteRules.end()) return qHasCapability(station, {TzStationCapability::Unload});
    return std::any_of(demolding->steps.begin(), demolding->steps.end(),
                       [&](const TzProcessRouteStep& step) { return step.stationId == station.stationId; });
}

// The molds of the copies mounted on the carrier, counted per mold id in first-seen order.
std::vector<TzMoldQty> gMountedLoad(const TzCarriedOpening* opening) {
    std::vector<TzMoldQty> load;
    if (opening == nullptr) return load;
    for (const TzMoldCopy& copy : opening->mountedCopies) {
        // Copies of the molds A, B, A give two entries, A and then B, with A counted twice.
        auto found = std::find_if(load.begin(), load.end(),
                                  [&](const TzMoldQty& moldQty) { return moldQty.moldId == copy.moldId; });
        if (found == load.end()) {
            TzMoldQty moldQty;
            moldQty.moldId = copy.moldId;
            load.push_back(moldQty);
            // The iterator is taken anew because push_back may move the vector's storage.
            found = std::prev(load.end());
        }
        ++found->qty;
    }
    return load;
}

// The openings of each date, built on first use: every configuration of a date reads the same
// openings, and replaying the production log for each of them grew with machines times lines.
class TzDateOpenings {
public:
    // The problem is held by reference and must outlive this object. It must not change meanwhile
    // either, since openings once built are not refreshed.
    explicit TzDateOpenings(const TzProblem& problem) : problem_(problem) {}

    const TzCarriedOpenings& gOfDate(const std::wstring& date) {
        auto found = openings_.find(date);
        // The returned reference stays valid while further dates are added, because a std::map
        // does not move its elements on insertion.
        if (found == openings_.end()) found = openings_.emplace(date, gMoldCopyOpenings(problem_, date, false)).first;
        return found->second;
    }

private:
    const TzProblem& problem_;
    std::map<std::wstring, TzCarriedOpenings> openings_;
};

// The check of one configuration, meant for a single run: the carriers and stations met stay in
// the object, so a second qRun would report each observed carrier as a duplicate.
class TzOpeningCheck {
public:
    TzOpeningCheck(const TzProblem& problem, const TzMachineTopologyIndex& topologies, const TzMachineDayConfig& config,
                   TzDateOpenings& dateOpenings, std::vector<TzDiagnostic>& diagnostics)
        : problem_(problem),
          config_(config),
          diagnostics_(diagnostics),
          topology_(gIndexedTopology(topologies, config.machineId)),
          dateOpenings_(dateOpenings) {}

    // False when something was found; the sharing check counts as it answers.
    bool qRun() {
        // Without a topology there is no list of installed carriers to hold the arms against;
        // oCheck then decides whether the observations needed one.
        if (topology_ != nullptr) {
            for (const std::wstring& carrierId : topology_->carrierIds) {
                if (!qHasArm(config_, carrierId))
                    oFail(L"MACHINE_DAY_ARM_MISSING",
                          config_.machineId + L" on " + config_.date + L" lists no arm " + carrierId +
                              L"; untick the arm's Available box instead of removing its row.",
                          config_.date + L"|" + config_.machineId + L"|" + carrierId);
            }
        }
        for (const TzCarrierOpeningState& observation : config_.carrierOpeningStates) oCheck(observation);
        return valid_;
    }

private:
    void oFail(const wchar_t* code, const std::wstring& message, const std::wstring& reference) {
        oAddDiagnostic(diagnostics_, code, message, reference);
        valid_ = false;
    }

    void oCheck(const TzCarrierOpeningState& observation) {
        const std::wstring reference = config_.date + L"|" + config_.machineId + L"|" + observation.carrierId;
        const bool qActiveShot = observation.openingShotState != TzOpeningShotState::NoActiveShot;

        // Set only when the observation needs a topology and there is none; oCheckStation reads it
        // to tell that case from an observation that needs no station.
        bool qTopologyMissing = false;
        bool qKnownCarrier = qHasArm(config_, observation.carrierId);
        if (topology_ != nullptr) {
            // With a topology the carrier must be in both lists. Without one, an observation that
            // has neither a station nor an active shot passes on the dated arm alone.
            qKnownCarrier = qKnownCarrier && qContains(topology_->carrierIds, observation.carrierId);
        } else if (!observation.stationId.empty() || qActiveShot) {
            qTopologyMissing = true;
            // A needed but missing topology thus gives three findings for the observation: the
            // topology, the carrier and the station.
            qKnownCarrier = false;
            oFail(L"OPENING_TOPOLOGY_MISSING", L"Carrier opening observations require a machine topology.", reference);
        }
        if (!qKnownCarrier)
            oFail(L"OPENING_CARRIER_UNKNOWN", L"Opening carrier must belong to both the topology and the dated arms.",
                  reference);

        // The set covers one machine on one date, so the same carrier id on another day is no
        // duplicate. A repeated observation still goes through the remaining checks and takes its
        // place at the station.
        if (!observedCarriers_.insert(observation.carrierId).second)
            oFail(L"OPENING_CARRIER_DUPLICATE", L"Each dated carrier may have only one opening observation.",
                  reference);

        const TzStationInstance* station = oCheckStation(observation, qTopologyMissing, reference);

        const TzCarriedOpenings& openings = dateOpenings_.gOfDate(config_.date);
        const auto carried = openings.carriers.find({config_.machineId, observation.carrierId});
        const TzCarriedOpening* opening = carried == openings.carriers.end() ? nullptr : &carried->second;
        // A carrier that the openings do not know and one with no copies on it count the same: an
        // active shot needs something mounted.
        if (qActiveShot && (opening == nullptr || opening->mountedCopies.empty()))
            oFail(L"OPENING_SHOT_MOLDS_MISSING", L"An opening shot requires mounted physical mold copies.", reference);

        // A station is found only by way of the topology, so topology_ is not null inside this
        // block. An observation without a known station skips the tests of the shot's state.
        if (station != nullptr) {
            if (observation.openingShotState == TzOpeningShotState::ReadyForStationWork &&
                !qHasCapability(*station,
                                {TzStationCapability::Heat, TzStationCapability::PreCool, TzStationCapability::Cool}))
                oFail(L"OPENING_SHOT_STATION_MISMATCH", L"Ready-for-station-work requires a thermal station.",
                      reference);
            if (observation.openingShotState == TzOpeningShotState::ReadyForService &&
                !qServiceStation(*topology_, *station))
                oFail(L"OPENING_SHOT_STATION_MISMATCH", L"Ready-for-service requires a demolding service station.",
                      reference);
        }

        if (qActiveShot) oCheckOpenLoad(gMountedLoad(opening), reference);
    }

    // The installed station of the observation, counted as one more resident carrier; null when
    // the station is not installed.
    const TzStationInstance* oCheckStation(const TzCarrierOpeningState& observation, bool qTopologyMissing,
                                           const std::wstring& reference) {
        const TzStationInstance* station = nullptr;
        if (topology_ != nullptr && !observation.stationId.empty()) {
            const auto found = std::find_if(
                topology_->stationInstances.begin(), topology_->stationInstances.end(),
                [&](const TzStationInstance& instance) { return instance.stationId == observation.stationId; });
            if (found != topology_->stationInstances.end()) station = &*found;
        }
        if (station == nullptr) {
            // With a topology, an empty station id ends here too and is reported. Without one, the
            // null goes back silently unless the observation needed a topology.
            if (topology_ != nullptr || qTopologyMissing)
                oFail(L"OPENING_STATION_UNKNOWN", L"Opening station must be an installed station.", reference);
            return nullptr;
        }
        std::int32_t& resident = residentCarriers_[station->stationId];
        // The count is compared before this carrier is added: at a capacity of 1 the first carrier
        // finds 0 and passes, the second finds 1 and is reported. Carriers beyond the capacity are
        // counted as well, so each further one is reported.
        if (resident >= station->maximumResidentCarriers)
            oFail(L"OPENING_STATION_CAPACITY", L"Opening occupancy exceeds the station's resident-carrier capacity.",
                  reference);
        ++resident;
        return station;
    }

    // The mounted load is judged as if it were a manual edit that puts these molds on this
    // machine; the edit carries only the machine and the quantities.
    void oCheckOpenLoad(const std::vector<TzMoldQty>& load, const std::wstring& reference) {
        TzManualEdit edit;
        edit.machineId = config_.machineId;
        edit.moldQtys = load;
        const bool qCompatible = qValidateManualEditProcessCompatibility(problem_, edit, diagnostics_, false);
        const TzLoadThermalAssessment assessment =
            gAssessLoadThermalWindows(problem_, config_.machineId, load, config_.date);
        if (assessment.thermalState != TzThermalState::Fail) {
            // The compatibility check was given the diagnostics list itself, so only its answer
            // has to be merged here. In the failing branch below the verdict is false whatever it
            // answered.
            valid_ = valid_ && qCompatible;
            return;
        }
        valid_ = false;
        for (const TzTimingDiagnostic& thermal : gLoadThermalDiagnostics(assessment)) {
            // Only the first thermal message of error severity is passed on, so an observation
            // gets at most one process-window finding. The verdict is already false by then, even
            // if no such message exists.
            if (thermal.severity != TzTimingDiagnosticSeverity::Error) continue;
            oAddDiagnostic(diagnostics_, L"process_window_conflict", thermal.message, reference);
            break;
        }
    }

    const TzProblem& problem_;
    const TzMachineDayConfig& config_;
    std::vector<TzDiagnostic>& diagnostics_;
    const TzMachineTopology* topology_;
    TzDateOpenings& dateOpenings_;
    std::set<std::wstring> observedCarriers_;
    // Carriers placed so far at each station, by station id.
    std::map<std::wstring, std::int32_t> residentCarriers_;
    bool valid_ = true;
};

}  // namespace

bool qValidateCarrierOpenings(const TzProblem& problem, std::vector<TzDiagnostic>& diagnostics) {
    bool qValid = true;
    const TzMachineTopologyIndex topologies = gMachineTopologyIndex(problem);
    TzDateOpenings dateOpenings(problem);
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
        // A failed configuration does not end the loop; the later ones are still examined and
        // reported.
        if (!TzOpeningCheck(problem, topologies, config, dateOpenings, diagnostics).qRun()) qValid = false;
    }
    return qValid;
}
