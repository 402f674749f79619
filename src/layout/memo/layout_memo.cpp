/*
 * Keeps solved layout answers by key within a byte budget and throws out the least recently used
 * first. A caller looks a key up with qFind and hands a newly solved answer to oStore; with a
 * claim, other threads asking for the same key wait until oEndClaim. Two maps, one per answer
 * kind, share a recency list whose elements point to map positions, while each entry points back
 * to its list element. One mutex guards store, counters and claims, and methods ending in Locked
 * expect it held.
 */
#include "layout/memo/layout_memo.h"

#include <array>
#include <charconv>
#include <list>
#include <map>
#include <new>
#include <stdexcept>
#include <utility>

#include "layout/memo/layout_memo_charge.h"
#include "layout_state/layout_thread_state.h"

// The store's own records. TqLayoutMemoStore is declared in the header, so the types of its
// fields live in a named namespace of this file's rather than an anonymous one.
namespace tqlayoutmemo {

enum class TqMemoKind { result, batch };

// Declared ahead because the types form a ring: an entry holds a list iterator, the list element
// holds map iterators, and the maps hold entries. The unique_ptr breaks the ring and lets a
// replacement swap the entry while its map node stays.
template <typename Answer>
struct TqMemoEntry;

template <typename Answer>
using TqMemoMap = std::map<std::string, std::unique_ptr<TqMemoEntry<Answer>>>;

// One element of the recency list: the kind of the entry and its position in that kind's map.
struct TqMemoRecency {
    // Selects which of the two iterators below may be used; the other is default-made and must not
    // be followed.
    TqMemoKind kind = TqMemoKind::result;
    TqMemoMap<TqLayoutResult>::iterator resultPos;         // when a result
    TqMemoMap<TqLayoutCandidateBatch>::iterator batchPos;  // when a batch
};

using TqMemoRecencyList = std::list<TqMemoRecency>;

template <typename Answer>
struct TqMemoEntry {
    Answer answer;
    // The charge under the factor in force at storing. A changed factor drops the store, so
    // eviction can subtract this number as it stands.
    std::uint64_t chargedBytes = 0;
    TqMemoRecencyList::iterator recency;  // lets a hit move the entry to the front at once
};

}  // namespace tqlayoutmemo

using namespace tqlayoutmemo;

namespace {

// Whether factor × raw exceeds the limit, without overflowing the product.
bool qChargeExceeds(std::uint64_t factor, std::uint64_t rawBytes, std::uint64_t limit) {
    // The rounded-down division still gives the exact answer: with limit 100 and 30 raw bytes, 100
    // / 30 is 3, so factor 3 (90) passes and 4 (120) exceeds. The zero test keeps the division
    // valid.
    return rawBytes != 0 && factor > limit / rawBytes;
}

}  // namespace

// Present exactly while the memo holds an entry; std::string orders keys as unsigned bytes
// with a proper prefix first, as the key order asks.
struct TqLayoutMemoStore {
    // Map and list iterators stay valid until their own element is erased, which lets maps and
    // list point into each other.
    TqMemoMap<TqLayoutResult> results;
    TqMemoMap<TqLayoutCandidateBatch> batches;
    TqMemoRecencyList recency;  // most recently used first

    template <typename Answer>
    TqMemoMap<Answer>& gMap();
};

template <>
TqMemoMap<TqLayoutResult>& TqLayoutMemoStore::gMap<TqLayoutResult>() {
    return results;
}
template <>
TqMemoMap<TqLayoutCandidateBatch>& TqLayoutMemoStore::gMap<TqLayoutCandidateBatch>() {
    return batches;
}

