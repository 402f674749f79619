/*
 * Reads the "expect" object of a schedule case into typed expectations. Members meant for the
 * runner's own checkers are cut out first, and the remaining text is then searched key by key.
 * Scalar expectations land in optionals, so that an unstated one stays apart from a stated 0 or
 * false. Nested objects are first narrowed to their own text and then read with the same small
 * helpers.
 */
#include "devtools/schedule_expect.h"

#include <stdexcept>
#include <utility>

#include "foundation/json_scanners.h"

namespace zarncli {
namespace {

// Members that the case runner's own checkers read; their inner keys must never be taken for
// the top-level keys read here.
const std::vector<std::string> kScheduleExpectRunnerMembers = {
    "checks", "candidates", "clocks", "armCycleLimits", "rejectedReasonCodesPresent", "previews", "owners", "products",
};

// Leaves the optional untouched when the key is absent. The local value is needed because the
// scanner fills a plain integer, and copying it regardless would turn "not stated" into an
// expected 0.
void oReadScheduleExpectInt(std::string_view text, std::string_view key, std::optional<std::int32_t>& out) {
    std::int32_t value = 0;
    if (qJsonInt(text, key, value)) out = value;
}

// A whole number of up to 64 bits: a fraction or exponent is refused as for 32 bits, and a value
// outside the range is the conversion's own error.
void oReadScheduleExpectInt64(std::string_view text, std::string_view key, std::optional<std::int64_t>& out) {
    // An absent key has to leave before the token is taken, as there would be no number at that
    // offset.
    const std::uint64_t offset = gJsonValueOffset(text, key);
    if (offset == kJsonNpos) return;
    // Judges the spelling, not the value: 1000 passes, while 1e3 and 2.0 are refused although both
    // are whole.
    if (gJsonNumberToken(text, offset).find_first_of(".eE") != std::string::npos) {
        throw std::runtime_error(std::string(key) + " must be a whole number");
    }
    std::int64_t value = 0;
    if (qJsonInt64(text, key, value)) out = value;
}

// Three outcomes are kept apart: unset when the key is absent, and true or false when it is
// stated. A stated false is an expectation to be met, not a missing one.
void oReadScheduleExpectBool(std::string_view text, std::string_view key, std::optional<bool>& out) {
    bool value = false;
    if (qJsonBool(text, key, value)) out = value;
}

void oReadScheduleExpectText(std::string_view text, std::string_view key, std::optional<std::wstring>& out) {
    std::wstring value;
    if (qJsonString(text, key, value)) out = std::move(value);
}

// Without a "rejected" object nothing changes and qRejected keeps its default. With one, all five
// members are required, because together they name a single stored load and the reason it was
// refused; a partial description throws instead of matching loosely.
void oReadScheduleExpectRejected(std::string_view text, TqCliScheduleExpect& expect) {
    const std::string rejectedText = gJsonScopeText(text, "rejected", '{', '}', false);
    if (rejectedText.empty()) return;
    expect.qRejected = true;
    TzStoredPlanRejection& rejected = expect.rejected;
    // Every key is read before a missing one is named, so a malformed value reports itself.
    const bool qDate = qJsonString(rejectedText, "date", rejected.date);
    const bool qMachine = qJsonString(rejectedText, "machineId", rejected.machineId);
    const bool qArm = qJsonString(rejectedText, "armId", rejected.armId);
    const bool qCycle = qJsonInt(rejectedText, "cycleIndex", rejected.cycleIndex);
    const bool qReason = qJsonString(rejectedText, "reasonCode", rejected.reasonCode);
    // The five answers are held in variables since joining the calls with && would stop at the
    // first missing key and leave the later ones unread.
    if (!(qDate && qMachine && qArm && qCycle && qReason)) throw std::runtime_error("expect.rejected must name the stored load and reasonCode");
}

}  // namespace

TqCliScheduleExpect gScheduleExpectFromJsonText(std::string_view expectText) {
    TqCliScheduleExpect expect;
    // Comes before any lookup, so that a key such as "ok" inside "checks" or "candidates" cannot
    // be read as the case's own expectation.
    const std::string text = gJsonWithoutRootMembers(expectText, kScheduleExpectRunnerMembers);
    // An empty text returns the defaults with qExpectPresent unset, which tells a case without
    // expectations from one whose expectations are merely few.
    if (text.empty()) return expect;
    oReadScheduleExpectRejected(text, expect);
    expect.qExpectPresent = true;

    oReadScheduleExpectInt64(text, "machineTopologyCount", expect.machineTopologyCount);
    oReadScheduleExpectText(text, "resultCode", expect.resultCode);
    oReadScheduleExpectBool(text, "ok", expect.ok);
    // Pairs a JSON key with the address of the field it fills, and the loop below writes through
    // that address. The addresses point into the local record, so the table must not leave this
    // function. A new 64-bit expectation needs a row here or in the second table; without one its
    // key would be ignored silently.
    const std::pair<std::string_view, std::optional<std::int64_t>*> demandAndCounts[] = {
        {"scheduledDemandQty", &expect.scheduledDemandQty},
        {"remainingDemandQty", &expect.remainingDemandQty},
        {"lateRequiredDemandQty", &expect.lateRequiredDemandQty},
        {"lateDeferrableDemandQty", &expect.lateDeferrableDemandQty},
        {"jobExceptionCount", &expect.jobExceptionCount},
        {"factoryScheduleCandCount", &expect.factoryScheduleCandCount},
        {"debugMachineDayCandCount", &expect.debugMachineDayCandCount},
        {"beamTraceCount", &expect.beamTraceCount},
        {"beamTraceOmittedCount", &expect.beamTraceOmittedCount},
        {"debugMachineDayCandOmittedCount", &expect.debugMachineDayCandOmittedCount},
        {"usedCycleSlotCount", &expect.usedCycleSlotCount},
        {"firstCandMachineScheduleCount", &expect.firstCandMachineScheduleCount},
        {"firstCandArmScheduleCount", &expect.firstCandArmScheduleCount},
        {"firstCandRoomStretchCount", &expect.firstCandRoomStretchCount},
        {"firstCandRoomGreenStretchCount", &expect.firstCandRoomGreenStretchCount},
        {"firstCandJobRoomStretchCount", &expect.firstCandJobRoomStretchCount},
        {"firstCandJobRoomGreenStretchCount", &expect.firstCandJobRoomGreenStretchCount},
    };
    // The fields are reached by pointer, so the const on the table's entries does not stop the
    // optionals from being filled. With "jobExceptionCount": 0 in the text that field holds 0, and
    // a count the text does not mention stays unset.
    for (const auto& [key, field] : demandAndCounts) oReadScheduleExpectInt64(text, key, *field);
    oReadScheduleExpectBool(text, "firstCandJobUnscheduleOk", expect.firstCandJobUnscheduleOk);
    const std::pair<std::string_view, std::optional<std::int64_t>*> probesAndSlots[] = {
        {"firstCandAssignmentMoveTargetUsedCycleCount", &expect.firstCandAssignmentMoveTargetUsedCycleCount},
        {"firstCandAssignmentMoveSourceArmLoadCount", &expect.firstCandAssignmentMoveSourceArmLoadCount},
        {"firstCandAssignmentMoveScoreArmLoadCount", &expect.firstCandAssignmentMoveScoreArmLoadCount},
        {"firstCandAssignmentSameArmMoveTargetUsedCycleCount",
         &expect.firstCandAssignmentSameArmMoveTargetUsedCycleCount},
        {"firstCandAssignmentSameArmMoveSourceArmLoadCount", &expect.firstCandAssignmentSameArmMoveSourceArmLoadCount},
        {"firstCandAssignmentMoldQty", &expect.firstCandAssignmentMoldQty},
        {"firstCandAssignmentServiceCount", &expect.firstCandAssignmentServiceCount},
        {"firstCandAssignmentFirstServiceQty", &expect.firstCandAssignmentFirstServiceQty},
        {"availableArmSlotCount", &expect.availableArmSlotCount},
        {"usedArmSlotCount", &expect.usedArmSlotCount},
        {"emptyArmSlotCount", &expect.emptyArmSlotCount},
        {"openedArmDayCount", &expect.openedArmDayCount},
        {"armRunSegmentCount", &expect.armRunSegmentCount},
        {"stableArmDayCount", &expect.stableArmDayCount},
        {"fragmentedArmRunCount", &expect.fragmentedArmRunCount},
        {"carryOutArmDayCount", &expect.carryOutArmDayCount},
        {"armSlotUtilizationPct", &expect.armSlotUtilizationPct},
    };
    // Same reading as for the first table, including the refusal of fractions: a utilization of
    // 87.5 throws, while 87 is taken.
    for (const auto& [key, field] : probesAndSlots) oReadScheduleExpectInt64(text, key, *field);

    expect.firstCandAssignmentServiceQtys = gJsonArrayInts(text, "firstCandAssignmentServiceQtys");
    // These fields are plain vectors without an unset state, so they cannot by themselves tell a
    // list that was left out from one stated as empty.
    const std::pair<std::string_view, std::vector<std::wstring>*> lists[] = {
        {"firstCandMachineIds", &expect.firstCandMachineIds},
        {"factoryScheduleCandTradeoffLabels", &expect.factoryScheduleCandTradeoffLabels},
        {"firstAcceptedProductIds", &expect.firstAcceptedProductIds},
        {"firstAcceptedMoldIds", &expect.firstAcceptedMoldIds},
        {"acceptedReasonCodes", &expect.acceptedReasonCodes},
        {"jobExceptionReasonCodes", &expect.jobExceptionReasonCodes},
        {"diagnosticCodes", &expect.diagnosticCodes},
    };
    for (const auto& [key, field] : lists) *field = gJsonArrayStrings(text, key);
    expect.resolvedMoldCycle = gResolvedMoldCycleExpectFromJson(text);
    return expect;
}

// Returns a record with qPresent unset when the text has no "resolvedMoldCycle" object. Otherwise
// the three ids fall back to empty strings when absent, and the six phases are looked up in the
// object's own text, not in the whole expectation.
TqCliResolvedMoldCycleExpect gResolvedMoldCycleExpectFromJson(std::string_view text) {
    TqCliResolvedMoldCycleExpect expect;
    const std::string cycleText = gJsonScopeText(text, "resolvedMoldCycle", '{', '}', false);
    if (cycleText.empty()) return expect;
    expect.qPresent = true;
    expect.moldId = gOptionalJsonString(cycleText, "moldId", std::wstring());
    expect.machineId = gOptionalJsonString(cycleText, "machineId", std::wstring());
    expect.date = gOptionalJsonString(cycleText, "date", std::wstring());
    expect.chargeAndClose = gDurationWindowExpectFromJson(cycleText, "chargeAndClose");
    expect.heating = gDurationWindowExpectFromJson(cycleText, "heating");
    expect.cooling = gDurationWindowExpectFromJson(cycleText, "cooling");
    expect.demolding = gDurationWindowExpectFromJson(cycleText, "demolding");
    expect.mounting = gDurationWindowExpectFromJson(cycleText, "mounting");
    expect.unmounting = gDurationWindowExpectFromJson(cycleText, "unmounting");
    return expect;
}

// Serves all six phases, which use the same inner keys, so the text is narrowed to one phase
// before those keys are read. With "heating" at 12 target minutes and "cooling" at 9, each window
// gets its own number.
TqCliDurationWindowExpect gDurationWindowExpectFromJson(std::string_view text, std::string_view phaseKey) {
    TqCliDurationWindowExpect expect;
    const std::string windowText = gJsonScopeText(text, phaseKey, '{', '}', false);
    if (windowText.empty()) return expect;
    expect.qPresent = true;
    // The four members are independent: a window that states just "targetMinutes": 12 holds 12
    // there and leaves the basis and both limits unset. The limits are not compared with the
    // target or with each other here.
    oReadScheduleExpectInt(windowText, "targetMinutes", expect.targetMinutes);
    oReadScheduleExpectText(windowText, "basis", expect.basis);
    oReadScheduleExpectInt(windowText, "minimumMinutes", expect.minimumMinutes);
    oReadScheduleExpectInt(windowText, "maximumMinutes", expect.maximumMinutes);
    return expect;
}

}  // namespace zarncli
