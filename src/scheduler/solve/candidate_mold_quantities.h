#pragma once
// How many copies of a job's mold an arm may still take in the cycle being built (less the
// copies blocked in transfer, already used in the cycle, or still held by other arms), which
// copy counts a candidate tries, and what a candidate load does to the demand of each job.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "scheduler/demand/cycle_products.h"
#include "scheduler/demand/quantity_state.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/beam_records.h"

using TzCycleLoadsByArm = std::map<std::wstring, std::vector<TzMoldQty>>;
using TzUsedQtyByMold = std::map<std::wstring, std::int32_t>;

// Entries compare mold ids exactly, case included; the sum wraps in 32 bits.
std::int32_t gMoldQtyInLoadByMoldId(const std::vector<TzMoldQty>& moldQtys, const std::wstring& moldId);
std::int32_t gBlockedMoldQty(const TzBeamState& beamState, std::int32_t cycleIndex, const std::wstring& moldId);
// Copies that other arms carried last cycle and do not keep in this one are in transfer; an arm
// not yet decided in the cycle keeps none. Nothing is held without a transfer lag.
std::int32_t gOtherArmCarryQty(const TzBeamState& beamState, const TzCycleLoadsByArm& cycleLoadsByArm,
                               const std::wstring& armId, const std::wstring& moldId, std::int32_t transferLagSlots);
std::int32_t gAvailableMoldCap(const TzJobState& jobState, const TzBeamState& beamState,
                               const TzCycleLoadsByArm& cycleLoadsByArm, const std::wstring& armId,
                               std::int32_t cycleIndex, const TzUsedQtyByMold& usedQtyByMold,
                               std::int32_t transferLagSlots);
// The whole copies that make `starts` pieces, capped at copyCap and never negative.
std::int32_t gMaxUsableMoldQty(std::int64_t starts, std::int32_t partsPerCycle, std::int32_t copyCap);

TzCandidateMoldUse gMoldUse(std::int32_t jobIndex, std::int32_t moldQty);
std::int32_t gTotalMoldQty(const std::vector<TzCandidateMoldUse>& moldUses);
void oAddUniqueMoldQty(std::vector<std::int32_t>& qtys, std::int32_t qty);
// [n, 2, 1] without repeats and without counts below 1; [1] for n below 2.
std::vector<std::int32_t> gCandidateMoldQtys(std::int32_t n);

// Sets the candidate's products, jobs and first mold, and the choice's private quantities and
// job gains (only jobs whose covered demand changes, in job-state order). The beam state's
// quantities are not changed.
void oAllocateCandidateProducts(const TzProblem& problem, const TzBeamState& beamState, TzCandidateChoice& choice);

// The indexes of the beam state's job states by their product id, ascending.
using TzJobIndexesByProduct = std::map<std::wstring, std::vector<std::int32_t>>;
TzJobIndexesByProduct gJobIndexesByProduct(const std::vector<TzJobState>& jobStates);
// The same allocation, visiting only the jobs of the touched products; `jobsByProduct` must be
// the index of the beam state's job states.
void oAllocateCandidateProducts(const TzProblem& problem, const TzBeamState& beamState, TzCandidateChoice& choice,
                                const TzJobIndexesByProduct& jobsByProduct);

// What a caller that allocates many candidates of one beam state makes once: the state's job
// states by product and the problem's products by mold.
// The ids are views into the problem's jobs and products.
struct TzAllocationIndexes {
    std::unordered_map<std::wstring_view, std::vector<std::int32_t>> jobsByProduct;
    TzProductIndexesByMold productsByMold;
};
TzAllocationIndexes gAllocationIndexes(const TzProblem& problem, const std::vector<TzJobState>& jobStates);
void oAllocateCandidateProducts(const TzProblem& problem, const TzBeamState& beamState, TzCandidateChoice& choice,
                                const TzAllocationIndexes& indexes);

// The quantity a product stands at after given starts of a mold at one place (date, machine, arm
// and cycle), by the product's quantity before, the mold id and the starts (its planned start
// differs between the candidates of one place only in its count), with the gains it gives the
// product's jobs. Quantities are read-only records, so the beam states that hold the same
// quantity before share the answer; each entry keeps that quantity alive, so that its address
// names it while the entry lives. The gains hold for one list of jobs (the caller's indexes').
// Most entries are asked only for their gains, which are worked out from the accounts' cover
// alone, without a copy of the quantity; the quantity after is made once it is asked for.
struct TzQuantitiesAfterStarts {
    struct TzAfter {
        std::shared_ptr<const TzProductQuantity> before;
        // Null until asked for.
        std::shared_ptr<const TzProductQuantity> after;
        // The gains of the product's jobs whose cover changes, in job-state order, once asked.
        bool qGainsKnown = false;
        std::vector<TzCandidateServiceChange> gains;
    };
    std::wstring date;
    std::wstring machineId;
    std::wstring armId;
    std::int32_t cycleIndex = 0;
    // Found with a view of the mold id, so that a lookup copies no text; the quantity and the
    // starts are hashed and compared first, so that only a match compares the text.
    using TzKey = std::tuple<const TzProductQuantity*, std::wstring, std::int64_t>;
    using TzKeyView = std::tuple<const TzProductQuantity*, std::wstring_view, std::int64_t>;
    struct TzKeyHash {
        using is_transparent = void;
        template <typename K>
        std::size_t operator()(const K& key) const {
            return std::hash<const void*>{}(std::get<0>(key)) ^
                   static_cast<std::size_t>(static_cast<std::uint64_t>(std::get<2>(key)) * 0x9E3779B97F4A7C15ull);
        }
    };
    struct TzKeyEqual {
        using is_transparent = void;
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            return std::get<0>(a) == std::get<0>(b) && std::get<2>(a) == std::get<2>(b) &&
                   std::wstring_view(std::get<1>(a)) == std::wstring_view(std::get<1>(b));
        }
    };
    std::unordered_map<TzKey, TzAfter, TzKeyHash, TzKeyEqual> byStarts;
    // The room the gains are worked out in.
    TzPlannedCoverWork coverWork;
    // Where each job's account stands among its product's accounts, by job index: the place
    // plus 1, 0 until looked for, -1 for none. Booking starts moves no account, so the places
    // hold from place to place; each is checked against the account's owner before use.
    std::vector<std::int64_t> accountPlaceByJob;
};
// Empties the quantities unless they are those of this place, which they then belong to.
void oUseQuantitiesAfterStartsAt(TzQuantitiesAfterStarts& quantities, const std::wstring& date,
                                 const std::wstring& machineId, const std::wstring& armId, std::int32_t cycleIndex);

