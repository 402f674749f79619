/*
 * Splits the parts a mold makes in one cycle into starts per product. Both gCycleProducts
 * overloads run through gSharedCycleProducts and differ only in how they find a mold's products;
 * gMoldCycleDemand prepares the same data for callers that then call oAppendMoldCycleProducts with
 * several copy counts. On either path gOpenDemand orders the obligations and oShareCycle hands out
 * the capacity. The quantities are only read and nothing is booked, so each mold entry is shared
 * against the same figures.
 */
#include "scheduler/demand/cycle_products.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <tuple>

#include "scheduler/demand/quantity_state.h"
#include "scheduler/demand/yield_arithmetic.h"
#include "scheduler/problem/problem.h"

namespace {

using TzCycleCandidate = TzMoldCycleDemand::TzCandidate;
using TzOpenDemand = TzMoldCycleDemand::TzOpen;

// Collects the obligations that still lack good parts and whose account this machine may serve,
// across all candidates, then sorts them into the order in which oShareCycle serves them.
std::vector<TzOpenDemand> gOpenDemand(const TzProblem& problem, const std::vector<TzCycleCandidate>& candidates,
                                      const std::wstring& machineId) {
    std::vector<TzOpenDemand> open;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const TzProductQuantity& entry = *candidates[i].entry;
        for (const TzObligation& obligation : entry.obligations) {
            if (obligation.remainingGoodQty <= 0) continue;
            if (!qMachineMayServe(problem, entry.accounts.at(obligation.accountIndex), machineId)) continue;
            // The candidate is kept as an index because the candidate vector is later moved or
            // copied, and the index holds for the copy too. The obligation pointer leads into the
            // quantity entry, which must stay unchanged meanwhile.
            open.push_back({i, &obligation});
        }
    }
    const auto key = [&candidates](const TzOpenDemand& demand) {
        const TzObligation& obligation = *demand.obligation;
        const TzProductQuantity& entry = *candidates[demand.candidate].entry;
        // Order is kind, due date, higher priority, then owner id. Negating puts priority 5 (-5)
        // ahead of 2 (-2), and doing it in 64 bits keeps the lowest 32-bit value from overflowing.
        // std::cref lets the tuple refer to the date and owner id instead of copying them at every
        // comparison.
        return std::make_tuple(obligation.kind, std::cref(obligation.dueDate), -std::int64_t{obligation.priority},
                               std::cref(entry.accounts.at(obligation.accountIndex).ownerId));
    };
    // Equal keys keep candidate order and then obligation order, so the same input gives the same
    // split.
    std::stable_sort(open.begin(), open.end(),
                     [&key](const TzOpenDemand& a, const TzOpenDemand& b) { return key(a) < key(b); });
    return open;
}

// Hands out exactly `capacity` starts in three passes: open demand, room up to each maximum, then
// the first candidate. The candidates must not be empty and must arrive with zero startsGiven and
// openGoodQty. With capacity 10, one start per good part and nothing planned, obligations of 4 and
// 8 get 4 and 6, and the later passes find nothing left.
void oShareCycle(const std::vector<TzOpenDemand>& open, std::vector<TzCycleCandidate>& candidates,
                 std::int64_t capacity) {
    for (const TzOpenDemand& demand : open) {
        TzCycleCandidate& candidate = candidates[demand.candidate];
        const TzProductQuantity& entry = *candidate.entry;
        candidate.openGoodQty += demand.obligation->remainingGoodQty;
        // The need is worked out from the product's running total, not from this obligation alone,
        // so planned starts and those given above are not asked for twice. At one start per good
        // part, obligations of 4 and 3 for one product need 4, then 7 - 4 = 3.
        const std::int64_t need =
            gPositive(gStartsToReachGood(entry.plannedGoodQty + candidate.openGoodQty, entry.goodPercentTenths) -
                      entry.plannedStartsQty - candidate.startsGiven);
        candidate.startsGiven += std::min(need, capacity);
        // The obligation has taken all that was left. A capacity of 0 also ends here at the first
        // obligation, with nothing given.
        if (need >= capacity) {
            capacity = 0;
            break;
        }
        capacity -= need;
    }
    for (TzCycleCandidate& candidate : candidates) {
        const TzProductQuantity& entry = *candidate.entry;
        // The starts just given to open demand count against the maximum too. With a maximum of
        // 20, 12 planned and 5 given, 3 more fit.
        const std::int64_t headroom = gPositive(entry.maxStartsQty - entry.plannedStartsQty - candidate.startsGiven);
        const std::int64_t given = std::min(capacity, headroom);
        candidate.startsGiven += given;
        capacity -= given;
    }
    // This remainder may lift the first product above its maximum. With capacity 10, 3 taken by
    // demand and 4 by headroom, it gets the last 3.
    if (capacity > 0) candidates.front().startsGiven += capacity;
}

}  // namespace

