/*
 * Compares what a candidate's accounts now promise with what the last dispatch line in force
 * recorded. One pass over the products collects the owners that have become worse, and a second
 * collects the surpluses and looks for one planned cycle to drop. Dropping is tried on copies that
 * are recalculated through oCalculateProduct, so the candidate itself stays unchanged. Either a
 * worse owner or a droppable cycle calls for a new plan.
 */
#include "scheduler/demand/dispatch_comparison.h"

#include <map>
#include <utility>
#include <vector>

#include "scheduler/demand/quantity_state.h"
#include "scheduler/plans/log_facts.h"
#include "scheduler/problem/problem.h"

namespace {

TzDispatchOwner gOwnerNow(const TzJobAccount& account) {
    return {account.ownerId, account.unmetRequiredGoodQty, account.lateRequiredGoodQty, account.lateRequiredPieceDays};
}

// One worse figure is enough, and a gain in another does not offset it: 0 unmet and 5 late against
// a reference of 10 unmet and 0 late still counts as worse.
bool qWorse(const TzDispatchOwner& now, const TzDispatchOwner& reference) {
    return now.unmetRequiredGoodQty > reference.unmetRequiredGoodQty ||
           now.lateRequiredGoodQty > reference.lateRequiredGoodQty ||
           now.lateRequiredPieceDays > reference.lateRequiredPieceDays;
}

// The due date and urgency of the owner's first required obligation that is still open or late.
void oFillOpenObligation(const TzProductQuantity& quantity, TzWorseOwner& worse) {
    // Relies on worse.now being filled in, since the owner is matched by its id. When no
    // obligation qualifies, the due date stays empty and urgent stays false.
    for (const TzObligation& obligation : quantity.obligations) {
        if (quantity.accounts.at(obligation.accountIndex).ownerId != worse.now.ownerId) continue;
        if (obligation.kind > 2) continue;
        if (obligation.remainingGoodQty <= 0 && obligation.lateRequiredGoodQty < 1) continue;
        worse.dueDate = obligation.dueDate;
        // A stock rest that is required only by the plan's end can wait for the next plan.
        worse.urgent = obligation.kind != 2;
        return;
    }
}

// Planned starts count cycles from 0, dispatch positions from 1.
bool qDispatched(const TzPlannedStart& start, const TzFactoryScheduleCand& candidate) {
    for (const TzProductionLogLine& line : candidate.dispatchLines) {
        if (line.date != start.date || line.machineId != start.machineId) continue;
        for (const TzDispatchPosition& position : line.positions) {
            if (qPositionHolds(position, start.armId, start.cycleIndex)) return true;
        }
    }
    return false;
}

const TzPlannedStart* gDroppableCandidate(const TzProductQuantity& quantity, const TzFactoryScheduleCand& candidate) {
    // Walks the list from its end and offers the first start that passes. The caller tests that
    // one alone, so earlier starts are not tried when dropping it would do harm. The pointer
    // refers into the quantity's own list.
    for (auto start = quantity.starts.rbegin(); start != quantity.starts.rend(); ++start) {
        // Days up to and including countThroughDay are closed: with a count through day 3, a start
        // on day 3 is passed over and one on day 4 can be offered.
        if (start->date < candidate.firstDate || start->date <= quantity.countThroughDay) continue;
        if (qDispatched(*start, candidate)) continue;
        return &*start;
    }
    return nullptr;
}

// The product is left out of the comparison on purpose of matching a whole cycle, so one position
// finds the starts of every product made in it.
bool qSamePosition(const TzPlannedStart& a, const TzPlannedStart& b) {
    return a.date == b.date && a.machineId == b.machineId && a.armId == b.armId && a.cycleIndex == b.cycleIndex;
}

// True when taking the cycle at the start's position away leaves some owner of some product
// with more unmet or late required pieces; the cycle may be shared by other products.
bool qDropHarms(const TzProblem& problem, const TzFactoryScheduleCand& candidate, const TzPlannedStart& dropped) {
    for (const auto& [productId, entry] : candidate.products) {
        std::vector<TzPlannedStart> starts = entry->starts.gVector();
        // Nothing erased means this product has no pieces in the cycle, so its figures cannot
        // change and the recalculation is skipped.
        if (std::erase_if(starts, [&](const TzPlannedStart& start) { return qSamePosition(start, dropped); }) == 0)
            continue;
        TzProductQuantity copy = *entry;
        copy.starts = TzPlannedStartList(std::move(starts));
        oCalculateProduct(problem, copy);
        // Accounts are paired by index, so this depends on the recalculation keeping their order.
        for (std::size_t i = 0; i < copy.accounts.size(); ++i) {
            if (qWorse(gOwnerNow(copy.accounts[i]), gOwnerNow(entry->accounts[i]))) return true;
        }
    }
    return false;
}

}  // namespace

std::optional<TzDispatchedPlanTest> gDispatchedPlanTest(const TzProblem& problem,
                                                        const TzFactoryScheduleCand& candidate) {
    const TzProductionLogLine* reference = nullptr;
    // Each later dispatch line overwrites the pointer, which leaves the last one. It points at a
    // line of the problem's log, not into the temporary list being walked.
    for (const TzProductionLogLine& line : gProductionLogInForce(problem.productionLog)) {
        if (line.kind == L"dispatch") reference = &line;
    }
    if (reference == nullptr) return std::nullopt;

    TzDispatchedPlanTest test;
    test.referenceLineId = reference->lineId;
    std::map<std::wstring, const TzDispatchOwner*> referenceOwners;
    // If the line lists an owner twice, emplace keeps the first entry.
    for (const TzDispatchOwner& owner : reference->owners) referenceOwners.emplace(owner.ownerId, &owner);

    for (const auto& [productId, entry] : candidate.products) {
        for (const TzJobAccount& account : entry->accounts) {
            TzWorseOwner worse;
            worse.now = gOwnerNow(account);
            const auto listed = referenceOwners.find(account.ownerId);
            worse.reference =
                listed == referenceOwners.end() ? TzDispatchOwner{account.ownerId, 0, 0, 0} : *listed->second;
            if (!qWorse(worse.now, worse.reference)) continue;
            worse.productId = productId;
            worse.demandKind = account.demandKind;
            // This is the owner's whole shortfall, not the change since the reference: 30 unmet
            // and 20 late give 50, even if the reference already had 10 unmet.
            worse.missingGoodQty = account.unmetRequiredGoodQty + account.lateRequiredGoodQty;
            oFillOpenObligation(*entry, worse);
            test.urgent = test.urgent || worse.urgent;
            test.worseOwners.push_back(std::move(worse));
        }
    }

    for (const auto& [productId, entry] : candidate.products) {
        if (entry->surplusGoodQty == 0) continue;
        TzSurplusEntry surplus{productId, entry->surplusGoodQty, std::nullopt};
        const TzPlannedStart* droppable = gDroppableCandidate(*entry, candidate);
        // A surplus without a harmless cycle is still listed, but does not by itself call for a
        // new plan.
        if (droppable != nullptr && !qDropHarms(problem, candidate, *droppable)) {
            surplus.cycle = *droppable;
            test.newPlanCalledFor = true;
        }
        test.surplus.push_back(std::move(surplus));
    }
    test.newPlanCalledFor = test.newPlanCalledFor || !test.worseOwners.empty();
    return test;
}
