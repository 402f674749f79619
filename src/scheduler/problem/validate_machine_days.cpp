/*
 * Examines each machine-day configuration: its slots, working window, shift boundaries, arms,
 * stations and machine index, and whether its window runs into that of the machine's next date. A
 * map of first configurations and a topology index are built once and lent to a short-lived check
 * object per configuration, which works out its window and topology at construction and then runs
 * its tests in a fixed order. Findings are added to the shared list, and the answer is whether the
 * list grew.
 */
#include "scheduler/problem/validate_machine_days.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "scheduler/problem/lookups.h"
#include "scheduler/timing/calendar.h"

namespace {

using TzWindow = std::pair<std::int32_t, std::int32_t>;
// (date, machine id), viewing the problem's own texts.
using TzMachineDayKey = std::pair<std::wstring_view, std::wstring_view>;

// Minutes count from the start of the date, and an end beyond 1440 lies on the next day. A start
// of 480 allows an end of up to 1920, a full day later; 1921 is refused, and so is an end equal to
// the start.
bool qWindowWellFormed(const TzWindow& window) {
    const auto [start, end] = window;
    return start >= 0 && start <= 1439 && end > start && static_cast<std::int64_t>(end) <= start + 1440LL;
}

std::wstring gNamed(const TzMachineDayConfig& config) { return config.machineId + L" on " + config.date; }

// Minute 1440 of a date is minute 0 of the next, so the trip through the absolute minute lets the
// calendar carry over the ends of months and years.
std::wstring gFollowingDate(const std::wstring& date) {
    return gTimelineCalendarInstant(gTimelineAbsoluteMinute({date, 1440})).date;
}

// The first configuration of each (date, machine), as the problem's own lookup finds it.
std::map<TzMachineDayKey, const TzMachineDayConfig*> gFirstConfigs(const TzProblem& problem) {
    // emplace leaves an existing key alone, which is what keeps the first of two duplicates. The
    // keys and the pointers refer into the problem, so its configurations must stay in place while
    // the map is used.
    std::map<TzMachineDayKey, const TzMachineDayConfig*> first;
    for (const TzMachineDayConfig& config : problem.machineDayConfigs)
        first.emplace(TzMachineDayKey{config.date, config.machineId}, &config);
    return first;
}

class TzMachineDayCheck {
public:
    TzMachineDayCheck(const TzProblem& problem, const TzMachineTopologyIndex& topologies,
                      const TzMachineDayConfig& config, std::wstring key, std::vector<TzDiagnostic>& diagnostics,
                      bool qBoundSlots)
        : problem_(problem),
          config_(config),
          diagnostics_(diagnostics),
          key_(std::move(key)),
          window_(gMachineDayWindow(problem, config)),
          topology_(gIndexedTopology(topologies, config.machineId)),
          qBoundSlots_(qBoundSlots) {}

    void oRun(const std::map<TzMachineDayKey, const TzMachineDayConfig*>& firstConfigs) {
        const TzMachineDayConfig& config = config_;
        if (config.declaredTurnsPerArm < 0)
            oAdd(L"MACHINE_DAY_DECLARED_TURNS_INVALID",
                 gNamed(config) + L" must declare zero or a positive number of turns per arm.");
        // A day that is not available may have zero slots. The upper limit applies when the caller
        // asks for it, and then to unavailable days as well.
        if (config.qAvailable && config.cycleSlotCount <= 0)
            oAdd(L"MACHINE_DAY_CYCLE_SLOTS_INVALID", L"Available machine-day must define positive cycleSlotCount.");
        else if (qBoundSlots_ && config.cycleSlotCount > kMachineDayMaxCycleSlots)
            oAdd(L"MACHINE_DAY_CYCLE_SLOTS_INVALID", L"Machine-day cycleSlotCount must be between 1 and 1440.");
        const bool qStatesWindow = config.machineDayStartMinute || config.machineDayEndMinute;
        // Only a window that the configuration states itself is judged here.
        if (qStatesWindow && !qWindowWellFormed(window_))
            oAdd(L"MACHINE_DAY_WINDOW_INVALID",
                 gNamed(config) +
                     L" must state machineDayStartMinute and machineDayEndMinute together, the start from 0 to 1439 "
                     L"and the end after it and at most 1440 minutes later.");
        oCheckShiftBoundaries();
        oCheckFollowingDate(firstConfigs);
        oCheckNominalCycles();
        if (config.qAvailable && config.arms.empty())
            oAdd(L"MACHINE_DAY_NO_ARMS", L"Available machine-day must define at least one arm.");
        oCheckArms();
        oCheckStations();
        // A negative index stands for no reference and is not looked up.
        if (config.machineIndex >= 0 && problem_.factory.machineManager.gMachine(config.machineIndex) == nullptr)
            oAdd(L"MACHINE_DAY_MACHINE_REF_INVALID", L"Machine-day iTqMachine is not defined in machineManager.");
    }

private:
    // The short form refers to the machine-day as a whole; the arm and station checks pass a
    // longer reference.
    void oAdd(std::wstring_view code, std::wstring_view message) { oAdd(code, message, key_); }
    void oAdd(std::wstring_view code, std::wstring_view message, const std::wstring& reference) {
        oAddDiagnostic(diagnostics_, code, message, reference);
    }