namespace {

// Shares the cycle of each mold entry among the products `productsOf` lists for its mold.
template <typename ProductsOf>
std::vector<TzProductStarts> gSharedCycleProducts(const TzProblem& problem, const TzProductQuantityMap& quantities,
                                                  const std::wstring& machineId,
                                                  const std::vector<TzMoldQty>& moldQtys, ProductsOf productsOf) {
    std::vector<TzProductStarts> productStarts;
    for (const TzMoldQty& moldQty : moldQtys) {
        std::vector<TzCycleCandidate> candidates;
        productsOf(moldQty.moldId, [&](const TzNettingProduct& product) {
            candidates.push_back({quantities.at(product.productId).get()});
        });
        // Leaving before the mold lookup means a mold that no product uses is passed over, even
        // when the mold manager does not know it.
        if (candidates.empty()) continue;
        TzMoldCycleDemand demand;
        demand.mold = problem.factory.moldManager.gMoldByMoldId(moldQty.moldId);
        if (demand.mold == nullptr) throw std::out_of_range("cycle products of an unknown mold");
        demand.moldId = moldQty.moldId;
        demand.open = gOpenDemand(problem, candidates, machineId);
        demand.candidates = std::move(candidates);
        oAppendMoldCycleProducts(productStarts, demand, moldQty.qty);
    }
    return productStarts;
}

}  // namespace

std::vector<TzProductStarts> gCycleProducts(const TzProblem& problem, const TzProductQuantityMap& quantities,
                                            const std::wstring& machineId, const std::vector<TzMoldQty>& moldQtys) {
    return gSharedCycleProducts(problem, quantities, machineId, moldQtys,
                                [&problem](const std::wstring& moldId, const auto& take) {
                                    for (const TzNettingProduct& product : problem.products)
                                        if (product.moldId == moldId) take(product);
                                });
}

// Does the part of the sharing that does not depend on the copy count. An early return leaves the
// candidates empty and the mold null, which oAppendMoldCycleProducts accepts because it tests the
// candidates before it reads the mold.
TzMoldCycleDemand gMoldCycleDemand(const TzProblem& problem, const TzProductQuantityMap& quantities,
                                    const std::wstring& machineId, const std::wstring& moldId,
                                    const TzProductIndexesByMold& productsByMold) {
    TzMoldCycleDemand demand;
    demand.moldId = moldId;
    const auto found = productsByMold.find(moldId);
    if (found == productsByMold.end()) return demand;
    for (const std::size_t i : found->second)
        demand.candidates.push_back({quantities.at(problem.products.at(i).productId).get()});
    if (demand.candidates.empty()) return demand;
    demand.mold = problem.factory.moldManager.gMoldByMoldId(moldId);
    if (demand.mold == nullptr) throw std::out_of_range("cycle products of an unknown mold");
    demand.open = gOpenDemand(problem, demand.candidates, machineId);
    return demand;
}

void oAppendMoldCycleProducts(std::vector<TzProductStarts>& productStarts, const TzMoldCycleDemand& demand,
                              std::int32_t copies) {
    if (demand.candidates.empty()) return;
    // Sharing writes its running totals into the candidates, so it works on a copy and the
    // prepared demand can serve the next copy count from zero.
    std::vector<TzCycleCandidate> candidates = demand.candidates;
    // A negative copy count would hand out negative starts; it makes nothing.
    const std::int64_t capacity = std::int64_t{demand.mold->partsPerCycle} * std::max<std::int32_t>(0, copies);
    oShareCycle(demand.open, candidates, capacity);
    for (const TzCycleCandidate& candidate : candidates) {
        // Products that received nothing get no entry.
        if (candidate.startsGiven > 0)
            productStarts.push_back({candidate.entry->productId, demand.moldId, candidate.startsGiven});
    }
}

TzProductIndexesByMold gProductIndexesByMold(const TzProblem& problem) {
    TzProductIndexesByMold index;
    // Ascending positions keep the declared order, which decides who gets the remainder of a
    // cycle. The keys view the mold id strings inside the problem, so the index is valid only
    // while those products stay in place and unchanged.
    for (std::size_t i = 0; i < problem.products.size(); ++i) index[problem.products[i].moldId].push_back(i);
    return index;
}

std::vector<TzProductStarts> gCycleProducts(const TzProblem& problem, const TzProductQuantityMap& quantities,
                                            const std::wstring& machineId, const std::vector<TzMoldQty>& moldQtys,
                                            const TzProductIndexesByMold& productsByMold) {
    return gSharedCycleProducts(problem, quantities, machineId, moldQtys,
                                [&problem, &productsByMold](const std::wstring& moldId, const auto& take) {
                                    const auto found = productsByMold.find(moldId);
                                    if (found == productsByMold.end()) return;
                                    for (const std::size_t i : found->second) take(problem.products.at(i));
                                });
}
