/*
 * Works out a score's derived fields from its counted ones, in place. The full refresh runs the
 * arm slot refresh first, which can also be called alone, then sets the layout confidence, the
 * weighted value and the total cover. Derived fields are read only after the same call has set
 * them, so repeating a refresh changes nothing.
 */
#include "scheduler/demand/schedule_score.h"

namespace {

// The score is defined on 32-bit integers that wrap; the sums are formed unsigned so that an
// overflow wraps by definition instead of being undefined.
std::uint32_t gWrapped(std::int32_t value) { return static_cast<std::uint32_t>(value); }

std::int32_t gSigned(std::uint32_t value) { return static_cast<std::int32_t>(value); }

std::int32_t gWrappedSum(std::int32_t a, std::int32_t b) { return gSigned(gWrapped(a) + gWrapped(b)); }

}  // namespace

void oRefreshArmSlotUtilizationPct(TzScore& score) {
    score.usedArmSlotCount = gSigned(gWrapped(score.availableArmSlotCount) - gWrapped(score.emptyArmSlotCount));
    if (score.availableArmSlotCount < 1) {
        score.armSlotUtilizationPct = 0;
        return;
    }
    // Adding half the divisor before dividing rounds halves up: 5 used of 8 gives (500 + 4) / 8 =
    // 63.
    const std::int64_t numerator =
        std::int64_t{score.usedArmSlotCount} * 100 + std::int64_t{score.availableArmSlotCount} / 2;
    score.armSlotUtilizationPct = gSigned(static_cast<std::uint32_t>(numerator / score.availableArmSlotCount));
}

void oRefreshScoreValueFromFields(TzScore& score) {
    oRefreshArmSlotUtilizationPct(score);

    // Unlike the utilisation, this percentage is cut off, not rounded: 2 layout-backed of 3
    // candidates give 66.
    const std::int64_t candidates =
        std::int64_t{score.abstractCandidateCount} + std::int64_t{score.layoutBackedCandidateCount};
    score.layoutFeasibilityConfidencePct =
        candidates < 1
            ? 0
            : gSigned(static_cast<std::uint32_t>(std::int64_t{score.layoutBackedCandidateCount} * 100 / candidates));

    // Three required pieces covered with one changeover give 3000 - 250 = 2750.
    const std::uint32_t value =
        1000u * gWrapped(score.requiredDemandCoveredGoodQty) + 300u * gWrapped(score.deferrableDemandCoveredGoodQty) +
        120u * gWrapped(score.setupPersistenceCount) - 700u * gWrapped(score.lateRequiredDemandGoodQty) -
        50u * gWrapped(score.lateDeferrableDemandGoodQty) - 250u * gWrapped(score.moldChangeoverCount) -
        1500u * gWrapped(score.unmetRequiredDemandGoodQty) - 100u * gWrapped(score.deferredDemandGoodQty);
    score.scoreValue = gSigned(value);
    score.totalDemandCoveredGoodQty =
        gWrappedSum(score.requiredDemandCoveredGoodQty, score.deferrableDemandCoveredGoodQty);
}
