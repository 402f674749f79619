/*
 * Books a chosen load into a beam state and carries the molds of a finished cycle into the next.
 * Accepting and previewing a choice share one booking step, so a preview ranks by the same score
 * changes that the acceptance later makes; the preview writes to a score, slot and demand patch
 * passed in and leaves the state alone. The booking reads the state's product quantities and
 * previous load keys as they were before the load, so it has to come before they are updated. Once
 * a cycle is full, its carryover blocks the released molds and makes its loads the previous ones.
 */
#include "scheduler/solve/candidate_acceptance.h"

#include <algorithm>
#include <memory>

#include "scheduler/demand/demand_rollups.h"
#include "scheduler/solve/layout_bridge.h"

namespace {

// The arm's layout in the cycle before: an accepted candidate first, then a layout carried in
// from an earlier machine day. Null when there is none.
const TzArmLoadCandidate* gPreviousAcceptedLayout(const TzBeamState& state, const TzArmLoadCandidate& copy) {
    // Read from the back, where the neighbouring cycle's loads are likely to stand. Loads without
    // a layout key are passed over, as they have no layout to continue.
    for (auto it = state.acceptedCandidates.rbegin(); it != state.acceptedCandidates.rend(); ++it) {
        const TzArmLoadCandidate& accepted = **it;
        if (accepted.date == copy.date && accepted.machineId == copy.machineId && accepted.armId == copy.armId &&
            accepted.cycleIndex == copy.cycleIndex - 1 && !accepted.layoutRecordKey.empty())
            return &accepted;
    }
    return nullptr;
}

const TzArmCycleLayout* gPreviousCarriedLayout(const std::vector<TzArmCycleLayout>& carried,
                                               const TzArmLoadCandidate& copy, const TzMachineArm& arm) {
    // Entries are numbered on the date of the new load, so a load in cycle 0 can match only an
    // entry for cycle -1.
    for (const TzArmCycleLayout& layout : carried) {
        if (layout.date == copy.date && layout.arm == arm.armRef && layout.cycleIndex == copy.cycleIndex - 1)
            return &layout;
    }
    return nullptr;
}

// Tries to keep the new load's layout in line with the arm's previous one. It changes the layout
// result and the fields derived from it, not the molds or products, which is why the booking may
// read them from the choice.
void oContinueLayout(TzArmLoadCandidate& copy, const TzBeamState& state, const TzProblem& problem,
                     const TzMachineArm& arm, const std::vector<TzArmCycleLayout>& carriedLayouts) {
    const TqLayoutResult* previousLayout = nullptr;
    const std::vector<TzMoldQty>* previousMolds = nullptr;
    if (const TzArmLoadCandidate* accepted = gPreviousAcceptedLayout(state, copy)) {
        // An accepted candidate with a layout key must hold a layout result; it is dereferenced
        // unchecked.
        previousLayout = &*accepted->layoutResult;
        previousMolds = &accepted->moldQtys;
    } else if (const TzArmCycleLayout* carried = gPreviousCarriedLayout(carriedLayouts, copy, arm)) {
        previousLayout = carried->layoutResult.get();
        previousMolds = &carried->moldQtys;
    }
    // Reached with null when the arm has no earlier layout or the carried entry holds none; the
    // load then keeps its own layout.
    if (previousLayout == nullptr) return;
    if (qApplySchedulerContinuityLayout(copy.layoutResult, problem, arm.armSpec, copy.moldQtys, *previousLayout,
                                        *previousMolds))
        oSetCandidateLayoutFields(copy, *copy.layoutResult);
}

// Differences wrap in 32 bits as the score's sums do.
std::int32_t gWrappedSum(std::int32_t base, std::int32_t plus, std::int32_t minus) {
    // Computed unsigned because signed overflow is undefined: 2147483647 plus 1 becomes
    // -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(plus) -
                                     static_cast<std::uint32_t>(minus));
}

// The score moves from the products' quantities in the state to those the choice leaves.
void oScoreQuantityEffect(TzScore& score, const TzProductQuantityMap& quantities, const TzCandidateChoice& choice) {
    // Only the products the choice touches are scored before and after, so the untouched ones need
    // no rescoring. If their unmet quantity goes from 30 to 10, a state total of 100 becomes 80.
    TzProductQuantityMap before;
    // A product that the state does not know throws std::out_of_range here.
    for (const auto& [productId, quantity] : choice.productQuantities) before.emplace(productId, quantities.at(productId));
    TzScore was;
    oQuantityScore(was, before);
    TzScore now;
    oQuantityScore(now, choice.productQuantities);
    // Adds the difference between the two scores to one field, leaving what other products and
    // cycles contributed.
    const auto move = [&](std::int32_t TzScore::*field) {
        score.*field = gWrappedSum(score.*field, now.*field, was.*field);
    };
    move(&TzScore::requiredDemandCoveredGoodQty);
    move(&TzScore::deferrableDemandCoveredGoodQty);
    move(&TzScore::lateRequiredDemandGoodQty);
    move(&TzScore::lateDeferrableDemandGoodQty);
    move(&TzScore::unmetRequiredDemandGoodQty);
    move(&TzScore::deferredDemandGoodQty);
}

