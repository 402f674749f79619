/*
 * Turns the JSON text of one machine day into a TzMachineDayConfig, and links the days of a whole
 * problem to its factory. A malformed carrierOpeningStates throws, while an unknown member of the
 * day only adds an issue and reading goes on. Linking is a separate step over the days already
 * held by the problem: oResolveSchedulerMachineRefs settles each day's machine index first,
 * because the arm references are built from it.
 */
#include "scheduler/problem/machine_day_reader.h"

#include <set>
#include <stdexcept>

#include "foundation/json_scanners.h"
#include "foundation/utf8.h"
#include "scheduler/problem/machine_readers.h"
#include "scheduler/problem/member_range.h"

namespace zarncli {

namespace {

// The message is joined on without a space, so callers begin it with their own separator:
// ".stationId must be a string" becomes "carrierOpeningStates.stationId must be a string".
[[noreturn]] void oThrowOpening(const std::string& message) {
    throw std::runtime_error("carrierOpeningStates" + message);
}

bool qOpeningBlank(const std::string& text) {
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    }
    return true;
}

// The result points into members, so that vector must outlive it; null means the key is absent.
const TqServeJsonMember* gFirstMember(const TqSchedulerJsonObject& record,
                                      const std::vector<TqServeJsonMember>& members, std::string_view key) {
    for (const TqServeJsonMember& member : members) {
        if (gJsonStringAt(record.text, member.keyOffset) == key) return &member;
    }
    return nullptr;
}

}  // namespace

// An absent member and one of another kind fail with the same message. Blank text is refused, but
// accepted text is returned with its outer spaces intact.
std::wstring gOpeningStateText(const TqSchedulerJsonObject& record, const std::vector<TqServeJsonMember>& members,
                               std::string_view key) {
    const TqServeJsonMember* member = gFirstMember(record, members, key);
    if (member == nullptr || member->value.kind != TqServeJsonKind::String) {
        oThrowOpening("." + std::string(key) + " must be a string");
    }
    const std::string text = gJsonStringAt(record.text, member->value.begin);
    if (qOpeningBlank(text)) oThrowOpening("." + std::string(key) + " must be nonempty");
    return gWideFromUtf8(text);
}

namespace {

// The machine-day reader hands over the object it has parsed already.
std::vector<TzCarrierOpeningState> gOpeningStatesOfDay(const TqSchedulerJsonObject& day) {
    const TqServeJsonMember* statesMember = nullptr;
    // The walk goes on after a match, so that a second carrierOpeningStates is caught.
    for (const TqServeJsonMember& member : day.members) {
        if (gJsonStringAt(day.text, member.keyOffset) != "carrierOpeningStates") continue;
        if (statesMember != nullptr || member.value.kind != TqServeJsonKind::Array) oThrowOpening(" must be one array");
        statesMember = &member;
    }
    std::vector<TzCarrierOpeningState> states;
    // A day without the member gives the same empty list as a day with an empty array.
    if (statesMember == nullptr) return states;

    for (const TqServeJsonValue& item : day.reader.gArrayItems(statesMember->value)) {
        if (item.kind != TqServeJsonKind::Object) oThrowOpening(" records must be objects");
        const std::vector<TqServeJsonMember> members = gJsonObjectMembers(day, item);
        // Names are checked before any value is read: gFirstMember stops at the first match, so
        // without this set a repeated member would go unnoticed.
        std::set<std::string> seen;
        for (const TqServeJsonMember& member : members) {
            std::string key = gJsonStringAt(day.text, member.keyOffset);
            if (key != "carrierId" && key != "stationId" && key != "openingShotState") {
                oThrowOpening(": unknown member " + key);
            }
            if (!seen.insert(key).second) oThrowOpening(": duplicate member " + key);
        }
        TzCarrierOpeningState state;
        state.carrierId = gOpeningStateText(day, members, "carrierId");
        // The station may be left out, but once written it has to be a nonblank string like the
        // other two.
        if (seen.count("stationId") != 0) state.stationId = gOpeningStateText(day, members, "stationId");
        const std::wstring shot = gOpeningStateText(day, members, "openingShotState");
        // The match is exact in case and spacing, so " noActiveShot" with a leading space ends in
        // the throw below.
        if (shot == L"noActiveShot") {
            state.openingShotState = TzOpeningShotState::NoActiveShot;
        } else if (shot == L"readyForStationWork") {
            state.openingShotState = TzOpeningShotState::ReadyForStationWork;
        } else if (shot == L"readyForService") {
            state.openingShotState = TzOpeningShotState::ReadyForService;
        } else {
            oThrowOpening(".openingShotState is unknown");
        }
        states.push_back(std::move(state));
    }
    return states;
}

}  // namespace

std::vector<TzCarrierOpeningState> gSchedulerOpeningStatesFromJson(std::string_view machineDayText) {
    return gOpeningStatesOfDay(TqSchedulerJsonObject{std::string(machineDayText), false});
}

