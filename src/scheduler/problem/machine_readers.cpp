/*
 * Turns the texts of machines, machine topologies and machine-day arms into records. Each reader
 * wraps its text in a lenient object and copies the members it knows. Nested lists go item by item
 * to the reader of their element, from topology through route rules down to route steps. A range
 * error thrown deep inside gains the place of each list it leaves, so the caller sees a full path.
 * The readers keep no state between calls.
 */
#include "scheduler/problem/machine_readers.h"

#include <array>
#include <utility>

#include "factory/case_factory.h"
#include "foundation/scheduler_json.h"
#include "scheduler/problem/member_range.h"
#include "scheduler/problem/mold_readers.h"

namespace {

// Searches in table order and matches the whole text including case, so L"Heat" does not find the
// entry L"heat".
template <class Enum, std::size_t N>
Enum gEnumFromText(const std::wstring& text, const std::array<std::pair<const wchar_t*, Enum>, N>& names) {
    for (const auto& [name, value] : names) {
        if (text == name) return value;
    }
    // Enum{} is the value 0 whether or not the enumeration has a name for it, so the fallback
    // needs no enumerator of its own.
    return Enum{};
}

// Hands the object its own copy of the text. The flag is false here and in the mold readers, while
// the netting reader passes true for its sections.
zarncli::TqSchedulerJsonObject gLenientObject(std::string_view text) {
    return zarncli::TqSchedulerJsonObject{std::string(text), false};
}

// Each object item of the array member `key`, read by `reader`, in order.
template <class Record, class Reader>
std::vector<Record> gRecordsFromArray(const zarncli::TqSchedulerJsonObject& object, std::string_view key,
                                      Reader reader) {
    std::vector<Record> records;
    for (const std::string& itemText : zarncli::gJsonArrayObjects(object, key)) {
        // The place function runs when a range error passes, before the failing record is added,
        // so records.size() is then the ordinal of the failing object. With the items object,
        // text, object, object and a failure in the last one, two records exist, and ordinal 2 is
        // reported as key[3].
        records.push_back(zarncli::gWithinSchedulerPlace(
            [&] { return zarncli::gSchedulerObjectItemPlace(object, key, records.size()); },
            [&] { return reader(itemText); }));
    }
    return records;
}

}  // namespace

TzStationCapability gStationCapabilityFromText(const std::wstring& text) {
    using C = TzStationCapability;
    // The size in the array type must equal the number of entries. Too many entries do not
    // compile, but too few leave entries with a null name, which the text comparison would then
    // read.
    static constexpr std::array<std::pair<const wchar_t*, C>, 7> kNames{{{L"heat", C::Heat},
                                                                         {L"preCool", C::PreCool},
                                                                         {L"cool", C::Cool},
                                                                         {L"load", C::Load},
                                                                         {L"unload", C::Unload},
                                                                         {L"toolChange", C::ToolChange},
                                                                         {L"neutralWait", C::NeutralWait}}};
    return gEnumFromText(text, kNames);
}

// Phases and station capabilities have separate vocabularies: "preCooling" is a phase and
// "preCool" a capability, so "preCool" gives 0 here.
TzCyclePhase gCyclePhaseFromText(const std::wstring& text) {
    using P = TzCyclePhase;
    static constexpr std::array<std::pair<const wchar_t*, P>, 7> kNames{{{L"chargeAndClose", P::ChargeAndClose},
                                                                         {L"heating", P::Heating},
                                                                         {L"preCooling", P::PreCooling},
                                                                         {L"cooling", P::Cooling},
                                                                         {L"demolding", P::Demolding},
                                                                         {L"mounting", P::Mounting},
                                                                         {L"unmounting", P::Unmounting}}};
    return gEnumFromText(text, kNames);
}

TzDispatchMode gDispatchModeFromText(const std::wstring& text) {
    using D = TzDispatchMode;
    static constexpr std::array<std::pair<const wchar_t*, D>, 4> kNames{
        {{L"synchronizedIndex", D::SynchronizedIndex},
         {L"independentDispatch", D::IndependentDispatch},
         {L"coupledPair", D::CoupledPair},
         {L"serialSingleEnvelope", D::SerialSingleEnvelope}}};
    return gEnumFromText(text, kNames);
}

TzRouteMode gRouteModeFromText(const std::wstring& text) {
    using R = TzRouteMode;
    static constexpr std::array<std::pair<const wchar_t*, R>, 2> kNames{
        {{L"orderedSplit", R::OrderedSplit}, {L"alternatives", R::Alternatives}}};
    return gEnumFromText(text, kNames);
}