// The part of an acceptance that ranking and pruning look at besides the remaining demand: the
// load joins the open cycle and the score moves with it. `state` is only read (its previous
// load keys and product quantities), so score may be its own or a copy. The load's fields are
// the choice's: continuing a layout changes none of them.
void oBookAcceptedLoad(TzScore& score, TzCycleSlot& slot, const TzBeamState& state, const TzCandidateChoice& choice,
                       const TzMachineArm& arm) {
    const TzArmLoadCandidate& candidate = choice.candidate;
    TzArmLoad load;
    load.arm = arm.armRef;
    load.armId = arm.armId;
    load.layoutRecordKey = candidate.layoutRecordKey;
    load.moldQtys = candidate.moldQtys;
    load.products = candidate.products;
    slot.armLoads.push_back(std::move(load));

    // The previous keys change only when a cycle is carried over, so the comparison is with an
    // earlier cycle even while this one fills. An empty load, or an arm without an earlier key,
    // counts neither as persistence nor as a changeover.
    const std::wstring key = gLoadKey(candidate.moldQtys);
    const auto previous = state.previousLoadKeys.find(arm.armId);
    if (!key.empty() && previous != state.previousLoadKeys.end() && !previous->second.empty()) {
        if (previous->second == key)
            ++score.setupPersistenceCount;
        else
            ++score.moldChangeoverCount;
    }

    // Needs the quantities from before the load; after their update the difference would be zero.
    oScoreQuantityEffect(score, state.productQuantities, choice);

    ++score.armLoadCount;
    if (candidate.source == TzArmLoadCandidateSource::LayoutBacked)
        ++score.layoutBackedCandidateCount;
    else
        ++score.abstractCandidateCount;
}

}  // namespace

// Copies the layout's summary into the candidate, so it has to be called again whenever the layout
// result is replaced.
void oSetCandidateLayoutFields(TzArmLoadCandidate& candidate, const TqLayoutResult& layout) {
    candidate.layoutResultCode = gLayoutResultCodeKey(layout.resultCode);
    candidate.layoutRequestedCount = layout.requestedCount;
    candidate.layoutPlacedCount = layout.placedCount;
    candidate.clearanceMm = layout.clearanceMetrics.minimumActual;
    candidate.targetClearanceMm = layout.clearanceMetrics.target;
    candidate.minClearanceMm = layout.clearanceMetrics.minAllowed;
}

// Carries out a choice in full: the state, the open slot and the cycle's mold maps change
// together. The choice itself is left as it was, so a refused cycle can be replayed from it.
void oAddAcceptedCandidate(TzBeamState& state, const TzCandidateChoice& choice, const TzProblem& problem,
                           const TzMachineArm& arm, TzMoldsByArm& moldsByArm,
                           std::map<std::wstring, std::int32_t>& moldUseByMold, TzCycleSlot& slot,
                           const std::vector<TzArmCycleLayout>& carriedLayouts) {
    TzArmLoadCandidate copy = choice.candidate;
    copy.accepted = true;
    if (!copy.layoutRecordKey.empty()) oContinueLayout(copy, state, problem, arm, carriedLayouts);

    // Must stay ahead of the quantity update below, from which the score effect takes its starting
    // values.
    oBookAcceptedLoad(state.score, slot, state, choice, arm);
    for (const auto& [productId, quantity] : choice.productQuantities) state.productQuantities.at(productId) = quantity;
    // The gain is taken off job by job: 50 open with a gain of 20 leaves 30.
    for (const TzCandidateServiceChange& take : choice.jobTakes) {
        TzJobState& job = state.jobStates.at(static_cast<std::size_t>(take.jobIndex));
        job.remainingGoodQty = gWrappedSum(job.remainingGoodQty, 0, take.coveredGain);
    }

    // Use per mold adds up over the arms, while the arm's own list is replaced. Both read copy,
    // which is moved away in the next step.
    for (const TzMoldQty& mold : copy.moldQtys) moldUseByMold[mold.moldId] += mold.qty;
    moldsByArm[arm.armId] = copy.moldQtys;
    state.acceptedCandidates.push_back(std::make_shared<TzArmLoadCandidate>(std::move(copy)));
    // The value is derived from the score's fields, so it is refreshed once they are all final.
    oRefreshScoreValueFromFields(state.score);
}