TzMachineDayConfig gSchedulerMachineDayFromJson(std::string_view objectText, std::vector<TzDiagnostic>& issues) {
    const TqSchedulerJsonObject object{std::string(objectText), false};
    TzMachineDayConfig config;
    // Date and machine id are read first because the issues below name the day by them, as in
    // 2024-03-05|M1.
    qJsonString(object, "date", config.date);
    qJsonString(object, "machineId", config.machineId);

    for (const TqServeJsonMember& member : object.members) {
        const std::string key = gJsonStringAt(object.text, member.keyOffset);
        if (qMachineDayMember(key)) continue;
        oAddSchedulerDeclarationIssue(issues, L"MACHINE_DAY_MEMBER_UNKNOWN",
                                      L"Machine-day member " + gWideFromUtf8(key) + L" is not one the scheduler reads.",
                                      config.date + L"|" + config.machineId);
    }

    qJsonBool(object, "qAvailable", config.qAvailable);
    qSchedulerJsonInt(object, "cycleSlotCount", config.cycleSlotCount);
    qSchedulerJsonInt(object, "nominalCycleMinutes", config.nominalCycleMinutes);
    qSchedulerJsonInt(object, "declaredTurnsPerArm", config.declaredTurnsPerArm);

    // -1 stands for a side that is not stated. With only an end of 1200 the config holds -1 and
    // 1200; with neither, both stay unset and gMachineDayWindow falls back to the edit policy.
    std::int32_t start = -1;
    std::int32_t end = -1;
    const bool qStartStated = qSchedulerJsonInt(object, "machineDayStartMinute", start);
    const bool qEndStated = qSchedulerJsonInt(object, "machineDayEndMinute", end);
    if (qStartStated || qEndStated) {
        config.machineDayStartMinute = start;
        config.machineDayEndMinute = end;
    }

    if (const TqServeJsonMember* boundaries = gFindJsonMember(object, "shiftBoundaryMinutes")) {
        const std::vector<TqServeJsonValue> items = object.reader.gArrayItems(boundaries->value);
        for (std::size_t i = 0; i < items.size(); ++i) {
            std::int32_t minute = 0;
            gWithinSchedulerPlace(
                [i] { return "shiftBoundaryMinutes[" + std::to_string(i) + "]"; },
                [&] { return qSchedulerJsonIntAt(object.text, items[i].begin, "shiftBoundaryMinutes", "", minute); });
            config.shiftBoundaryMinutes.push_back(minute);
        }
    }

    config.carrierOpeningStates = gOpeningStatesOfDay(object);

    // Two counts run here: position numbers the arms from 1, while config.arms.size() is the index
    // from 0 of the arm being read, since push_back comes afterwards. The third arm has index 2
    // and position 3.
    std::int32_t position = 0;
    for (const std::string& armText : gJsonArrayObjects(object, "arms")) {
        config.arms.push_back(
            gWithinSchedulerPlace([&] { return gSchedulerObjectItemPlace(object, "arms", config.arms.size()); },
                                  [&] { return gSchedulerArmFromJson(armText, ++position); }));
    }
    for (const std::string& stationText : gJsonArrayObjects(object, "stationAvailability")) {
        const TqSchedulerJsonObject station{stationText, false};
        TzStationAvailability availability;
        qJsonString(station, "stationId", availability.stationId);
        qJsonBool(station, "qAvailable", availability.qAvailable);
        config.stationAvailability.push_back(std::move(availability));
    }
    return config;
}

void oResolveSchedulerMachineRefs(TzProblem& problem) {
    TqFactory& factory = problem.factory;
    // Every arm of every day may add a catalogue entry: room for them all is made at once.
    std::size_t layoutArms = factory.armSpecMaster.armSpecs.size();
    // The sum is an upper bound: 4 existing entries and two days of 3 arms reserve 10, though arms
    // that add no entry are counted too.
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) layoutArms += config.arms.size();
    factory.armSpecMaster.armSpecs.reserve(layoutArms);
    for (TzMachineDayConfig& config : problem.machineDayConfigs) {
        // An index already set is kept, and a day without a machine id keeps its negative one.
        if (config.machineIndex < 0 && !config.machineId.empty()) {
            config.machineIndex = factory.machineManager.giTqMachine(config.machineId);
        }
        for (TzMachineArm& arm : config.arms) {
            arm.armRef = TqArmRef{config.machineIndex, arm.armIndex};
            // An arm that already has a catalogue index, or is not layout-capable, adds nothing;
            // its armRef above is set all the same.
            if (arm.armSpecIndex < 0 && arm.qLayoutCapable) {
                arm.armSpecIndex = factory.armSpecMaster.oAdd(arm.armSpec);
            }
        }
    }
}

}  // namespace zarncli