namespace {

template <typename Answer>
constexpr TqMemoKind gKind();
template <>
constexpr TqMemoKind gKind<TqLayoutResult>() {
    return TqMemoKind::result;
}
template <>
constexpr TqMemoKind gKind<TqLayoutCandidateBatch>() {
    return TqMemoKind::batch;
}

template <typename Answer>
TqMemoRecency gRecency(typename TqMemoMap<Answer>::iterator pos);
template <>
TqMemoRecency gRecency<TqLayoutResult>(TqMemoMap<TqLayoutResult>::iterator pos) {
    return {TqMemoKind::result, pos, {}};
}
template <>
TqMemoRecency gRecency<TqLayoutCandidateBatch>(TqMemoMap<TqLayoutCandidateBatch>::iterator pos) {
    return {TqMemoKind::batch, {}, pos};
}

template <typename Answer>
std::uint64_t& gEntryCount(TqLayoutMemoCounters& counters) {
    return gKind<Answer>() == TqMemoKind::result ? counters.resultEntries : counters.batchEntries;
}

template <typename Answer>
std::uint64_t& gHitCount(TqLayoutMemoCounters& counters) {
    return gKind<Answer>() == TqMemoKind::result ? counters.resultHits : counters.batchHits;
}

}  // namespace

TqLayoutMemo::TqLayoutMemo() = default;
TqLayoutMemo::~TqLayoutMemo() = default;

// Takes only the store's fixed overhead off the byte count, not the charges of entries, so it
// suits a store that is already empty. Leaves store_ null.
std::unique_ptr<TqLayoutMemoStore> TqLayoutMemo::gReleaseStoreLocked() {
    if (store_ != nullptr) counters_.bytes -= chargeFactor_ * tqlayout::kMemoStoreOverheadBytes;
    return std::move(store_);
}

// A lower budget under the same factor evicts from the old end. A budget of 0 or a new factor
// drops everything, since the stored charges would no longer match. Running totals and claims_
// survive both.
void TqLayoutMemo::oSetBudget(std::uint64_t budgetBytes, std::uint64_t chargeFactor) {
    std::unique_ptr<TqLayoutMemoStore> released;  // its entries die after the lock is let go
    const std::lock_guard<std::mutex> lock(mutex_);
    budgetBytes_.store(budgetBytes);
    const bool qSameFactor = chargeFactor == chargeFactor_;
    chargeFactor_ = chargeFactor;
    if (budgetBytes != 0 && qSameFactor) {
        oEvictLocked();
        return;
    }
    released = std::move(store_);
    counters_.bytes = 0;
    counters_.resultEntries = 0;
    counters_.batchEntries = 0;
}

// Keeps budget, factor, running totals and claims, so a thread in the middle of a claimed solve
// can still end its claim.
void TqLayoutMemo::oClear() {
    std::unique_ptr<TqLayoutMemoStore> released;
    const std::lock_guard<std::mutex> lock(mutex_);
    released = std::move(store_);
    counters_.bytes = 0;
    counters_.resultEntries = 0;
    counters_.batchEntries = 0;
}

// Reads without the lock, so the answer may be out of date at once; lookups and stores test the
// budget again under the lock.
bool TqLayoutMemo::qEnabled() const { return budgetBytes_.load() != 0; }

TqLayoutMemoCounters TqLayoutMemo::gCounters() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    TqLayoutMemoCounters counters = counters_;
    // Derived fields are filled in on the copy. With factor 4, 4000 charged bytes report as 1000
    // raw bytes, store overhead included.
    counters.budgetBytes = budgetBytes_.load();
    counters.entryLimitBytes = counters.budgetBytes / 4;
    counters.chargeFactor = chargeFactor_;
    counters.rawAccountedBytes = chargeFactor_ == 0 ? 0 : counters.bytes / chargeFactor_;
    counters.storeBytes = store_ != nullptr ? chargeFactor_ * tqlayout::kMemoStoreOverheadBytes : 0;
    return counters;
}

std::uint64_t TqLayoutMemo::gEntryLimitLocked() const { return budgetBytes_.load() / 4; }

