#include "scheduler/demand/demand_rollups.h"

#include <algorithm>
#include <cstdint>

namespace {

// Scores are compared as 32-bit figures; the sums wrap like the score value does, done
// unsigned so that the wrap is defined.
struct TzWrappingSum {
    std::uint32_t value = 0;

    void oAdd(std::int64_t addend) { value += static_cast<std::uint32_t>(addend); }
    std::int32_t gValue() const { return static_cast<std::int32_t>(value); }
};

}  // namespace

void oQuantityScore(TzScore& score, const TzProductQuantityMap& quantities) {
    TzWrappingSum required, deferrable, lateRequired, lateDeferrable, unmetRequired, deferred;
    for (const auto& [productId, entry] : quantities) {
        if (!entry) continue;  // a product without quantity state covers nothing
        for (const TzJobAccount& account : entry->accounts) {
            required.oAdd(account.plannedRequiredGoodQty);
            deferrable.oAdd(account.plannedWantedGoodQty);
            lateRequired.oAdd(account.lateRequiredGoodQty);
            lateDeferrable.oAdd(account.lateWantedGoodQty);
            unmetRequired.oAdd(account.unmetRequiredGoodQty);
            deferred.oAdd(account.wantedShortGoodQty);
        }
    }
    TzWrappingSum total = required;
    total.oAdd(deferrable.gValue());
    score.totalDemandCoveredGoodQty = total.gValue();
    score.requiredDemandCoveredGoodQty = required.gValue();
    score.deferrableDemandCoveredGoodQty = deferrable.gValue();
    score.lateRequiredDemandGoodQty = lateRequired.gValue();
    score.lateDeferrableDemandGoodQty = lateDeferrable.gValue();
    score.unmetRequiredDemandGoodQty = unmetRequired.gValue();
    score.deferredDemandGoodQty = deferred.gValue();
}

void oRefreshLoadServices(TzFactoryScheduleCand& candidate) {
    for (TzMachineDay& day : candidate.machineDays) {
        for (TzCycleSlot& slot : day.cycleSlots) {
            for (TzArmLoad& load : slot.armLoads) {
                load.services.clear();
                for (const TzProductStarts& productStarts : load.products) {
                    const TzProductQuantity& entry = *candidate.products.at(productStarts.productId);
                    for (const TzPlannedStart& start : entry.starts) {
                        if (start.date != day.date || start.machineId != day.machineId || start.armId != load.armId ||
                            start.cycleIndex != slot.cycleIndex || start.moldId != productStarts.moldId)
                            continue;
                        for (const TzStartAllocation& allocation : start.allocations) {
                            load.services.push_back({entry.accounts.at(allocation.accountIndex).ownerId,
                                                     productStarts.productId, start.moldId, allocation.goodQty});
                        }
                    }
                }
            }
        }
    }
}

void oSummarizeDemand(TzResultSummary& summary, const TzProductQuantityMap& quantities,
                      const std::vector<TzMachineDay>& machineDays) {
    summary.targetToMakeGoodQty = summary.plannedGoodQty = summary.notPlacedGoodQty = 0;
    summary.surplusGoodQty = summary.plannedStartsQty = summary.fromStockGoodQty = 0;
    summary.unmetRequiredGoodQty = summary.lateRequiredGoodQty = summary.lateRequiredPieceDays = 0;
    summary.wantedShortGoodQty = summary.belowTargetGoodQty = 0;
    for (const auto& [productId, entry] : quantities) {
        summary.plannedGoodQty += entry->plannedGoodQty;
        summary.surplusGoodQty += entry->surplusGoodQty;
        summary.plannedStartsQty += entry->plannedStartsQty;
        for (const TzJobAccount& account : entry->accounts) {
            summary.targetToMakeGoodQty += account.targetToMakeGoodQty;
            summary.notPlacedGoodQty += account.notPlacedGoodQty;
            summary.fromStockGoodQty += account.fromStockGoodQty;
            summary.unmetRequiredGoodQty += account.unmetRequiredGoodQty;
            summary.lateRequiredGoodQty += account.lateRequiredGoodQty;
            summary.lateRequiredPieceDays += account.lateRequiredPieceDays;
            summary.wantedShortGoodQty += account.wantedShortGoodQty;
            if (account.minToMakeGoodQty > 0) summary.belowTargetGoodQty += account.wantedShortGoodQty;
        }
    }
    summary.openedMachineDayCount =
        static_cast<std::int32_t>(std::count_if(machineDays.begin(), machineDays.end(), [](const TzMachineDay& day) {
            return std::any_of(day.cycleSlots.begin(), day.cycleSlots.end(), [](const TzCycleSlot& slot) {
                return std::any_of(slot.armLoads.begin(), slot.armLoads.end(),
                                   [](const TzArmLoad& load) { return !load.moldQtys.empty(); });
            });
        }));
}
