/*
 * Works out how many copies of a mold an arm may still take, which copy counts to try, and what a
 * load of copies gives the waiting jobs. Allocation books a candidate's product starts on private
 * product quantities and compares every affected job's account before and after. The plain
 * overloads work this out afresh. The memo route first settles the place with
 * oUseQuantitiesAfterStartsAt, then fills the products with oSetCandidateProducts, then reads
 * gains through gCandidateJobGains or builds the whole choice through oFinishCandidateAllocation.
 * The beam state stays untouched throughout, and gains come out in job-state order on both routes.
 */
#include "scheduler/solve/candidate_mold_quantities.h"

#include <algorithm>
#include <stdexcept>

#include "foundation/int128.h"
#include "scheduler/demand/cycle_products.h"
#include "scheduler/demand/quantity_state.h"

namespace {

// 32-bit figures wrap as the rest of the score arithmetic does.
std::int32_t gWrapped(std::int64_t value) {
    // The low 32 bits are kept: 2147483648 becomes -2147483648. Going through unsigned types keeps
    // the reduction modulo 2 to the 32nd.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// Gives the first account of the owner, or null when there is none. The pointer leads into
// quantity.accounts, so it holds just as long as that vector is left alone; gMemoEntryGains also
// relies on this to turn the pointer back into a position.
const TzJobAccount* gAccountOf(const TzProductQuantity& quantity, const std::wstring& jobId) {
    for (const TzJobAccount& account : quantity.accounts)
        if (account.ownerId == jobId) return &account;
    return nullptr;
}

}  // namespace

// A mold may be listed more than once in a load, so its entries are added up; a mold that is not
// listed gives 0. The sum is unsigned because signed overflow would be undefined.
std::int32_t gMoldQtyInLoadByMoldId(const std::vector<TzMoldQty>& moldQtys, const std::wstring& moldId) {
    std::uint32_t sum = 0;
    for (const TzMoldQty& entry : moldQtys)
        if (entry.moldId == moldId) sum += static_cast<std::uint32_t>(entry.qty);
    return static_cast<std::int32_t>(sum);
}

std::int32_t gBlockedMoldQty(const TzBeamState& beamState, std::int32_t cycleIndex, const std::wstring& moldId) {
    const auto cycle = beamState.moldBlocks.find(cycleIndex);
    if (cycle == beamState.moldBlocks.end()) return 0;
    const auto mold = cycle->second.find(moldId);
    return mold == cycle->second.end() ? 0 : mold->second;
}

// Copies that other arms held in their previous load and no longer hold in this cycle are still on
// the way while there is a transfer lag. With 3 copies before and 1 now, 2 are held; an arm that
// took on more copies counts as 0 and does not offset another arm's loss. The arm's own earlier
// copies are left out, since it can go on using them.
std::int32_t gOtherArmCarryQty(const TzBeamState& beamState, const TzCycleLoadsByArm& cycleLoadsByArm,
                               const std::wstring& armId, const std::wstring& moldId, std::int32_t transferLagSlots) {
    if (transferLagSlots < 1) return 0;
    std::int64_t held = 0;
    for (const auto& [otherArm, load] : beamState.previousLoads) {
        if (otherArm == armId) continue;
        const std::int64_t previous = gMoldQtyInLoadByMoldId(load, moldId);
        const auto now = cycleLoadsByArm.find(otherArm);
        // An arm with no load entered for this cycle counts as holding nothing now, so its whole
        // previous quantity of the mold is held back.
        const std::int64_t current = now == cycleLoadsByArm.end() ? 0 : gMoldQtyInLoadByMoldId(now->second, moldId);
        if (previous > current) held += previous - current;
    }
    return gWrapped(held);
}

// Copies free for this arm are the job's available count less those blocked in the cycle, those
// already used in it and those held by the lag. With 5 available, 1 blocked, 2 used and 1 held, 1
// is left. A job state with no good quantity remaining, or without a job, gets 0.
std::int32_t gAvailableMoldCap(const TzJobState& jobState, const TzBeamState& beamState,
                               const TzCycleLoadsByArm& cycleLoadsByArm, const std::wstring& armId,
                               std::int32_t cycleIndex, const TzUsedQtyByMold& usedQtyByMold,
                               std::int32_t transferLagSlots) {
    if (jobState.remainingGoodQty < 1 || jobState.job == nullptr) return 0;
    const std::wstring& moldId = jobState.job->moldId;
    const std::int64_t blocked = gBlockedMoldQty(beamState, cycleIndex, moldId);
    const auto usedEntry = usedQtyByMold.find(moldId);
    const std::int64_t used = usedEntry == usedQtyByMold.end() ? 0 : usedEntry->second;
    const std::int64_t held = gOtherArmCarryQty(beamState, cycleLoadsByArm, armId, moldId, transferLagSlots);
    // The three deductions are 64-bit, so their sum cannot overflow. They may exceed the available
    // count, and the result is then raised to 0.
    const std::int64_t free = jobState.availableMoldCount - (blocked + used + held);
    return free < 0 ? 0 : static_cast<std::int32_t>(free);
}

// Rounds starts divided by partsPerCycle up to whole copies, then limits them to copyCap. For 10
// starts at 4 parts per cycle, (10 + 3) / 4 gives 3 copies, and a cap of 2 brings that down to 2.
// Zero parts per cycle gives 0 before any division, and a negative cap also ends at 0.
std::int32_t gMaxUsableMoldQty(std::int64_t starts, std::int32_t partsPerCycle, std::int32_t copyCap) {
    if (partsPerCycle == 0) return 0;
    // Without overflow the 64-bit rounding is the 128-bit one.
    if (partsPerCycle > 0 && starts >= 0 && starts <= INT64_MAX - partsPerCycle) {
        const std::int64_t copies = (starts + partsPerCycle - 1) / partsPerCycle;
        // The narrowing cast loses nothing, because copies is at least 0 here and below a 32-bit
        // cap.
        return copies < copyCap ? static_cast<std::int32_t>(copies) : (copyCap < 0 ? 0 : copyCap);
    }
    // Formed in 128 bits so that no starts count can overflow the rounding up.
    const zarncli::TqInt128 copies = (static_cast<zarncli::TqInt128>(starts) + partsPerCycle - 1) / partsPerCycle;
    const zarncli::TqInt128 capped = copies < copyCap ? copies : copyCap;
    return capped < 0 ? 0 : static_cast<std::int32_t>(capped);
}

TzCandidateMoldUse gMoldUse(std::int32_t jobIndex, std::int32_t moldQty) { return TzCandidateMoldUse{jobIndex, moldQty}; }

std::int32_t gTotalMoldQty(const std::vector<TzCandidateMoldUse>& moldUses) {
    std::uint32_t sum = 0;
    for (const TzCandidateMoldUse& use : moldUses) sum += static_cast<std::uint32_t>(use.moldQty);
    return static_cast<std::int32_t>(sum);
}

// Quantities below 1 and those already present are dropped; the rest keep the order in which they
// were added.
void oAddUniqueMoldQty(std::vector<std::int32_t>& qtys, std::int32_t qty) {
    if (qty < 1) return;
    for (const std::int32_t present : qtys)
        if (present == qty) return;
    qtys.push_back(qty);
}

// Lists the copy counts to try, largest first: all n, then 2, then 1. For n = 5 this is 5, 2, 1;
// for n = 2 it is 2, 1; for n = 1 just 1; for n below 1 the list is empty.
std::vector<std::int32_t> gCandidateMoldQtys(std::int32_t n) {
    std::vector<std::int32_t> qtys;
    oAddUniqueMoldQty(qtys, n);
    oAddUniqueMoldQty(qtys, n < 2 ? n : 2);
    oAddUniqueMoldQty(qtys, 1);
    return qtys;
}

namespace {

void oSetProducts(const TzProblem& problem, const TzBeamState& beamState, TzArmLoadCandidate& candidate,
                  const TzProductIndexesByMold* productsByMold) {
    candidate.products =
        productsByMold == nullptr
            ? gCycleProducts(problem, beamState.productQuantities, candidate.machineId, candidate.moldQtys)
            : gCycleProducts(problem, beamState.productQuantities, candidate.machineId, candidate.moldQtys,
                             *productsByMold);
}

// The choice's gains, jobs and private quantities emptied.
void oResetAllocation(TzCandidateChoice& choice) {
    // jobId has to be emptied along with the lists, because oAddJobGainOfAccounts sets it just
    // when it is empty; a reused choice would otherwise keep the job of its last allocation.
    TzArmLoadCandidate& candidate = choice.candidate;
    choice.jobTakes.clear();
    choice.productQuantities.clear();
    candidate.jobIds.clear();
    candidate.jobId.clear();
    candidate.productId.clear();
    candidate.moldId = candidate.moldQtys.empty() ? std::wstring() : candidate.moldQtys.front().moldId;
}

// Private quantities of the choice from the candidate's products; its gains and jobs emptied.
void oStartAllocationFromProducts(const TzProblem& problem, const TzBeamState& beamState,
                                  TzCandidateChoice& choice) {
    // The private map starts out with the beam state's own quantities for the touched products,
    // and the starts are then booked through that map. A product listed twice is entered once, so
    // both of its starts build on the same quantity. A product without an entry in the beam state
    // makes at() throw std::out_of_range.
    TzArmLoadCandidate& candidate = choice.candidate;
    oResetAllocation(choice);
    for (const TzProductStarts& starts : candidate.products)
        choice.productQuantities.emplace(starts.productId, beamState.productQuantities.at(starts.productId));
    oAddProductStarts(problem, choice.productQuantities, candidate.date, candidate.machineId, candidate.armId,
                      candidate.cycleIndex, candidate.products);
}

void oStartAllocation(const TzProblem& problem, const TzBeamState& beamState, TzCandidateChoice& choice,
                      const TzProductIndexesByMold* productsByMold) {
    oSetProducts(problem, beamState, choice.candidate, productsByMold);
    oStartAllocationFromProducts(problem, beamState, choice);
}

// The gains of a job's cover from its account before and after a load (an account, or its
// cover alone): required, deferrable.
template <typename Cover>
std::pair<std::int32_t, std::int32_t> gAccountGains(const TzJobAccount* was, const Cover* now) {
    // Both accounts are expected for a job whose product is touched; a missing one means that jobs
    // and quantities do not match, which is raised as an error rather than counted as no gain.
    if (was == nullptr || now == nullptr)
        throw std::logic_error("a job of a touched product has no account in its product quantity");
    // The gain is the planned cover after less the cover before. If required cover goes from 10 to
    // 25 and wanted cover from 0 to 5, the pair is 15 and 5.
    return {gWrapped(now->plannedRequiredGoodQty - was->plannedRequiredGoodQty),
            gWrapped(now->plannedWantedGoodQty - was->plannedWantedGoodQty)};
}

// The gain of job state i, listed with its job when its cover changes.
void oAddJobGainOfAccounts(TzCandidateChoice& choice, std::size_t i, const TzJob& job, std::int32_t required,
                           std::int32_t deferrable) {
    TzArmLoadCandidate& candidate = choice.candidate;
    // The two parts are tested separately, not their total: a job whose required cover rises by 5
    // while its deferrable cover falls by 5 has a total of 0 and is still listed.
    if (required == 0 && deferrable == 0) return;
    const auto index = static_cast<std::int32_t>(i);
    choice.jobTakes.push_back(TzCandidateServiceChange{index, gWrapped(std::int64_t{required} + deferrable),
                                                       required, deferrable});
    candidate.jobIds.push_back(job.jobId);
    // The first job listed lends the candidate its job and product. As the callers go in job-state
    // order, that is the changed job with the lowest index, so another order would name another
    // job.
    if (candidate.jobId.empty()) {
        candidate.jobId = job.jobId;
        candidate.productId = job.productId;
    }
}

// The gain of job state i, when its product is one the choice touches and its cover changes.
void oAddJobGain(const TzBeamState& beamState, TzCandidateChoice& choice, std::size_t i) {
    const TzJob* job = beamState.jobStates[i].job;
    if (job == nullptr) return;
    const auto after = choice.productQuantities.find(job->productId);
    if (after == choice.productQuantities.end()) return;
    const auto [required, deferrable] = gAccountGains(
        gAccountOf(*beamState.productQuantities.at(job->productId), job->jobId), gAccountOf(*after->second, job->jobId));
    oAddJobGainOfAccounts(choice, i, *job, required, deferrable);
}

}  // namespace

// Walks every job state, including those of untouched products, which oAddJobGain passes over. The
// overloads with indexes look at the touched products' jobs alone and list the same gains.
void oAllocateCandidateProducts(const TzProblem& problem, const TzBeamState& beamState, TzCandidateChoice& choice) {
    oStartAllocation(problem, beamState, choice, nullptr);
    for (std::size_t i = 0; i < beamState.jobStates.size(); ++i) oAddJobGain(beamState, choice, i);
}

// Every product's list is in ascending job-state order because the states are walked from 0
// upward. Job states without a job are left out, so a reader of the index may use the job without
// a null test, provided the index was built from the same job states.
TzJobIndexesByProduct gJobIndexesByProduct(const std::vector<TzJobState>& jobStates) {
    TzJobIndexesByProduct index;
    for (std::size_t i = 0; i < jobStates.size(); ++i) {
        if (jobStates[i].job != nullptr) index[jobStates[i].job->productId].push_back(static_cast<std::int32_t>(i));
    }
    return index;
}

namespace {

template <typename JobsByProduct>
void oAddIndexedJobGains(const TzBeamState& beamState, TzCandidateChoice& choice, const JobsByProduct& jobsByProduct) {
    // The jobs are gathered product by product, which can mix their order: a product with jobs 0
    // and 3 followed by one with job 1 gives 0, 3, 1 before sorting.
    std::vector<std::int32_t> touched;
    for (const auto& [productId, quantity] : choice.productQuantities) {
        const auto jobs = jobsByProduct.find(productId);
        if (jobs != jobsByProduct.end()) touched.insert(touched.end(), jobs->second.begin(), jobs->second.end());
    }
    // Gains are listed in job-state order, as a walk over every job state lists them.
    std::sort(touched.begin(), touched.end());
    for (const std::int32_t i : touched) oAddJobGain(beamState, choice, static_cast<std::size_t>(i));
}

template <typename JobsByProduct>
void oAllocateIndexed(const TzProblem& problem, const TzBeamState& beamState, TzCandidateChoice& choice,
                      const JobsByProduct& jobsByProduct, const TzProductIndexesByMold* productsByMold) {
    oStartAllocation(problem, beamState, choice, productsByMold);
    oAddIndexedJobGains(beamState, choice, jobsByProduct);
}

}  // namespace

void oAllocateCandidateProducts(const TzProblem& problem, const TzBeamState& beamState, TzCandidateChoice& choice,
                                const TzJobIndexesByProduct& jobsByProduct) {
    oAllocateIndexed(problem, beamState, choice, jobsByProduct, nullptr);
}

// Builds both lookups in one go: jobs by product, ascending as in gJobIndexesByProduct, and
// products by mold. gMemoEntryGains depends on that ascending order, as it does not sort a single
// product's gains.
TzAllocationIndexes gAllocationIndexes(const TzProblem& problem, const std::vector<TzJobState>& jobStates) {
    TzAllocationIndexes indexes;
    for (std::size_t i = 0; i < jobStates.size(); ++i) {
        if (jobStates[i].job != nullptr)
            indexes.jobsByProduct[jobStates[i].job->productId].push_back(static_cast<std::int32_t>(i));
    }
    indexes.productsByMold = gProductIndexesByMold(problem);
    return indexes;
}

void oAllocateCandidateProducts(const TzProblem& problem, const TzBeamState& beamState, TzCandidateChoice& choice,
                                const TzAllocationIndexes& indexes) {
    oAllocateIndexed(problem, beamState, choice, indexes.jobsByProduct, &indexes.productsByMold);
}

namespace {

// The mold's entry, made afresh unless the beam state holds the quantities it was made from;
// `place` is the mold's place in its load.
TzMoldCycleProducts::TzMoldEntry& gCheckedMoldEntry(const TzProblem& problem, const TzBeamState& beamState,
                                                    const std::wstring& machineId, const std::wstring& moldId,
                                                    std::size_t place, TzAllocationMemo& memo) {
    TzMoldCycleProducts& products = *memo.moldProducts;
    // Two remembered entries spare the lookup by mold id: one for the first mold of a load, one
    // shared by all later places. The stored pointer leads into byMold, so entries there must keep
    // their address while others are added.
    TzMoldCycleProducts::TzLastEntry& last = products.last[place == 0 ? 0 : 1];
    if (last.entry == nullptr || last.moldId != moldId) {
        last.entry = &products.byMold[moldId];
        last.moldId = moldId;
    }
    TzMoldCycleProducts::TzMoldEntry& entry = *last.entry;
    // Within one call the beam state is taken to be the same, so one check per entry is enough. A
    // call number of 0 switches this off, and because it is also what marks an entry as unfilled,
    // entries are then made anew on every request.
    if (entry.checkedInCall == products.call && products.call != 0) return entry;
    bool qSame = entry.checkedInCall != 0;
    // Quantities are compared by pointer, not by content. The entry shares ownership of those it
    // was made from, so their addresses cannot pass to other quantities while it holds them, and
    // equal pointers do mean the same quantity.
    for (std::size_t k = 0; qSame && k < entry.productIds.size(); ++k)
        qSame = entry.quantities[k] == beamState.productQuantities.at(*entry.productIds[k]);
    if (!qSame) {
        // The mark is taken away before the refill and set again at the end. Should a lookup throw
        // halfway, the next request finds 0 and starts over instead of using a half-filled entry.
        entry.checkedInCall = 0;
        entry.productsByCopies.clear();
        entry.productIds.clear();
        entry.quantities.clear();
        entry.demand = gMoldCycleDemand(problem, beamState.productQuantities, machineId, moldId,
                                        memo.indexes->productsByMold);
        const auto found = memo.indexes->productsByMold.find(moldId);
        if (found != memo.indexes->productsByMold.end()) {
            for (const std::size_t i : found->second) {
                const std::wstring& productId = problem.products.at(i).productId;
                // This is a pointer into the problem's own product list, so the problem must
                // outlive the memo and its products must not be moved meanwhile.
                entry.productIds.push_back(&productId);
                entry.quantities.push_back(beamState.productQuantities.at(productId));
            }
        }
    }
    entry.checkedInCall = products.call;
    return entry;
}

// The products a copy count of the mold makes, with the place of each among the mold's products.
TzMoldCycleProducts::TzMoldEntry::TzCopies gMoldCopies(const TzMoldCycleProducts::TzMoldEntry& mold,
                                                        const TzMoldQty& moldQty) {
    TzMoldCycleProducts::TzMoldEntry::TzCopies copies;
    oAppendMoldCycleProducts(copies.products, mold.demand, moldQty.qty);
    for (const TzProductStarts& starts : copies.products) {
        // Place -1 with a null id marks a product that is not among the mold's indexed products;
        // gCandidateProductQuantity then falls back to the beam state. The places and ids are
        // pushed for every product, so the three lists stay parallel.
        std::int32_t place = -1;
        const std::wstring* id = nullptr;
        for (std::size_t k = 0; k < mold.productIds.size(); ++k) {
            if (*mold.productIds[k] != starts.productId) continue;
            place = static_cast<std::int32_t>(k);
            id = mold.productIds[k];
            break;
        }
        copies.quantityPlaces.push_back(place);
        copies.quantityIds.push_back(id);
    }
    return copies;
}

}  // namespace

// Fills candidate.products mold by mold, and in step with it memo.productQuantities, where entry i
// points to the quantity of product i. Two molds that make the same product leave two entries,
// which qEachProductOnce detects later. The noted pointers lead into the mold entries and hold
// until those are refilled.
void oSetCandidateProducts(const TzProblem& problem, const TzBeamState& beamState, TzCandidateChoice& choice,
                           TzAllocationMemo& memo) {
    TzArmLoadCandidate& candidate = choice.candidate;
    // The record is reused from proposal to proposal: its entries are written over, so their
    // texts keep the room they have.
    std::vector<TzProductStarts>& products = candidate.products;
    // The mold entry's quantities are the beam state's from the check on (one call, one state).
    auto& quantities = memo.productQuantities;
    std::size_t used = 0;
    for (std::size_t m = 0; m < candidate.moldQtys.size(); ++m) {
        const TzMoldQty& moldQty = candidate.moldQtys[m];
        TzMoldCycleProducts::TzMoldEntry& mold =
            gCheckedMoldEntry(problem, beamState, candidate.machineId, moldQty.moldId, m, memo);
        // What a mold makes at a given copy count is worked out on first use and kept in its entry
        // until the quantities behind it change.
        auto entry = mold.productsByCopies.find(moldQty.qty);
        if (entry == mold.productsByCopies.end())
            entry = mold.productsByCopies.emplace(moldQty.qty, gMoldCopies(mold, moldQty)).first;
        const TzMoldCycleProducts::TzMoldEntry::TzCopies& copies = entry->second;
        for (std::size_t k = 0; k < copies.products.size(); ++k) {
            if (used < products.size())
                products[used] = copies.products[k];
            else
                products.push_back(copies.products[k]);
            const std::int32_t place = copies.quantityPlaces[k];
            const auto known =
                place < 0 ? std::pair<const std::wstring*, const std::shared_ptr<const TzProductQuantity>*>{}
                          : std::pair{copies.quantityIds[k], &mold.quantities[static_cast<std::size_t>(place)]};
            if (used < quantities.size())
                quantities[used] = known;
            else
                quantities.push_back(known);
            ++used;
        }
    }
    // Cuts off what a longer earlier proposal left behind: after one with 3 products, a proposal
    // with 2 overwrites the first two entries and drops the third. Both lists must end at the same
    // length, as gCandidateProductQuantity tests for that.
    products.resize(used);
    quantities.resize(used);
}

const std::shared_ptr<const TzProductQuantity>& gCandidateProductQuantity(const TzBeamState& beamState,
                                                                          const TzArmLoadCandidate& candidate,
                                                                          std::size_t i, const TzAllocationMemo& memo) {
    const TzProductStarts& starts = candidate.products[i];
    // Equal length alone does not show that the memo was filled for this candidate, so the product
    // id is compared as well. Neither test sees a change of beam state: the memo must have been
    // filled from the same one.
    if (memo.productQuantities.size() == candidate.products.size()) {
        const auto& [productId, quantity] = memo.productQuantities[i];
        if (productId != nullptr && *productId == starts.productId) return *quantity;
    }
    return beamState.productQuantities.at(starts.productId);
}

namespace {

// The account of a job in a quantity of its product, looked for first in the beam state's
// quantity and then known by its place; a place that holds another owner is searched again.
const TzJobAccount* gMemoAccountOf(const TzProductQuantity& quantity, const TzJob& job, std::size_t jobIndex,
                                   std::vector<std::int64_t>& places) {
    // A place is stored as position plus 1, so that 0 can mean not looked for yet and -1 not
    // found. An account at position 2 is stored as 3.
    std::int64_t& known = places[jobIndex];
    if (known == 0) {
        const TzJobAccount* found = gAccountOf(quantity, job.jobId);
        known = found == nullptr ? -1 : found - quantity.accounts.data() + 1;
        return found;
    }
    // Working a quantity out again changes no account's owner or place, so the first account of
    // the owner there is the first here.
    if (known > 0 && static_cast<std::size_t>(known - 1) < quantity.accounts.size() &&
        quantity.accounts[static_cast<std::size_t>(known - 1)].ownerId == job.jobId)
        return &quantity.accounts[static_cast<std::size_t>(known - 1)];
    return gAccountOf(quantity, job.jobId);
}

// A job of a touched product with its product's quantities before and after the candidate.
struct TzTouchedJob {
    std::int32_t jobIndex;
    const TzProductQuantity* before;
    const TzProductQuantity* after;
};

void oPrepareAccountPlaces(const TzBeamState& beamState, TzAllocationMemo& memo) {
    std::vector<std::int64_t>& places = memo.afterStarts->accountPlaceByJob;
    // Places are cleared just when the number of job states changes. Places left from another beam
    // state do no harm, because gMemoAccountOf checks the owner at the place and searches again if
    // it differs.
    if (places.size() != beamState.jobStates.size()) places.assign(beamState.jobStates.size(), 0);
}

// Hands a touched job to `take` (job index, job, required and deferrable gains) when its cover
// changes; the account places must be prepared.
template <typename Take>
void oMemoJobGain(const TzBeamState& beamState, const TzTouchedJob& entry, TzAllocationMemo& memo, Take& take) {
    const auto i = static_cast<std::size_t>(entry.jobIndex);
    const TzJob& job = *beamState.jobStates[i].job;
    // The account before is looked up first, so that a place not yet known is learned there and
    // then serves for the quantity after.
    const TzJobAccount* was = gMemoAccountOf(*entry.before, job, i, memo.afterStarts->accountPlaceByJob);
    const auto [required, deferrable] = gAccountGains(was, gMemoAccountOf(*entry.after, job, i, memo.afterStarts->accountPlaceByJob));
    if (required == 0 && deferrable == 0) return;
    take(i, job, required, deferrable);
}

// Hands every job of the touched products whose cover changes to `take` (job index, job, required
// and deferrable gains), in job-state order. A job belongs to one product, so the order is one.
template <typename Take>
void oForEachMemoJobGain(const TzBeamState& beamState, std::vector<TzTouchedJob>& touched, TzAllocationMemo& memo,
                         Take&& take) {
    std::sort(touched.begin(), touched.end(),
              [](const TzTouchedJob& a, const TzTouchedJob& b) { return a.jobIndex < b.jobIndex; });
    oPrepareAccountPlaces(beamState, memo);
    for (const TzTouchedJob& entry : touched) oMemoJobGain(beamState, entry, memo, take);
}

void oAddTouchedJobs(std::vector<TzTouchedJob>& touched, const TzAllocationMemo& memo, const std::wstring& productId,
                     const TzProductQuantity* before, const TzProductQuantity* after) {
    const auto jobs = memo.indexes->jobsByProduct.find(productId);
    if (jobs == memo.indexes->jobsByProduct.end()) return;
    for (const std::int32_t i : jobs->second) touched.push_back({i, before, after});
}

// The gains of every job of the touched products, in job-state order; each product's quantities
// before and after are found once.
void oAddMemoJobGains(const TzBeamState& beamState, TzCandidateChoice& choice, TzAllocationMemo& memo) {
    std::vector<TzTouchedJob> touched;
    for (const auto& [productId, quantity] : choice.productQuantities)
        oAddTouchedJobs(touched, memo, productId, beamState.productQuantities.at(productId).get(), quantity.get());
    oForEachMemoJobGain(beamState, touched, memo,
                        [&choice](std::size_t i, const TzJob& job, std::int32_t required, std::int32_t deferrable) {
                            oAddJobGainOfAccounts(choice, i, job, required, deferrable);
                        });
}

// The memo's entry of a product after the given starts of one mold entry; its quantity after is
// not worked out yet.
TzQuantitiesAfterStarts::TzAfter& gMemoAfterStarts(const std::shared_ptr<const TzProductQuantity>& before,
                                                   const TzProductStarts& starts, TzAllocationMemo& memo) {
    // The key is the quantity's address, the mold and the number of starts. Date, machine, arm and
    // cycle are not in it although the results depend on them, which is why
    // oUseQuantitiesAfterStartsAt has to clear the entries when the place changes.
    auto& byStarts = memo.afterStarts->byStarts;
    auto entry = byStarts.find(TzQuantitiesAfterStarts::TzKeyView(before.get(), starts.moldId, starts.startsQty));
    if (entry == byStarts.end()) {
        entry = byStarts.try_emplace({before.get(), starts.moldId, starts.startsQty}).first;
        // Holding the quantity keeps it alive as long as the entry, so its address cannot be
        // reused by another quantity and match this key by mistake.
        entry->second.before = before;
    }
    return entry->second;
}

// The product's quantity after the entry's starts, worked out once.
const std::shared_ptr<const TzProductQuantity>& gMemoQuantityAfterStarts(
    const TzProblem& problem, const std::shared_ptr<const TzProductQuantity>& before, const TzProductStarts& starts,
    const TzCandidatePlace& place, TzAllocationMemo& memo) {
    TzQuantitiesAfterStarts::TzAfter& entry = gMemoAfterStarts(before, starts, memo);
    // Built on first need and then shared: the choices that use these starts hold the same
    // unchangeable quantity as the memo.
    if (entry.after == nullptr) {
        entry.after = std::make_shared<const TzProductQuantity>(gQuantityAfterPlannedStart(
            problem, *before, place.date, place.machineId, place.armId, place.cycleIndex, starts));
    }
    return entry.after;
}

// The gains that one product's starts give its jobs, worked out once per entry, from its quantity
// after when made and otherwise from the accounts' cover after the starts.
const std::vector<TzCandidateServiceChange>& gMemoEntryGains(const TzProblem& problem, const TzBeamState& beamState,
                                                             const TzProductStarts& starts,
                                                             const TzCandidatePlace& place,
                                                             TzQuantitiesAfterStarts::TzAfter& entry,
                                                             TzAllocationMemo& memo) {
    // Kept gains refer to jobs by job-state index, so they fit just those beam states that list
    // the jobs in the same order.
    if (entry.qGainsKnown) return entry.gains;
    std::vector<TzCandidateServiceChange>& gains = entry.gains;
    // The gains are marked as known at the very end, so a run that threw may have left some here;
    // they must not be listed twice.
    gains.clear();
    const auto take = [&gains](std::size_t i, const TzJob&, std::int32_t required, std::int32_t deferrable) {
        gains.push_back(TzCandidateServiceChange{static_cast<std::int32_t>(i),
                                                 gWrapped(std::int64_t{required} + deferrable), required, deferrable});
    };
    // The index lists each product's jobs in job-state order.
    oPrepareAccountPlaces(beamState, memo);
    const auto jobs = memo.indexes->jobsByProduct.find(starts.productId);
    // If a choice has already had the full quantity made, its accounts are compared directly.
    // Otherwise just the cover is worked out, which spares building a quantity for a candidate
    // that may not be taken up.
    if (entry.after != nullptr) {
        if (jobs != memo.indexes->jobsByProduct.end())
            for (const std::int32_t i : jobs->second)
                oMemoJobGain(beamState, {i, entry.before.get(), entry.after.get()}, memo, take);
        entry.qGainsKnown = true;
        return entry.gains;
    }
    const TzProductQuantity& before = *entry.before;
    TzPlannedCoverWork& work = memo.afterStarts->coverWork;
    // The work area is shared by all entries and written over by the next use, so the gains are
    // copied out of it before returning.
    oPlannedCoverAfterStart(problem, before, place.date, place.machineId, place.armId, place.cycleIndex, starts, work);
    if (jobs != memo.indexes->jobsByProduct.end()) {
        for (const std::int32_t i : jobs->second) {
            const auto index = static_cast<std::size_t>(i);
            const TzJob& job = *beamState.jobStates[index].job;
            // Booking starts changes no account's owner or place, so the job's account after
            // stands where it stands before.
            const TzJobAccount* was = gMemoAccountOf(before, job, index, memo.afterStarts->accountPlaceByJob);
            // Cover entries stand in account order, so the account's distance from the first one
            // picks its cover: the third account reads cover[2]. Without an account before, null
            // is passed on and gAccountGains throws.
            const TzPlannedCover* now =
                was == nullptr ? nullptr : &work.cover[static_cast<std::size_t>(was - before.accounts.data())];
            const auto [required, deferrable] = gAccountGains(was, now);
            if (required != 0 || deferrable != 0) take(index, job, required, deferrable);
        }
    }
    entry.qGainsKnown = true;
    return entry.gains;
}

bool qEachProductOnce(const std::vector<TzProductStarts>& products) {
    for (std::size_t i = 0; i < products.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (products[j].productId == products[i].productId) return false;
    return true;
}

}  // namespace

// To be called before the memo is used for a place. The same place keeps its entries; any other
// drops them, as planned starts are booked with their date, machine, arm and cycle. The account
// places by job do not depend on the place and stay.
void oUseQuantitiesAfterStartsAt(TzQuantitiesAfterStarts& quantities, const std::wstring& date,
                                 const std::wstring& machineId, const std::wstring& armId, std::int32_t cycleIndex) {
    if (quantities.cycleIndex == cycleIndex && quantities.armId == armId && quantities.machineId == machineId &&
        quantities.date == date)
        return;
    quantities.byStarts.clear();
    quantities.date = date;
    quantities.machineId = machineId;
    quantities.armId = armId;
    quantities.cycleIndex = cycleIndex;
}

// Needs candidate.products already set, for example by oSetCandidateProducts, and replaces the
// choice's jobs, gains and private quantities. Both branches leave one quantity per product in the
// choice, from which the gains are then read in the same way.
void oFinishCandidateAllocation(const TzProblem& problem, const TzBeamState& beamState, TzCandidateChoice& choice,
                                TzAllocationMemo& memo) {
    TzArmLoadCandidate& candidate = choice.candidate;
    if (!qEachProductOnce(candidate.products)) {
        // Starts of one product from two entries add up in one quantity; nothing to share.
        oStartAllocationFromProducts(problem, beamState, choice);
    } else {
        oResetAllocation(choice);
        const TzCandidatePlace place{candidate.date, candidate.machineId, candidate.armId, candidate.cycleIndex};
        for (const TzProductStarts& starts : candidate.products) {
            const std::shared_ptr<const TzProductQuantity>& before = beamState.productQuantities.at(starts.productId);
            choice.productQuantities.emplace(starts.productId,
                                             gMemoQuantityAfterStarts(problem, before, starts, place, memo));
        }
    }
    oAddMemoJobGains(beamState, choice, memo);
}

// Gives the gains that oFinishCandidateAllocation would list, without building a choice in the
// usual case. The place comes from the argument, not from the candidate's own fields. The job
// returned is that of the first gain, the one a finished choice would carry as its jobId, or null
// when no cover changes.
const TzJob* gCandidateJobGains(const TzProblem& problem, const TzBeamState& beamState,
                                const TzArmLoadCandidate& candidate, const TzCandidatePlace& place,
                                TzAllocationMemo& memo, std::vector<TzCandidateServiceChange>& gains) {
    gains.clear();
    if (!qEachProductOnce(candidate.products)) {
        // With a product listed twice, gains worked out per entry would both start from the same
        // quantity and could count the same demand twice. A temporary choice books the starts
        // together instead.
        TzCandidateChoice choice;
        choice.candidate.products = candidate.products;
        choice.candidate.moldQtys = candidate.moldQtys;
        choice.candidate.date = place.date;
        choice.candidate.machineId = place.machineId;
        choice.candidate.armId = place.armId;
        choice.candidate.cycleIndex = place.cycleIndex;
        oStartAllocationFromProducts(problem, beamState, choice);
        oAddMemoJobGains(beamState, choice, memo);
        gains = std::move(choice.jobTakes);
        return gains.empty() ? nullptr : beamState.jobStates[static_cast<std::size_t>(gains.front().jobIndex)].job;
    }
    // A job belongs to one product, so the products' gains merge into job-state order. The
    // quantities that oSetCandidateProducts found are taken where they stand under the same id.
    for (std::size_t i = 0; i < candidate.products.size(); ++i) {
        const TzProductStarts& starts = candidate.products[i];
        TzQuantitiesAfterStarts::TzAfter& entry =
            gMemoAfterStarts(gCandidateProductQuantity(beamState, candidate, i, memo), starts, memo);
        const std::vector<TzCandidateServiceChange>& own =
            gMemoEntryGains(problem, beamState, starts, place, entry, memo);
        gains.insert(gains.end(), own.begin(), own.end());
    }
    // A single product's gains are already in order. With two, lists such as 0, 3 and 1 have to
    // become 0, 1, 3, or the first gain would not be the lowest job. No index occurs twice, so
    // ties need no rule.
    if (candidate.products.size() > 1)
        std::sort(gains.begin(), gains.end(), [](const TzCandidateServiceChange& a, const TzCandidateServiceChange& b) {
            return a.jobIndex < b.jobIndex;
        });
    return gains.empty() ? nullptr : beamState.jobStates[static_cast<std::size_t>(gains.front().jobIndex)].job;
}