// A hit copies the answer out under the lock. A miss with a claim pointer registers this thread as
// the key's solver, or waits for the thread that already is. An allocation failure is counted, not
// thrown, and returns false with no claim given.
template <typename Answer>
bool TqLayoutMemo::qFindKind(const std::string& key, std::optional<Answer>& out, const std::string** claim) {
    try {
        std::unique_lock<std::mutex> lock(mutex_);
        // After a wait each round starts afresh, because budget, store and entry may have changed
        // while the lock was released.
        for (;;) {
            if (budgetBytes_.load() == 0) return false;
            TqMemoMap<Answer>* pMap = store_ != nullptr ? &store_->gMap<Answer>() : nullptr;
            const auto pos = pMap != nullptr ? pMap->find(key) : typename TqMemoMap<Answer>::iterator{};
            if (pMap != nullptr && pos != pMap->end()) {
                oThrowIfFault(kMemoFaultHitCopy);
                // Copied before the recency move and the hit count, so a copy that throws leaves
                // both as they were.
                out.emplace(pos->second->answer);
                store_->recency.splice(store_->recency.begin(), store_->recency, pos->second->recency);
                ++gHitCount<Answer>(counters_);
                return true;
            }
            if (claim != nullptr) {
                const std::thread::id self = std::this_thread::get_id();
                const auto [at, qNew] = claims_.try_emplace(key, self);
                // A thread that already claims this key is not made to wait, as it would wait for
                // itself. It gets a miss with *claim left alone, so the claim is handed out once.
                if (!qNew && at->second != self) {
                    claimEnded_.wait(lock);
                    continue;
                }
                // Points at the key inside claims_ and stays valid until oEndClaim erases it.
                if (qNew) *claim = &at->first;
            }
            ++counters_.misses;
            return false;
        }
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {}
    // The lock ended with the try block, so the mutex can be taken again here.
    oCountMemoFailure();
    return false;
}

// Assigns `out` only after a hit; a miss or a failed copy leaves the caller's answer as it was.
template <typename Answer>
bool TqLayoutMemo::qFindReplacing(const std::string& key, Answer& out, const std::string** claim) {
    std::optional<Answer> found;
    if (!qFindKind(key, found, claim)) return false;
    out = std::move(*found);
    return true;
}

bool TqLayoutMemo::qFind(const std::string& key, TqLayoutResult& out) { return qFindReplacing(key, out, nullptr); }
bool TqLayoutMemo::qFind(const std::string& key, TqLayoutCandidateBatch& out) {
    return qFindReplacing(key, out, nullptr);
}
bool TqLayoutMemo::qFind(const std::string& key, std::optional<TqLayoutResult>& out) {
    return qFindKind(key, out, nullptr);
}
bool TqLayoutMemo::qFind(const std::string& key, std::optional<TqLayoutCandidateBatch>& out) {
    return qFindKind(key, out, nullptr);
}
bool TqLayoutMemo::qFind(const std::string& key, TqLayoutResult& out, const std::string*& claim) {
    return qFindReplacing(key, out, &claim);
}
bool TqLayoutMemo::qFind(const std::string& key, TqLayoutCandidateBatch& out, const std::string*& claim) {
    return qFindReplacing(key, out, &claim);
}
bool TqLayoutMemo::qFind(const std::string& key, std::optional<TqLayoutResult>& out, const std::string*& claim) {
    return qFindKind(key, out, &claim);
}
bool TqLayoutMemo::qFind(const std::string& key, std::optional<TqLayoutCandidateBatch>& out,
                         const std::string*& claim) {
    return qFindKind(key, out, &claim);
}

// Call once for each claim handed out, since the found position is erased unchecked. Store the
// answer first: a woken thread looks the key up again and, on a miss, takes the claim and solves
// anew.
void TqLayoutMemo::oEndClaim(const std::string* claim) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        claims_.erase(claims_.find(*claim));
    }
    // Wakes all waiters because they may be waiting for different keys.
    claimEnded_.notify_all();
}