namespace zarncli {

TqMachineArm gSchedulerMachineArmFromJson(std::string_view objectText, std::int32_t position) {
    const TqSchedulerJsonObject object = gLenientObject(objectText);
    TqMachineArm arm;
    qJsonString(object, "armId", arm.armId);
    // The position is the default index. Reading "armIndex" leaves the value alone when the member
    // is absent, so the second arm gets 2 unless it states, say, 5. The assignment must stay ahead
    // of the read.
    arm.iArm = position;
    qSchedulerJsonInt(object, "armIndex", arm.iArm);
    return arm;
}

TqMachine gSchedulerMachineFromJson(std::string_view objectText) {
    const TqSchedulerJsonObject object = gLenientObject(objectText);
    TqMachine machine;
    qJsonString(object, "machineId", machine.machineId);
    std::int32_t position = 0;
    // gRecordsFromArray passes a reader nothing but the item text, while the arm reader also needs
    // a position, so this list has its own loop.
    for (const std::string& armText : gJsonArrayObjects(object, "arms")) {
        // Two counts run here: ++position gives the first arm 1, while the error place counts the
        // arms already added and so starts at 0.
        machine.arms.push_back(
            gWithinSchedulerPlace([&] { return gSchedulerObjectItemPlace(object, "arms", machine.arms.size()); },
                                  [&] { return gSchedulerMachineArmFromJson(armText, ++position); }));
    }
    return machine;
}

TzStationInstance gSchedulerStationInstanceFromJson(std::string_view objectText) {
    const TqSchedulerJsonObject object = gLenientObject(objectText);
    TzStationInstance station;
    qJsonString(object, "stationId", station.stationId);
    qSchedulerJsonInt(object, "maximumResidentCarriers", station.maximumResidentCarriers);
    for (const std::wstring& capability : gJsonArrayStrings(object, "capabilities")) {
        // An unknown text still adds an entry with the value 0, so it stays visible to validation
        // instead of vanishing from the list.
        station.capabilities.push_back(gStationCapabilityFromText(capability));
    }
    return station;
}

TzMovementResource gSchedulerMovementResourceFromJson(std::string_view objectText) {
    const TqSchedulerJsonObject object = gLenientObject(objectText);
    TzMovementResource resource;
    qJsonString(object, "resourceId", resource.resourceId);
    qSchedulerJsonInt(object, "maximumConcurrentMoves", resource.maximumConcurrentMoves);
    return resource;
}

TzTransition gSchedulerTransitionFromJson(std::string_view objectText) {
    const TqSchedulerJsonObject object = gLenientObject(objectText);
    TzTransition transition;
    qJsonString(object, "transitionId", transition.transitionId);
    qJsonString(object, "fromStationId", transition.fromStationId);
    qJsonString(object, "toStationId", transition.toStationId);
    // The window reader puts "duration" in front of a range error, and the list reader adds the
    // item, which gives a path such as transitions[1].duration.targetMinutes.
    transition.duration = gSchedulerDurationWindowFromJson(object, "duration");
    transition.movementResourceIds = gJsonArrayStrings(object, "movementResourceIds");
    transition.allowedCarrierIds = gJsonArrayStrings(object, "allowedCarrierIds");
    qJsonString(object, "coupledMoveId", transition.coupledMoveId);
    return transition;
}

TzProcessRouteStep gSchedulerProcessRouteStepFromJson(std::string_view objectText) {
    const TqSchedulerJsonObject object = gLenientObject(objectText);
    TzProcessRouteStep step;
    qJsonString(object, "stationId", step.stationId);
    // Takes any 32-bit number; the limits of a share and the sum over a rule's steps are not
    // judged here.
    qSchedulerJsonInt(object, "durationSharePermille", step.durationSharePermille);
    return step;
}

TzProcessRouteRule gSchedulerProcessRouteRuleFromJson(std::string_view objectText) {
    const TqSchedulerJsonObject object = gLenientObject(objectText);
    TzProcessRouteRule rule;
    std::wstring text;
    // One text buffer serves both members, so each conversion depends on its own read having
    // succeeded; otherwise an absent mode would be judged by the phase text.
    if (qJsonString(object, "phase", text)) rule.phase = gCyclePhaseFromText(text);
    if (qJsonString(object, "mode", text)) rule.mode = gRouteModeFromText(text);
    rule.steps = gRecordsFromArray<TzProcessRouteStep>(object, "steps", gSchedulerProcessRouteStepFromJson);
    return rule;
}

TzMachineTopology gSchedulerMachineTopologyFromJson(std::string_view objectText) {
    const TqSchedulerJsonObject object = gLenientObject(objectText);
    TzMachineTopology topology;
    qJsonString(object, "machineId", topology.machineId);
    std::wstring mode;
    // An absent mode keeps the record's default, whereas a stated but unknown mode sets 0.
    if (qJsonString(object, "dispatchMode", mode)) topology.dispatchMode = gDispatchModeFromText(mode);
    topology.carrierIds = gJsonArrayStrings(object, "carrierIds");
    topology.stationInstances =
        gRecordsFromArray<TzStationInstance>(object, "stationInstances", gSchedulerStationInstanceFromJson);
    topology.movementResources =
        gRecordsFromArray<TzMovementResource>(object, "movementResources", gSchedulerMovementResourceFromJson);
    topology.transitions = gRecordsFromArray<TzTransition>(object, "transitions", gSchedulerTransitionFromJson);
    // Rules hold steps, so a range error can pass two lists and leave as
    // processRouteRules[0].steps[2].durationSharePermille.
    topology.processRouteRules =
        gRecordsFromArray<TzProcessRouteRule>(object, "processRouteRules", gSchedulerProcessRouteRuleFromJson);
    return topology;
}

TzMachineArm gSchedulerArmFromJson(std::string_view objectText, std::int32_t position) {
    const TqSchedulerJsonObject object = gLenientObject(objectText);
    TzMachineArm arm;
    qJsonString(object, "armId", arm.armId);
    arm.armIndex = position;
    qSchedulerJsonInt(object, "armIndex", arm.armIndex);
    qJsonString(object, "armType", arm.armType);
    qJsonBool(object, "qAvailable", arm.qAvailable);
    // The specification is read from the same object text, so its members stand beside "armId" and
    // not in an object of their own.
    arm.armSpec = gArmFromJson(objectText);
    // Needs the id and the specification read above. The model "CaseArm" gives way to the arm's
    // id, so arm "A1" gets the model "A1"; another model, or an arm without an id, stays as read.
    if (arm.armSpec.model == L"CaseArm" && !arm.armId.empty()) arm.armSpec.model = arm.armId;
    // Derived from the finished specification, so it must follow that read; a spider diameter of 0
    // or less means no layout.
    arm.qLayoutCapable = arm.armSpec.gSpiderDiameterUm() > 0;
    return arm;
}

}  // namespace zarncli