    void oCheckShiftBoundaries() {
        const auto [start, end] = window_;
        // Starting from the window's start makes one comparison serve both rules. In a window from
        // 480 to 1200 a boundary at 480 fails, 840 passes, and a second 840 fails because it does
        // not exceed the one before.
        std::int64_t previous = start;
        for (const std::int32_t boundary : config_.shiftBoundaryMinutes) {
            if (boundary <= previous || boundary >= end) {
                oAdd(L"MACHINE_DAY_SHIFT_BOUNDARY_INVALID",
                     gNamed(config_) +
                         L" must list its shift boundaries in increasing order, strictly inside its working window "
                         L"from minute " +
                         std::to_wstring(start) + L" to minute " + std::to_wstring(end) + L".");
                // One finding per machine-day is enough: after a misplaced boundary the later ones
                // have no sound predecessor to be compared with.
                return;
            }
            previous = boundary;
        }
    }

    void oCheckFollowingDate(const std::map<TzMachineDayKey, const TzMachineDayConfig*>& firstConfigs) {
        // The date must be well written before the calendar can work out the one after it.
        if (!qDateWritten(config_.date)) return;
        const std::wstring followingDate = gFollowingDate(config_.date);
        // The key only views the local date text, which lasts through the lookup.
        const auto it = firstConfigs.find(TzMachineDayKey{followingDate, config_.machineId});
        if (it == firstConfigs.end()) return;
        const TzWindow following = gMachineDayWindow(problem_, *it->second);
        // An ill-formed window on either side would make the comparison meaningless, so it is left
        // out.
        if (!qWindowWellFormed(window_) || !qWindowWellFormed(following)) return;
        // The end is moved onto the next date's clock. An end of 1920 becomes 480: a next window
        // opening at 480 just touches and passes, one opening at 420 is reported. An end of 1200
        // becomes -240, which no well-formed start lies below.
        if (static_cast<std::int64_t>(window_.second) - 1440 <= following.first) return;
        oAdd(L"MACHINE_DAY_WINDOW_INVALID", config_.machineId + L"'s window on " + config_.date + L" ends at " +
                                                gEditClockText(static_cast<std::int64_t>(window_.second) - 1440) +
                                                L" the next day, after its " + followingDate + L" window opens at " +
                                                gEditClockText(following.first) + L".");
    }

    void oCheckNominalCycles() {
        const std::int32_t nominal = config_.nominalCycleMinutes;
        if (nominal < 0) {
            oAdd(L"MACHINE_DAY_NOMINAL_CYCLE_INVALID", L"nominalCycleMinutes must be zero or positive.");
            return;
        }
        // Zero nominal minutes set no length to test, and without a positive slot count there is
        // no span.
        if (nominal == 0 || config_.cycleSlotCount < 1) return;
        // The product is taken in 64 bits, as two large 32-bit values could overflow. Ten slots of
        // 60 minutes span 600 and just fill a window from 480 to 1080; an eleventh would exceed
        // it.
        const std::int64_t span = static_cast<std::int64_t>(config_.cycleSlotCount) * nominal;
        if (window_.first + span > window_.second)
            oAdd(L"MACHINE_DAY_NOMINAL_CYCLES_EXCEED_WINDOW",
                 L"Nominal cycle spans must fit inside the configured machine-day window.");
    }