// Checks the size under the lock, copies the answer without it, then locks again to insert or
// replace, so a large copy does not hold up other threads.
template <typename Answer>
void TqLayoutMemo::oStoreKind(std::string&& key, const Answer& answer, std::uint64_t allocationFailureSnapshot) {
    // An answer solved through a caught allocation failure may be poorer than a fresh solve.
    if (gLayoutAllocationFailureCount != allocationFailureSnapshot) {
        const std::lock_guard<std::mutex> lock(mutex_);
        ++counters_.refusedAllocationFailure;
        return;
    }
    // Declared before any lock so that a replaced entry is destroyed after the lock is let go.
    std::unique_ptr<TqMemoEntry<Answer>> entry;
    try {
        const std::uint64_t rawBytes = tqlayout::gMemoRawChargeBytes(key, answer);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            const std::uint64_t budget = budgetBytes_.load();
            if (budget == 0) return;
            if (qChargeExceeds(chargeFactor_, rawBytes, budget / 4)) {
                ++counters_.refusedOversize;
                return;
            }
        }
        oThrowIfFault(kMemoFaultStoreClone);
        entry = std::make_unique<TqMemoEntry<Answer>>();
        entry->answer = answer;

        const std::lock_guard<std::mutex> lock(mutex_);
        const std::uint64_t budget = budgetBytes_.load();
        // The budget or the factor may have changed while the clone was made.
        if (budget == 0 || qChargeExceeds(chargeFactor_, rawBytes, budget / 4)) return;
        // Cannot overflow: the check above keeps the product within a quarter of the budget.
        entry->chargedBytes = chargeFactor_ * rawBytes;

        if (store_ != nullptr) {
            TqMemoMap<Answer>& map = store_->gMap<Answer>();
            if (const auto pos = map.find(key); pos != map.end()) {
                // Unsigned wrap-around makes this right for a smaller answer too: going from 1000
                // to 400 charged bytes adds 400 - 1000 modulo 2^64, which takes off 600.
                counters_.bytes += entry->chargedBytes - pos->second->chargedBytes;
                entry->recency = pos->second->recency;
                store_->recency.splice(store_->recency.begin(), store_->recency, entry->recency);
                pos->second.swap(entry);  // `entry` now holds the old one
                ++counters_.replacements;
                oEvictLocked();
                return;
            }
        }
        if (store_ == nullptr) {
            store_ = std::make_unique<TqLayoutMemoStore>();
            // Added only once the store exists, so a failed allocation leaves the count unchanged.
            counters_.bytes += chargeFactor_ * tqlayout::kMemoStoreOverheadBytes;
        }
        oThrowIfFault(kMemoFaultMapInsertion);
        TqMemoMap<Answer>& map = store_->gMap<Answer>();
        // The entry stays null until the list insertion has succeeded; the lock keeps lookups from
        // seeing it.
        const auto pos = map.emplace(std::move(key), nullptr).first;
        try {
            oThrowIfFault(kMemoFaultListInsertion);
            store_->recency.push_front(gRecency<Answer>(pos));
        } catch (...) {
            // Otherwise a null entry would stay in the map, where a lookup would follow it and
            // eviction, which goes by the list, could not reach it.
            map.erase(pos);
            throw;
        }
        entry->recency = store_->recency.begin();
        counters_.bytes += entry->chargedBytes;
        pos->second = std::move(entry);
        ++gEntryCount<Answer>(counters_);
        ++counters_.stores;
        oEvictLocked();
        return;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {}
    // Reached only after a caught exception. A store created just before the failure may still be
    // empty and is released together with its overhead charge.
    const std::lock_guard<std::mutex> lock(mutex_);
    ++counters_.memoFailures;
    oReleaseEmptyStoreLocked();
}

void TqLayoutMemo::oStore(std::string&& key, const TqLayoutResult& answer, std::uint64_t allocationFailureSnapshot) {
    oStoreKind(std::move(key), answer, allocationFailureSnapshot);
}

void TqLayoutMemo::oStore(std::string&& key, const TqLayoutCandidateBatch& answer,
                          std::uint64_t allocationFailureSnapshot) {
    oStoreKind(std::move(key), answer, allocationFailureSnapshot);
}

void TqLayoutMemo::oCountRefusal(TqLayoutMemoRefusal refusal) {
    const std::lock_guard<std::mutex> lock(mutex_);
    switch (refusal) {
        case kMemoRefusalLiveDeadline: ++counters_.refusedLiveDeadline; break;
        case kMemoRefusalProfile: ++counters_.refusedProfile; break;
        case kMemoRefusalAssetWithoutId: ++counters_.refusedAssetWithoutId; break;
        case kMemoRefusalSolverScope: ++counters_.refusedSolverScope; break;
        default: break;
    }
}

void TqLayoutMemo::oCountMemoFailure() {
    const std::lock_guard<std::mutex> lock(mutex_);
    ++counters_.memoFailures;
}

