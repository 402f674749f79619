/*
 * Brings every load's starts to its mold capacity in two passes over one signed balance per mold,
 * where negative means too many starts and positive means spare capacity. The first pass trims all
 * loads; the second recomputes the balances and hands out the spare. A running sum per product of
 * the starts handed out carries over from load to load, so the order of the loads decides which of
 * them uses up a product's ceiling.
 */
#include "scheduler/plans/reopened_product_starts.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <string>

#include "foundation/int128.h"
#include "scheduler/demand/quantity_state.h"
#include "scheduler/problem/problem.h"

using zarncli::TqInt128;

namespace {

// Capacity less starts per mold id of the load, wide: stored starts may be any 64-bit count.
std::map<std::wstring, TqInt128> gReopenedMoldBalances(const TzProblem& problem, const TzStoredPlanLoadEntry& load) {
    std::map<std::wstring, TqInt128> balances;
    for (const TzMoldQty& entry : load.molds) {
        const TqMold* mold = problem.factory.moldManager.gMoldByMoldId(entry.moldId);
        // A mold id the factory does not know adds no capacity, so the starts stored for it are
        // all trimmed.
        balances[entry.moldId] += TqInt128{entry.qty} * (mold == nullptr ? 0 : mold->partsPerCycle);
    }
    for (const TzProductStarts& entry : load.products) balances[entry.moldId] -= entry.startsQty;
    return balances;
}

void oTrimReopenedStarts(const TzProblem& problem, TzStoredPlanLoadEntry& load) {
    std::map<std::wstring, TqInt128> balances = gReopenedMoldBalances(problem, load);
    for (auto entry = load.products.rbegin(); entry != load.products.rend(); ++entry) {
        TqInt128& balance = balances[entry->moldId];
        // With capacity 10 and starts 7 then 6 the balance is -3: the last product gives up 3, the
        // balance reaches 0 and the first keeps its 7.
        const TqInt128 take = std::min<TqInt128>(std::max<TqInt128>(0, -balance), entry->startsQty);
        entry->startsQty -= static_cast<std::int64_t>(take);
        balance += take;
    }
    std::erase_if(load.products, [](const TzProductStarts& entry) { return entry.startsQty == 0; });
}

void oAddReopenedStarts(TzStoredPlanLoadEntry& load, const std::wstring& productId, const std::wstring& moldId,
                        std::int64_t starts, std::map<std::wstring, std::int64_t>& given) {
    // Without this return a product with no room would gain an entry of zero starts.
    if (starts == 0) return;
    const auto entry = std::find_if(load.products.begin(), load.products.end(), [&](const TzProductStarts& p) {
        return p.productId == productId && p.moldId == moldId;
    });
    if (entry != load.products.end()) {
        entry->startsQty += starts;
    } else {
        load.products.push_back({productId, moldId, starts});
    }
    // Saturates: a ceiling is at most the largest count, so a saturated sum leaves no room either.
    std::int64_t& sum = given[productId];
    // Compares by subtraction, because adding first could overflow.
    sum = starts > std::numeric_limits<std::int64_t>::max() - sum ? std::numeric_limits<std::int64_t>::max()
                                                                  : sum + starts;
}

void oTopUpReopenedStarts(const TzProblem& problem, const TzProductQuantityMap& quantities,
                          std::map<std::wstring, std::int64_t>& given, TzStoredPlanLoadEntry& load) {
    for (const auto& [moldId, balance] : gReopenedMoldBalances(problem, load)) {
        if (balance <= 0) continue;
        // After trimming a load's starts never exceed its capacity, so the spare fits 64 bits.
        std::int64_t spare = static_cast<std::int64_t>(balance);
        const TzNettingProduct* fallback = nullptr;
        for (const TzNettingProduct& product : problem.products) {
            if (product.moldId != moldId) continue;
            if (fallback == nullptr) fallback = &product;
            const auto sum = given.find(product.productId);
            // The sum can already exceed the ceiling, since leftover spare is given without regard
            // to it; the clamp then keeps room at 0 instead of negative.
            const std::int64_t room = std::max<std::int64_t>(
                0, quantities.at(product.productId)->maxStartsQty - (sum == given.end() ? 0 : sum->second));
            const std::int64_t give = std::min(spare, room);
            oAddReopenedStarts(load, product.productId, moldId, give, given);
            spare -= give;
        }
        if (spare <= 0) continue;
        if (fallback != nullptr) {
            // With spare 5 and rooms of 3 and 1, the products take 3 and 1, and the last start
            // goes to the first product again.
            oAddReopenedStarts(load, fallback->productId, moldId, spare, given);
            continue;
        }
        // No product of the problem uses this mold, so the spare goes to the load's own first
        // entry for it; without one the capacity stays unfilled.
        const auto first = std::find_if(load.products.begin(), load.products.end(),
                                        [&](const TzProductStarts& p) { return p.moldId == moldId; });
        if (first != load.products.end()) oAddReopenedStarts(load, first->productId, moldId, spare, given);
    }
}

}  // namespace

void oBalanceReopenedProductStarts(const TzProblem& problem, std::vector<TzStoredPlanLoadEntry>& loads) {
    for (TzStoredPlanLoadEntry& load : loads) oTrimReopenedStarts(problem, load);
    const TzProductQuantityMap quantities = gQuantityState(problem, {}, {});
    // Counts only the starts added by topping up, not those the loads kept from storage.
    std::map<std::wstring, std::int64_t> given;
    for (TzStoredPlanLoadEntry& load : loads) oTopUpReopenedStarts(problem, quantities, given, load);
}