    void oCheckArms() {
        std::set<std::wstring> seen;
        for (const TzMachineArm& arm : config_.arms) {
            if (arm.armId.empty()) {
                oAdd(L"ARM_ID_EMPTY", L"Arm armId is required.");
                // An arm without an id can be neither told apart nor looked up, so its other tests
                // are skipped.
                continue;
            }
            const std::wstring reference = key_ + L'|' + arm.armId;
            if (!seen.insert(arm.armId).second)
                oAdd(L"ARM_ID_DUPLICATE", L"Arm armId must be unique inside a machine-day.", reference);
            // Without a topology, membership is not tested and the arms pass; a station entry in
            // that case is reported instead.
            if (topology_ != nullptr && std::find(topology_->carrierIds.begin(), topology_->carrierIds.end(),
                                                  arm.armId) == topology_->carrierIds.end())
                oAdd(L"MACHINE_DAY_ARM_NOT_IN_TOPOLOGY",
                     L"Machine-day armId is not an installed carrier in the machine topology.", reference);
        }
    }

    void oCheckStations() {
        std::set<std::wstring> seen;
        for (const TzStationAvailability& station : config_.stationAvailability) {
            const std::wstring reference = key_ + L'|' + station.stationId;
            if (topology_ == nullptr) {
                oAdd(L"MACHINE_DAY_STATION_TOPOLOGY_MISSING",
                     L"Station availability requires a topology for the machine.", reference);
            } else if (std::none_of(topology_->stationInstances.begin(), topology_->stationInstances.end(),
                                    [&](const TzStationInstance& s) { return s.stationId == station.stationId; })) {
                oAdd(L"MACHINE_DAY_STATION_UNKNOWN", L"Station availability references an unknown installed station.",
                     reference);
            }
            // An empty id does not end the tests of its entry as it does for arms, so it can also
            // be reported as unknown, and a second empty one as a duplicate.
            if (station.stationId.empty())
                oAdd(L"MACHINE_DAY_STATION_ID_EMPTY", L"Station availability stationId is required.", reference);
            if (!seen.insert(station.stationId).second)
                oAdd(L"MACHINE_DAY_STATION_DUPLICATE", L"Station availability may contain each stationId only once.",
                     reference);
        }
    }

    const TzProblem& problem_;
    const TzMachineDayConfig& config_;
    std::vector<TzDiagnostic>& diagnostics_;
    // The object's own copy of "date|machine id", the reference of its findings and the head of
    // the longer ones.
    const std::wstring key_;
    const TzWindow window_;
    const TzMachineTopology* topology_;
    const bool qBoundSlots_;
};

}  // namespace

bool qValidateMachineDays(const TzProblem& problem, std::vector<TzDiagnostic>& diagnostics, bool qBoundSlots) {
    const std::size_t before = diagnostics.size();
    const auto firstConfigs = gFirstConfigs(problem);
    const TzMachineTopologyIndex topologies = gMachineTopologyIndex(problem);
    std::set<std::wstring, std::less<>> keysSeen;
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
        std::wstring key = config.date + L'|' + config.machineId;
        if (config.date.empty() || config.machineId.empty()) {
            oAddDiagnostic(diagnostics, L"MACHINE_DAY_KEY_EMPTY", L"Machine-day date and machineId are required.", key);
            // A day without a date or a machine cannot be matched to a topology or a following
            // date, so no further check runs on it.
            continue;
        }
        // A duplicate is reported and still checked in full, so its own faults show up in the same
        // run.
        if (!keysSeen.insert(key).second)
            oAddDiagnostic(diagnostics, L"MACHINE_DAY_DUPLICATE", L"Machine-day date and machineId must be unique.",
                           key);
        TzMachineDayCheck(problem, topologies, config, key, diagnostics, qBoundSlots).oRun(firstConfigs);
    }
    return diagnostics.size() == before;
}
