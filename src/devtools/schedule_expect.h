#pragma once
// The "expect" object of a schedule case file: what running the case must give. Each value is
// stated or not (an empty optional, an empty list); the case runner compares only what is
// stated. The block expectations ("rooms", "loadProducts", ...) and the members the runner's
// own checkers read ("checks", "candidates", ...) are not read here. Keys are found by the
// raw-text scanners: the first quoted occurrence followed by a colon, at any depth. Failures
// throw std::runtime_error whose text is the message.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scheduler/solve/schedule_records.h"

namespace zarncli {

// One phase duration window as a case states it.
struct TqCliDurationWindowExpect {
    bool qPresent = false;
    std::optional<std::int32_t> targetMinutes;
    std::optional<std::int32_t> minimumMinutes;
    std::optional<std::int32_t> maximumMinutes;
    std::optional<std::wstring> basis;  // a basis word: "measured", "standard", ...

    bool operator==(const TqCliDurationWindowExpect&) const = default;
};

// The resolved cycle recipe of a mold on a machine; preCooling has no expectation.
struct TqCliResolvedMoldCycleExpect {
    bool qPresent = false;
    std::wstring date;  // empty: the machine's first configured date
    std::wstring moldId;
    std::wstring machineId;
    TqCliDurationWindowExpect chargeAndClose;
    TqCliDurationWindowExpect heating;
    TqCliDurationWindowExpect cooling;
    TqCliDurationWindowExpect demolding;
    TqCliDurationWindowExpect mounting;
    TqCliDurationWindowExpect unmounting;

    bool operator==(const TqCliResolvedMoldCycleExpect&) const = default;
};

// The scalar whole-number keys hold 64 bits: some of the answer's figures they state are 64-bit
// totals.
struct TqCliScheduleExpect {
    // The stored load that reopening the stored plan must reject, with the reason code; only
    // date, machineId, armId, cycleIndex and reasonCode are filled.
    bool qRejected = false;
    TzStoredPlanRejection rejected;
    // The case has an "expect" object at all.
    bool qExpectPresent = false;

    std::optional<std::int64_t> machineTopologyCount;
    std::optional<std::wstring> resultCode;
    std::optional<bool> ok;
    std::optional<std::int64_t> scheduledDemandQty;
    std::optional<std::int64_t> remainingDemandQty;
    std::optional<std::int64_t> lateRequiredDemandQty;
    std::optional<std::int64_t> lateDeferrableDemandQty;
    std::optional<std::int64_t> jobExceptionCount;
    std::optional<std::int64_t> factoryScheduleCandCount;
    std::optional<std::int64_t> debugMachineDayCandCount;
    std::optional<std::int64_t> beamTraceCount;
    std::optional<std::int64_t> beamTraceOmittedCount;
    std::optional<std::int64_t> debugMachineDayCandOmittedCount;
    std::optional<std::int64_t> usedCycleSlotCount;
    std::optional<std::int64_t> firstCandMachineScheduleCount;
    std::optional<std::int64_t> firstCandArmScheduleCount;
    std::optional<std::int64_t> firstCandRoomStretchCount;
    std::optional<std::int64_t> firstCandRoomGreenStretchCount;
    std::optional<std::int64_t> firstCandJobRoomStretchCount;
    std::optional<std::int64_t> firstCandJobRoomGreenStretchCount;
    std::optional<bool> firstCandJobUnscheduleOk;
    // -1 states that the probe finds no move.
    std::optional<std::int64_t> firstCandAssignmentMoveTargetUsedCycleCount;
    std::optional<std::int64_t> firstCandAssignmentMoveSourceArmLoadCount;
    std::optional<std::int64_t> firstCandAssignmentMoveScoreArmLoadCount;
    std::optional<std::int64_t> firstCandAssignmentSameArmMoveTargetUsedCycleCount;
    std::optional<std::int64_t> firstCandAssignmentSameArmMoveSourceArmLoadCount;
    std::optional<std::int64_t> firstCandAssignmentMoldQty;
    std::optional<std::int64_t> firstCandAssignmentServiceCount;
    std::optional<std::int64_t> firstCandAssignmentFirstServiceQty;
    std::vector<std::int32_t> firstCandAssignmentServiceQtys;
    std::optional<std::int64_t> availableArmSlotCount;
    std::optional<std::int64_t> usedArmSlotCount;
    std::optional<std::int64_t> emptyArmSlotCount;
    std::optional<std::int64_t> openedArmDayCount;
    std::optional<std::int64_t> armRunSegmentCount;
    std::optional<std::int64_t> stableArmDayCount;
    std::optional<std::int64_t> fragmentedArmRunCount;
    std::optional<std::int64_t> carryOutArmDayCount;
    std::optional<std::int64_t> armSlotUtilizationPct;
    // Whole lists, position by position ...
    std::vector<std::wstring> firstCandMachineIds;
    std::vector<std::wstring> factoryScheduleCandTradeoffLabels;
    std::vector<std::wstring> firstAcceptedProductIds;
    std::vector<std::wstring> firstAcceptedMoldIds;
    // ... and codes that must occur among others, in any order.
    std::vector<std::wstring> acceptedReasonCodes;
    std::vector<std::wstring> jobExceptionReasonCodes;
    std::vector<std::wstring> diagnosticCodes;
    TqCliResolvedMoldCycleExpect resolvedMoldCycle;

    bool operator==(const TqCliScheduleExpect&) const = default;
};

// The expectation text of a case (the "expect" object without its blocks), or empty for none.
TqCliScheduleExpect gScheduleExpectFromJsonText(std::string_view expectText);

// The "resolvedMoldCycle" object found in the text; nothing stated when there is none.
TqCliResolvedMoldCycleExpect gResolvedMoldCycleExpectFromJson(std::string_view text);

// The duration window object under `phaseKey` in the text; nothing stated when there is none.
TqCliDurationWindowExpect gDurationWindowExpectFromJson(std::string_view text, std::string_view phaseKey);

}  // namespace zarncli
