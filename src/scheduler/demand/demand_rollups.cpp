/*
 * Derives demand figures from the per-product quantities, in three independent passes.
 * oQuantityScore sums account figures into the score, oSummarizeDemand sums them into the result
 * summary and counts the machine days in use, and oRefreshLoadServices rewrites which owners each
 * arm load serves. The last one matches loads to planned starts by place, through oVisitStartsAt.
 * All three only read the quantities, so these must be up to date before a call.
 */
#include "scheduler/demand/demand_rollups.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Scores are compared as 32-bit figures; the sums wrap like the score value does, done
// unsigned so that the wrap is defined.
struct TzWrappingSum {
    std::uint32_t value = 0;

    // The cast keeps the low 32 bits, so negative addends subtract as expected. Adding 1 to
    // 2147483647 reads back as -2147483648.
    void oAdd(std::int64_t addend) { value += static_cast<std::uint32_t>(addend); }
    std::int32_t gValue() const { return static_cast<std::int32_t>(value); }
};

// Where a start runs: date, machine, arm, cycle and mold, compared in that order.
struct TzStartPlace {
    // The strings are borrowed, so a place must not outlive the start, day or load it was made
    // from.
    const std::wstring* date;
    const std::wstring* machineId;
    const std::wstring* armId;
    std::int32_t cycleIndex;
    const std::wstring* moldId;
};

TzStartPlace gStartPlace(const TzPlannedStart& start) {
    return {&start.date, &start.machineId, &start.armId, start.cycleIndex, &start.moldId};
}

// Returns a negative, zero or positive result like a string compare. The sort, the binary search
// and the plain walk all use it, which is what makes them agree on which starts share a place.
int gComparePlaces(const TzStartPlace& a, const TzStartPlace& b) {
    if (const int c = a.date->compare(*b.date)) return c;
    if (const int c = a.machineId->compare(*b.machineId)) return c;
    if (const int c = a.armId->compare(*b.armId)) return c;
    if (a.cycleIndex != b.cycleIndex) return a.cycleIndex < b.cycleIndex ? -1 : 1;
    return a.moldId->compare(*b.moldId);
}

// A product's starts in place order, equal places keeping the order of the product's list, made
// on the first question of a product with many starts: a candidate of thousands of loads of
// one product would otherwise walk every start of it for each load.
using TzStartsByPlace = std::unordered_map<const TzProductQuantity*, std::vector<std::uint32_t>>;
// A product with up to 32 starts is scanned on each question; from 33 on it gets a sorted index.
constexpr std::size_t kStartsWalkedWhole = 32;

// Calls visit with each start of the product at the place, in the order of the product's list.
template <class Visit>
void oVisitStartsAt(TzStartsByPlace& byPlace, const TzProductQuantity& entry, const TzStartPlace& place,
                    Visit&& visit) {
    const TzPlannedStartList& starts = entry.starts;
    if (starts.size() <= kStartsWalkedWhole) {
        for (const TzPlannedStart& start : starts)
            if (gComparePlaces(gStartPlace(start), place) == 0) visit(start);
        return;
    }
    // The index is keyed by the entry's address and built once, so the product's starts must not
    // change while the map is in use. The list itself is not reordered; only positions into it are
    // sorted.
    auto [found, made] = byPlace.try_emplace(&entry);
    std::vector<std::uint32_t>& order = found->second;
    if (made) {
        order.resize(starts.size());
        for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<std::uint32_t>(k);
        // Stability keeps starts of one place in list order, so the indexed path visits them in
        // the same order as the plain walk.
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) {
            return gComparePlaces(gStartPlace(starts[x]), gStartPlace(starts[y])) < 0;
        });
    }
    // Finds the first start not before the place; the loop below then runs through the equal ones.
    // If no start matches, it ends at once and nothing is visited.
    auto at = std::lower_bound(order.begin(), order.end(), place, [&](std::uint32_t k, const TzStartPlace& p) {
        return gComparePlaces(gStartPlace(starts[k]), p) < 0;
    });
    for (; at != order.end() && gComparePlaces(gStartPlace(starts[*at]), place) == 0; ++at) visit(starts[*at]);
}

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
    // Adding the wrapped value gives the same low 32 bits as adding every deferrable figure again,
    // so the total equals required plus deferrable under the same wrap.
    total.oAdd(deferrable.gValue());
    score.totalDemandCoveredGoodQty = total.gValue();
    score.requiredDemandCoveredGoodQty = required.gValue();
    score.deferrableDemandCoveredGoodQty = deferrable.gValue();
    score.lateRequiredDemandGoodQty = lateRequired.gValue();
    score.lateDeferrableDemandGoodQty = lateDeferrable.gValue();
    score.unmetRequiredDemandGoodQty = unmetRequired.gValue();
    score.deferredDemandGoodQty = deferred.gValue();
}

// Rebuilds the services of every arm load from the allocations of the planned starts; what a load
// held before is dropped. The place index lives for this call only, so later changes to the starts
// cannot leave it stale.
void oRefreshLoadServices(TzFactoryScheduleCand& candidate) {
    TzStartsByPlace byPlace;
    for (TzMachineDay& day : candidate.machineDays) {
        for (TzCycleSlot& slot : day.cycleSlots) {
            for (TzArmLoad& load : slot.armLoads) {
                load.services.clear();
                for (const TzProductStarts& productStarts : load.products) {
                    // A load that names a product absent from the candidate's quantities throws
                    // here, after the services of earlier loads were already rewritten.
                    const TzProductQuantity& entry = *candidate.products.at(productStarts.productId);
                    // The place joins the day's date and machine, the load's arm, the slot's cycle
                    // and the mold of this product entry. A start must match all five to count for
                    // the load.
                    const TzStartPlace place{&day.date, &day.machineId, &load.armId, slot.cycleIndex, &productStarts.moldId};
                    oVisitStartsAt(byPlace, entry, place, [&](const TzPlannedStart& start) {
                        // One start may serve several accounts and gives one service for each
                        // allocation; a start without allocations adds none.
                        for (const TzStartAllocation& allocation : start.allocations) {
                            load.services.push_back({entry.accounts.at(allocation.accountIndex).ownerId,
                                                     productStarts.productId, start.moldId, allocation.goodQty});
                        }
                    });
                }
            }
        }
    }
}

void oSummarizeDemand(TzResultSummary& summary, const TzProductQuantityMap& quantities,
                      const std::vector<TzMachineDay>& machineDays) {
    // The sums below add onto the summary's own fields, so they are zeroed first and a reused
    // summary does not count twice.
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
            // Counts the shortfall only for accounts with a minimum to make, so it is a part of
            // the wanted shortfall. Shortfalls of 5 without a minimum and 3 with one give 8 wanted
            // short and 3 below target.
            if (account.minToMakeGoodQty > 0) summary.belowTargetGoodQty += account.wantedShortGoodQty;
        }
    }
    // A day counts once, however many of its loads carry molds. Days whose slots or loads exist
    // but hold no mold are not counted.
    summary.openedMachineDayCount =
        static_cast<std::int32_t>(std::count_if(machineDays.begin(), machineDays.end(), [](const TzMachineDay& day) {
            return std::any_of(day.cycleSlots.begin(), day.cycleSlots.end(), [](const TzCycleSlot& slot) {
                return std::any_of(slot.armLoads.begin(), slot.armLoads.end(),
                                   [](const TzArmLoad& load) { return !load.moldQtys.empty(); });
            });
        }));
}
