#pragma once
// The one measure by which schedules are compared: the counts gathered by the solve core, the
// edit views and the quantity score, and the derived fields (percentages, total cover and the
// weighted score value) that are worked out from them before a score is compared or written.
#include <cstdint>

struct TzScore {
    std::int32_t scoreValue = 0;
    std::int32_t totalDemandCoveredGoodQty = 0;
    std::int32_t requiredDemandCoveredGoodQty = 0;
    std::int32_t deferrableDemandCoveredGoodQty = 0;
    std::int32_t lateRequiredDemandGoodQty = 0;
    std::int32_t lateDeferrableDemandGoodQty = 0;
    std::int32_t unmetRequiredDemandGoodQty = 0;
    std::int32_t deferredDemandGoodQty = 0;
    std::int32_t cycleSlotCount = 0;
    std::int32_t usedCycleSlotCount = 0;
    std::int32_t armLoadCount = 0;
    std::int32_t availableArmSlotCount = 0;
    std::int32_t usedArmSlotCount = 0;
    std::int32_t emptyArmSlotCount = 0;
    std::int32_t openedArmDayCount = 0;
    std::int32_t armRunSegmentCount = 0;
    std::int32_t stableArmDayCount = 0;
    std::int32_t fragmentedArmRunCount = 0;
    std::int32_t carryOutArmDayCount = 0;
    std::int32_t armSlotUtilizationPct = 0;
    std::int32_t moldChangeoverCount = 0;
    std::int32_t setupPersistenceCount = 0;
    std::int32_t abstractCandidateCount = 0;
    std::int32_t layoutBackedCandidateCount = 0;
    std::int32_t rejectedCandidateCount = 0;
    std::int32_t layoutFeasibilityConfidencePct = 0;
    std::int64_t overHeatingMinutes = 0;
    std::int64_t idleOvenMinutes = 0;
    // A fresh score claims its oven totals: zero minutes is a worked-out value until a timing
    // step says it could not work one out.
    bool qOverHeatingKnown = true;
    bool qIdleOvenKnown = true;

    bool operator==(const TzScore&) const = default;
};

// Sets the used arm slots and their utilisation percent (nearest percent, halves up).
void oRefreshArmSlotUtilizationPct(TzScore& score);

// Sets every derived field, the score value included; call after changing any counted field.
void oRefreshScoreValueFromFields(TzScore& score);
