#pragma once
// The process-wide layout memo: finished layout answers kept under the canonical key of their
// question, so that an identical later question is answered by a copy instead of a solve. The
// store is bounded by a byte budget over charged sizes (a raw estimate of the memory an entry
// holds times a charge factor) and evicts the least recently used entries first. Every failure
// inside memo work is counted and contained: the memo never changes an answer, it only spares
// a solve.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include "factory/layout_result.h"
#include "layout/memo/layout_candidate_batch.h"

// Points at which the test hook makes memo work fail as if an allocation had failed.
enum TqLayoutMemoFault : std::uint32_t {
    kMemoFaultNone = 0,
    kMemoFaultKeyBuild = 1,           // just before a question builds its key
    kMemoFaultLookupDestination = 2,  // just before a layout entry builds a lookup's destination
    kMemoFaultHitCopy = 3,            // a find that found its key, before the copy
    kMemoFaultStoreClone = 4,         // a store past its size checks, before the clone
    kMemoFaultMapInsertion = 5,       // a store of a new key, before the map insertion
    kMemoFaultListInsertion = 6,      // a store of a new key, before the recency element is added
};

// Why a question may not use the memo; each reason but the first has its counter.
enum TqLayoutMemoRefusal : std::int32_t {
    kMemoRefusalNone = 0,
    kMemoRefusalLiveDeadline = 1,
    kMemoRefusalProfile = 2,
    kMemoRefusalAssetWithoutId = 3,
    kMemoRefusalSolverScope = 4,
};

// A snapshot of the memo's configuration and counters, read together.
struct TqLayoutMemoCounters {
    std::uint64_t budgetBytes = 0;
    std::uint64_t entryLimitBytes = 0;  // a quarter of the budget
    std::uint64_t chargeFactor = 0;
    std::uint64_t bytes = 0;              // charged entries plus the store's charge
    std::uint64_t rawAccountedBytes = 0;  // bytes / chargeFactor, 0 for a zero factor
    std::uint64_t storeBytes = 0;         // the store's own charge while it exists
    std::uint64_t resultEntries = 0;
    std::uint64_t batchEntries = 0;
    std::uint64_t resultHits = 0;
    std::uint64_t batchHits = 0;
    std::uint64_t misses = 0;
    std::uint64_t stores = 0;
    std::uint64_t replacements = 0;
    std::uint64_t evictions = 0;
    std::uint64_t refusedLiveDeadline = 0;
    std::uint64_t refusedProfile = 0;
    std::uint64_t refusedAssetWithoutId = 0;
    std::uint64_t refusedSolverScope = 0;
    std::uint64_t refusedAllocationFailure = 0;
    std::uint64_t refusedOversize = 0;
    std::uint64_t memoFailures = 0;

    bool operator==(const TqLayoutMemoCounters&) const = default;
};

struct TqLayoutMemoStore;  // the maps and the recency list, present while any entry is held

// The memo itself. One mutex guards everything except the budget and the armed fault, which
// are atomics so that a question can see whether the memo is on, and a test can arm a fault,
// without the lock. Answers are cloned and replaced entries destroyed outside the lock.
//
// A question whose asker solves it after a miss may claim its key: until the claim ends, another
// thread asking the same key through a claiming find waits, then looks again, so that threads
// asking one question at once solve it once. Waiting changes no answer (a stored answer is the
// solve's own); when the solver stores nothing, the waiting thread solves it itself.
class TqLayoutMemo {
public:
    TqLayoutMemo();
    ~TqLayoutMemo();
    TqLayoutMemo(const TqLayoutMemo&) = delete;
    TqLayoutMemo& operator=(const TqLayoutMemo&) = delete;

    // A budget of 0 switches the memo off. With the same factor the store is trimmed to the new
    // budget; with another factor, or budget 0, every entry is dropped, since charges computed
    // under another factor would no longer add up.
    void oSetBudget(std::uint64_t budgetBytes, std::uint64_t chargeFactor);
    // Drops every entry, keeping the budget, the factor and the counters.
    void oClear();

    bool qEnabled() const;
    TqLayoutMemoCounters gCounters() const;
    std::uint64_t gEntryLimitLocked() const;

    // True with `out` replaced by a copy of the stored answer; false with `out` untouched.
    bool qFind(const std::string& key, TqLayoutResult& out);
    bool qFind(const std::string& key, TqLayoutCandidateBatch& out);
    // The same with the copy made straight into `out`, which must be empty and stays so on a miss.
    bool qFind(const std::string& key, std::optional<TqLayoutResult>& out);
    bool qFind(const std::string& key, std::optional<TqLayoutCandidateBatch>& out);
    // The claiming finds: on a miss, the key is claimed for this thread and `claim` names it
    // (until oEndClaim), unless this thread holds its claim already or the claim fails for lack of
    // memory (then null). While another thread holds the key's claim, the find waits for it to end.
    bool qFind(const std::string& key, TqLayoutResult& out, const std::string*& claim);
    bool qFind(const std::string& key, TqLayoutCandidateBatch& out, const std::string*& claim);
    bool qFind(const std::string& key, std::optional<TqLayoutResult>& out, const std::string*& claim);
    bool qFind(const std::string& key, std::optional<TqLayoutCandidateBatch>& out, const std::string*& claim);
    // Ends a claim a claiming find gave, once its answer is stored or given up, and wakes the
    // threads waiting for it.
    void oEndClaim(const std::string* claim);
    // Keeps a copy of `answer` under `key` unless the thread's allocation-failure count moved
    // away from `allocationFailureSnapshot` during the solve or the answer is over the limit.
    void oStore(std::string&& key, const TqLayoutResult& answer, std::uint64_t allocationFailureSnapshot);
    void oStore(std::string&& key, const TqLayoutCandidateBatch& answer, std::uint64_t allocationFailureSnapshot);

    void oCountRefusal(TqLayoutMemoRefusal refusal);
    void oCountMemoFailure();

    void oInjectFaultForTest(TqLayoutMemoFault fault);
    // Throws std::bad_alloc on exactly one thread when `fault` is the armed one, disarming it.
    void oThrowIfFault(TqLayoutMemoFault fault);

    void oEvictLocked();
    void oReleaseEmptyStoreLocked();

private:
    template <typename Answer>
    bool qFindKind(const std::string& key, std::optional<Answer>& out, const std::string** claim);
    template <typename Answer>
    bool qFindReplacing(const std::string& key, Answer& out, const std::string** claim);
    template <typename Answer>
    void oStoreKind(std::string&& key, const Answer& answer, std::uint64_t allocationFailureSnapshot);
    std::unique_ptr<TqLayoutMemoStore> gReleaseStoreLocked();

    mutable std::mutex mutex_;
    std::unique_ptr<TqLayoutMemoStore> store_;
    std::atomic<std::uint64_t> budgetBytes_{0};
    std::atomic<std::uint32_t> armedFault_{kMemoFaultNone};
    std::uint64_t chargeFactor_ = 4;
    TqLayoutMemoCounters counters_;  // the derived fields and the budget are filled on reading
    // The claimed keys with the thread solving each; a key's node stays put while it is claimed.
    std::unordered_map<std::string, std::thread::id> claims_;
    std::condition_variable claimEnded_;
};

// The process-wide memo, created off (budget 0, factor 4) on first use.
TqLayoutMemo& gLayoutMemo();

// Sets the budget and charge factor of the process-wide memo.
void oSetLayoutMemoBudget(std::uint64_t budgetBytes, std::uint64_t chargeFactor);

// The counters of the process-wide memo as one JSON object without white space.
std::string gLayoutMemoCountersJson();