// The caller passes its own score and slot to be changed. demandPatch must be sorted by job index
// and stays so; it holds remaining quantities, not differences.
void oPreviewAcceptedCandidate(const TzBeamState& state, const TzCandidateChoice& choice, const TzMachineArm& arm,
                               TzScore& score, TzDemandPatch& demandPatch, TzCycleSlot& slot) {
    oBookAcceptedLoad(score, slot, state, choice, arm);
    for (const TzCandidateServiceChange& take : choice.jobTakes) {
        const auto index = static_cast<std::size_t>(take.jobIndex);
        const std::int32_t before = state.jobStates.at(index).remainingGoodQty;
        const auto entry = std::lower_bound(demandPatch.begin(), demandPatch.end(), index,
                                            [](const auto& patched, std::size_t i) { return patched.first < i; });
        // A job already in the patch is lowered from its patched value, not from the state's. With
        // 50 open, gains of 20 and then 5 give 30 and then 25.
        if (entry != demandPatch.end() && entry->first == index)
            entry->second = gWrappedSum(entry->second, 0, take.coveredGain);
        else
            demandPatch.insert(entry, {index, gWrappedSum(before, 0, take.coveredGain)});
    }
    oRefreshScoreValueFromFields(score);
}

void oFinalizeCycleCarryover(TzBeamState& state, const TzCycleSlot& slot, std::int32_t cycleIndex, std::int32_t lag,
                             std::int32_t lastCycle) {
    TzMoldsByArm current = gArmLoadsByArm(slot);
    // Compares the loads of the cycle before with this one's, so it has to run before
    // previousLoads is replaced.
    oBlockReleasedMolds(state.moldBlocks, state.previousLoads, current, cycleIndex + 1, cycleIndex, lag, lastCycle);
    state.previousLoads = std::move(current);
    // Keys are overwritten but not removed: an arm missing from this slot drops out of
    // previousLoads yet keeps its last key, so its next load is still compared with the last one
    // it had.
    for (const auto& [armId, molds] : state.previousLoads) state.previousLoadKeys[armId] = gLoadKey(molds);
}

// Raises the blocked quantity of each released mold from firstCycle up to, but not including, the
// end of the lag. For cycle 4 with a lag of 3 and firstCycle 5, cycles 5 and 6 are blocked; if 5
// is the day's last cycle, only that one; with a lag of 1, none.
void oBlockReleasedMolds(TzMoldBlocks& blockedMolds, const TzMoldsByArm& previousByArm, const TzMoldsByArm& currentByArm,
                         std::int32_t firstCycle, std::int32_t cycleIndex, std::int32_t lag, std::int32_t lastCycle) {
    // Gives the reference below something lasting to bind to when an arm has no current load; all
    // its molds then count as released.
    static const std::vector<TzMoldQty> kNoMolds;
    // No cycle past the day's last is ever asked about, so a lag that reaches beyond it blocks
    // the rest of the day and no more.
    const std::int64_t endCycle = std::min(std::int64_t{cycleIndex} + lag, std::int64_t{lastCycle} + 1);
    for (const auto& [armId, previous] : previousByArm) {
        const auto found = currentByArm.find(armId);
        const std::vector<TzMoldQty>& current = found == currentByArm.end() ? kNoMolds : found->second;
        for (const TzMoldQty& mold : previous) {
            // Only the same arm's load counts, so a mold that moves to another arm is released by
            // the first. With 3 copies before and 2 now, 1 is released.
            std::int64_t stays = 0;
            for (const TzMoldQty& now : current)
                if (now.moldId == mold.moldId) stays += now.qty;
            const std::int64_t released = mold.qty - stays;
            if (released <= 0) continue;
            for (std::int64_t cycle = firstCycle; cycle < endCycle; ++cycle) {
                std::int32_t& blocked = blockedMolds[static_cast<std::int32_t>(cycle)][mold.moldId];
                // Added to what is there, because several arms may release copies of the same mold
                // for the same cycle.
                blocked = gWrappedSum(blocked, static_cast<std::int32_t>(released), 0);
            }
        }
    }
}

// One entry per arm: if an arm appeared twice in the slot, its later load would replace the
// earlier one.
TzMoldsByArm gArmLoadsByArm(const TzCycleSlot& slot) {
    TzMoldsByArm byArm;
    for (const TzArmLoad& load : slot.armLoads) byArm[load.armId] = load.moldQtys;
    return byArm;
}

// Dates are compared as text, which orders them correctly only when they are written year first
// with padded numbers. Equal dates, or an empty one on either side, are not late.
bool qProductionDateAfterDueDate(const std::wstring& productionDate, const std::wstring& dueDate) {
    return !productionDate.empty() && !dueDate.empty() && productionDate > dueDate;
}