// The products that each copy count of a mold makes on one machine (each mold entry of a load is
// shared out on its own), from the mold's open demand ordered once, with the quantities of the
// mold's products they were worked out from (kept alive, so that their addresses name them). A
// mold's entry is checked against a beam state's quantities once per `call` and made afresh when
// they differ.
struct TzMoldCycleProducts {
    struct TzMoldEntry {
        // The ids of the mold's products (the problem's texts, so an entry holds for one
        // problem) and their quantities, in declared order.
        std::vector<const std::wstring*> productIds;
        std::vector<std::shared_ptr<const TzProductQuantity>> quantities;
        TzMoldCycleDemand demand;
        // Each product's place among the mold's products (and their quantities), -1 for none,
        // and the id of the product there (the problem's text), null for none.
        struct TzCopies {
            std::vector<TzProductStarts> products;
            std::vector<std::int32_t> quantityPlaces;
            std::vector<const std::wstring*> quantityIds;
        };
        std::map<std::int32_t, TzCopies> productsByCopies;
        std::uint64_t checkedInCall = 0;
    };
    std::uint64_t call = 0;
    std::unordered_map<std::wstring, TzMoldEntry> byMold;
    // The entries asked for last at the first and at a later place of a load (entries stay where
    // they are), since proposals come mold by mold, each first mold with partner after partner;
    // forgotten when the record is copied or moved.
    struct TzLastEntry {
        std::wstring moldId;
        TzMoldEntry* entry = nullptr;
        TzLastEntry() = default;
        TzLastEntry(const TzLastEntry&) {}
        TzLastEntry& operator=(const TzLastEntry&) {
            entry = nullptr;
            return *this;
        }
    };
    TzLastEntry last[2];
};

// The indexes (made for the beam state's job states), the mold cycle products (of the machine)
// and the quantities after starts (of the candidates' place), all kept by the caller, for the
// allocations of one beam state's candidates for one arm, machine, date and cycle. The
// quantities are shared, read-only, by every choice that makes the same starts.
struct TzAllocationMemo {
    const TzAllocationIndexes* indexes = nullptr;
    TzMoldCycleProducts* moldProducts = nullptr;
    TzQuantitiesAfterStarts* afterStarts = nullptr;
    // The beam state's quantity of each product that oSetCandidateProducts last wrote, in their
    // order, with the product id it stands under (both null where not known), so that the
    // candidate's job gains need not look them up again.
    std::vector<std::pair<const std::wstring*, const std::shared_ptr<const TzProductQuantity>*>> productQuantities;
};
// The same allocation in two steps, for callers that may drop the candidate on its products
// alone: the first sets only the candidate's products; the second, run only after the first,
// does the rest. Every candidate given one memo must be of its beam state, arm, machine, date
// and cycle.
void oSetCandidateProducts(const TzProblem& problem, const TzBeamState& beamState, TzCandidateChoice& choice,
                           TzAllocationMemo& memo);
void oFinishCandidateAllocation(const TzProblem& problem, const TzBeamState& beamState, TzCandidateChoice& choice,
                                TzAllocationMemo& memo);
// The beam state's quantity of the candidate's product at place i: the one oSetCandidateProducts
// found, when it stands under the same product id, else the state's own by id.
const std::shared_ptr<const TzProductQuantity>& gCandidateProductQuantity(const TzBeamState& beamState,
                                                                          const TzArmLoadCandidate& candidate,
                                                                          std::size_t i, const TzAllocationMemo& memo);

// Where a candidate's starts are booked: its date, machine, arm and cycle.
struct TzCandidatePlace {
    const std::wstring& date;
    const std::wstring& machineId;
    const std::wstring& armId;
    std::int32_t cycleIndex = 0;
};
// The job gains that oFinishCandidateAllocation lists for a candidate whose products are set by
// oSetCandidateProducts, without the choice's quantities or job texts, for a caller that ranks
// many candidates and keeps few; the first gaining job (whose ids the finished candidate names),
// null without a gain.
const TzJob* gCandidateJobGains(const TzProblem& problem, const TzBeamState& beamState,
                                const TzArmLoadCandidate& candidate, const TzCandidatePlace& place,
                                TzAllocationMemo& memo, std::vector<TzCandidateServiceChange>& gains);