void TqLayoutMemo::oInjectFaultForTest(TqLayoutMemoFault fault) { armedFault_.store(fault); }

void TqLayoutMemo::oThrowIfFault(TqLayoutMemoFault fault) {
    // Without this test, kMemoFaultNone would match the disarmed state and throw.
    if (fault == kMemoFaultNone) return;
    std::uint32_t expected = fault;
    // The exchange disarms the fault as it fires, so one arming throws once even with several
    // threads.
    if (armedFault_.compare_exchange_strong(expected, kMemoFaultNone)) throw std::bad_alloc();
}

// Evicts until the charged bytes, store overhead included, fit the budget. The entry just stored
// is at the front and so goes last.
void TqLayoutMemo::oEvictLocked() {
    if (store_ == nullptr) return;
    const std::uint64_t budget = budgetBytes_.load();
    while (counters_.bytes > budget) {
        if (store_->recency.empty()) break;
        // Refers into the list, so pop_back must come after the last use; the charge is likewise
        // read before its entry is erased.
        const TqMemoRecency& victim = store_->recency.back();
        switch (victim.kind) {
            case TqMemoKind::result:
                counters_.bytes -= victim.resultPos->second->chargedBytes;
                store_->results.erase(victim.resultPos);
                --counters_.resultEntries;
                break;
            case TqMemoKind::batch:
                counters_.bytes -= victim.batchPos->second->chargedBytes;
                store_->batches.erase(victim.batchPos);
                --counters_.batchEntries;
                break;
        }
        store_->recency.pop_back();
        ++counters_.evictions;
    }
    oReleaseEmptyStoreLocked();
}

// Keeps the rule that a store exists only while it holds an entry. The released store dies here
// under the lock, with its maps already empty.
void TqLayoutMemo::oReleaseEmptyStoreLocked() {
    if (store_ != nullptr && store_->recency.empty()) gReleaseStoreLocked();
}

// Built on first use, which C++ makes thread-safe for a local static.
TqLayoutMemo& gLayoutMemo() {
    static TqLayoutMemo memo;
    return memo;
}

void oSetLayoutMemoBudget(std::uint64_t budgetBytes, std::uint64_t chargeFactor) {
    gLayoutMemo().oSetBudget(budgetBytes, chargeFactor);
}

std::string gLayoutMemoCountersJson() {
    const TqLayoutMemoCounters c = gLayoutMemo().gCounters();
    // Entries and hits are summed here from the two kinds, not kept as counters. The row count
    // must stay 23, or a spare element would bring a null key.
    const std::array<std::pair<const char*, std::uint64_t>, 23> fields{{
        {"budgetBytes", c.budgetBytes},
        {"entryLimitBytes", c.entryLimitBytes},
        {"bytes", c.bytes},
        {"rawAccountedBytes", c.rawAccountedBytes},
        {"storeBytes", c.storeBytes},
        {"chargeFactor", c.chargeFactor},
        {"entries", c.resultEntries + c.batchEntries},
        {"resultEntries", c.resultEntries},
        {"batchEntries", c.batchEntries},
        {"hits", c.resultHits + c.batchHits},
        {"resultHits", c.resultHits},
        {"batchHits", c.batchHits},
        {"misses", c.misses},
        {"stores", c.stores},
        {"replacements", c.replacements},
        {"evictions", c.evictions},
        {"refusedLiveDeadline", c.refusedLiveDeadline},
        {"refusedProfile", c.refusedProfile},
        {"refusedAssetWithoutId", c.refusedAssetWithoutId},
        {"refusedSolverScope", c.refusedSolverScope},
        {"refusedAllocationFailure", c.refusedAllocationFailure},
        {"refusedOversize", c.refusedOversize},
        {"memoFailures", c.memoFailures},
    }};
    std::string out = "{";
    for (const auto& [key, value] : fields) {
        if (out.size() > 1) out += ',';
        out += '"';
        out += key;
        out += "\":";
        char digits[24];
        const auto res = std::to_chars(digits, digits + sizeof digits, value);
        out.append(digits, res.ptr);
    }
    out += '}';
    return out;
}
