/*
 * Tests the memo's storage by itself: what an entry is charged, which entry leaves when the budget
 * is full, and which counter each outcome moves. Each test owns a local memo and uses short
 * hand-written keys, so no real question is needed. Answers go in through oStore and come back
 * through gFound, which returns the answer's tag. Finding is not a neutral look, since it moves
 * the hit or miss counter and makes the entry recent, so the order of the checks matters. Further
 * tests arm a fault to fail one operation, or run several threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "layout/memo/layout_memo.h"
#include "layout/memo/layout_memo_charge.h"
#include "layout_state/layout_thread_state.h"

namespace layout_memo_store_test {
namespace {

// The memo charges the raw bytes of an entry times this factor.
constexpr std::uint64_t kFactor = 4;
// Charged once while the memo holds at least one entry, and given back with the last one.
constexpr std::uint64_t kStoreCharge = kFactor * tqlayout::kMemoStoreOverheadBytes;

// An answer whose notes make its charge grow with `noteCount`; `tag` tells answers apart.
TqLayoutResult gAnswer(int tag, int noteCount = 0) {
    TqLayoutResult result;
    result.placedCount = tag;
    // The number in each note keeps the texts different, and without notes the charge does not
    // depend on the tag.
    for (int i = 0; i < noteCount; ++i) result.notes.push_back(L"note number " + std::to_wstring(i));
    return result;
}

std::uint64_t gRaw(const std::string& key, const TqLayoutResult& answer) {
    // The charge before the factor is applied and without the store's own share.
    return tqlayout::gMemoRawChargeBytes(key, answer);
}

void oStore(TqLayoutMemo& memo, std::string key, const TqLayoutResult& answer) {
    // Passing the current failure count as the snapshot means no failure happened during the
    // solve, so the store is never refused for that reason.
    memo.oStore(std::move(key), answer, gLayoutAllocationFailureCount);
}

// The placed count of the stored answer, or -1 on a miss.
std::int32_t gFound(TqLayoutMemo& memo, const std::string& key) {
    // A tag of -1 would look like a miss, so stored answers use tags from 0 up.
    TqLayoutResult out = gAnswer(-1);
    return memo.qFind(key, out) ? out.placedCount : -1;
}

TEST(LayoutMemoStore, StartsOffAndCountsNothingWhileOff) {
    TqLayoutMemo memo;
    TqLayoutMemoCounters expected;
    // The factor is already 4 before any budget is set; the other counters start at their
    // defaults.
    expected.chargeFactor = 4;
    EXPECT_EQ(memo.gCounters(), expected);
    EXPECT_FALSE(memo.qEnabled());
    oStore(memo, "key-a", gAnswer(1));
    EXPECT_EQ(gFound(memo, "key-a"), -1);
    EXPECT_EQ(memo.gCounters(), expected);
}

TEST(LayoutMemoStore, FirstEntryPaysTheStoreChargeAndLaterEntriesOnlyTheirOwn) {
    TqLayoutMemo memo;
    memo.oSetBudget(1 << 24, kFactor);
    const TqLayoutResult a = gAnswer(1, 3);
    const TqLayoutResult b = gAnswer(2);
    oStore(memo, "key-a", a);
    EXPECT_EQ(memo.gCounters().bytes, kFactor * (gRaw("key-a", a) + tqlayout::kMemoStoreOverheadBytes));
    EXPECT_EQ(memo.gCounters().storeBytes, kStoreCharge);
    oStore(memo, "key-b", b);
    const TqLayoutMemoCounters counters = memo.gCounters();
    // The second entry adds only its own charge; the store's share is still in the sum once.
    EXPECT_EQ(counters.bytes, kFactor * (gRaw("key-a", a) + gRaw("key-b", b)) + kStoreCharge);
    EXPECT_EQ(counters.rawAccountedBytes, counters.bytes / kFactor);
    EXPECT_EQ(counters.resultEntries, 2u);
    EXPECT_EQ(counters.stores, 2u);
    EXPECT_EQ(gFound(memo, "key-a"), 1);
    EXPECT_EQ(gFound(memo, "key-b"), 2);
    EXPECT_EQ(gFound(memo, "key-c"), -1);
    EXPECT_EQ(memo.gCounters().resultHits, 2u);
    EXPECT_EQ(memo.gCounters().misses, 1u);
}

TEST(LayoutMemoStore, KeyChargeFollowsTheFixedRule) {
    // The numbers are written out and not computed, so a change of the rule shows here. A key of 5
    // characters costs 23 and one of 1024 costs 23 + 1009 = 1032.
    EXPECT_EQ(tqlayout::gMemoKeyChargeBytes("key-a"), 23u);
    EXPECT_EQ(tqlayout::gMemoKeyChargeBytes(std::string(1024, 'k')) - tqlayout::gMemoKeyChargeBytes("key-a"), 1009u);
    EXPECT_EQ(tqlayout::gMemoWideTextChargeBytes(L"abc"), 20u);
    EXPECT_EQ(tqlayout::gMemoWideTextChargeBytes(std::wstring(9, L'x')), 40u);
}

TEST(LayoutMemoStore, AChargeOfExactlyAQuarterOfTheBudgetIsStoredAndOneByteMoreIsNeverCloned) {
    const TqLayoutResult answer = gAnswer(7, 2);
    // One entry may take a quarter of the budget. With a budget of 4 * charge the limit is exactly
    // the charge, and with 4 less it is charge - 1. The store's own share does not count towards
    // this limit.
    const std::uint64_t charge = kFactor * gRaw("key-a", answer);
    TqLayoutMemo memo;
    memo.oSetBudget(4 * charge, kFactor);
    oStore(memo, "key-a", answer);
    EXPECT_EQ(memo.gCounters().resultEntries, 1u);

    TqLayoutMemo tight;
    tight.oSetBudget(4 * charge - 4, kFactor);  // the limit is one charged byte short
    // The fault serves as a tripwire: any attempt to clone the answer would set it off and count a
    // memo failure.
    tight.oInjectFaultForTest(kMemoFaultStoreClone);
    oStore(tight, "key-a", answer);
    EXPECT_EQ(tight.gCounters().refusedOversize, 1u);
    EXPECT_EQ(tight.gCounters().memoFailures, 0u);  // the clone point was never reached
    // It still throws now, which proves that the refused store never reached it.
    EXPECT_THROW(tight.oThrowIfFault(kMemoFaultStoreClone), std::bad_alloc);
    EXPECT_EQ(tight.gCounters().bytes, 0u);
}

TEST(LayoutMemoStore, StoringUnderAHeldKeyReplacesTheEntry) {
    TqLayoutMemo memo;
    memo.oSetBudget(1 << 24, kFactor);
    const TqLayoutResult first = gAnswer(1);
    const TqLayoutResult second = gAnswer(2, 5);
    oStore(memo, "key-a", first);
    const std::uint64_t before = memo.gCounters().bytes;
    oStore(memo, "key-a", second);
    const TqLayoutMemoCounters counters = memo.gCounters();
    EXPECT_EQ(counters.resultEntries, 1u);
    EXPECT_EQ(counters.stores, 1u);
    EXPECT_EQ(counters.replacements, 1u);
    // Only the difference between the two answers is added. The second has five notes and is the
    // larger, so the unsigned subtraction does not wrap.
    EXPECT_EQ(counters.bytes - before, kFactor * (gRaw("key-a", second) - gRaw("key-a", first)));
    EXPECT_EQ(gFound(memo, "key-a"), 2);
}

// A budget that holds exactly `count` entries as charged as `answer` and the store.
std::uint64_t gBudgetFor(std::uint64_t count, const TqLayoutResult& answer) {
    // Holds for keys of the same length as key-a and answers as large as the given one, which is
    // why the tests use names such as key-b.
    return count * kFactor * gRaw("key-a", answer) + kStoreCharge;
}

TEST(LayoutMemoStore, EvictsTheLeastRecentlyUsedEntryAndAFindMakesAnEntryRecent) {
    const TqLayoutResult answer = gAnswer(0);
    for (const bool qTouchFirst : {false, true}) {
        TqLayoutMemo memo;
        memo.oSetBudget(gBudgetFor(4, answer), kFactor);  // an entry may take a quarter
        // The fifth character gives the tag, so key-a holds 0 and key-d holds 3. Stored in this
        // order, key-a is the least recent.
        for (const char* key : {"key-a", "key-b", "key-c", "key-d"}) oStore(memo, key, gAnswer(key[4] - 'a'));
        if (qTouchFirst) {
            EXPECT_EQ(gFound(memo, "key-a"), 0);
        }
        // The memo is full, so this store pushes out one entry: key-a if it was left alone, or
        // key-b if the find has just made key-a recent.
        oStore(memo, "key-e", gAnswer(4));
        EXPECT_EQ(memo.gCounters().evictions, 1u);
        EXPECT_EQ(memo.gCounters().resultEntries, 4u);
        EXPECT_EQ(gFound(memo, "key-a"), qTouchFirst ? 0 : -1);
        EXPECT_EQ(gFound(memo, "key-b"), qTouchFirst ? -1 : 1);
        EXPECT_EQ(gFound(memo, "key-c"), 2);
        EXPECT_EQ(gFound(memo, "key-e"), 4);
    }
}

TEST(LayoutMemoStore, SetBudgetTrimsUnderTheSameFactorAndDropsEverythingOtherwise) {
    const TqLayoutResult answer = gAnswer(0);
    struct Case {
        std::uint64_t budget;
        std::uint64_t factor;
        std::uint64_t entriesLeft;
        std::uint64_t evictions;
    };
    const std::uint64_t roomy = 1 << 24;
    // Only trimming under the same factor counts evictions. Dropping everything, for another
    // factor or a budget of 0, leaves that counter at 0.
    const Case cases[] = {
        {gBudgetFor(2, answer), kFactor, 2, 1},  // the least recent leaves
        {roomy, kFactor, 3, 0},
        {roomy, 2, 0, 0},  // another factor: nothing kept at the old charge
        {0, kFactor, 0, 0},
    };
    for (const Case& c : cases) {
        TqLayoutMemo memo;
        memo.oSetBudget(roomy, kFactor);
        for (const char* key : {"key-a", "key-b", "key-c"}) oStore(memo, key, answer);
        EXPECT_EQ(gFound(memo, "key-a"), 0);  // key-b is now the least recent
        memo.oSetBudget(c.budget, c.factor);
        const TqLayoutMemoCounters counters = memo.gCounters();
        EXPECT_EQ(counters.resultEntries, c.entriesLeft) << c.budget;
        EXPECT_EQ(counters.evictions, c.evictions) << c.budget;
        EXPECT_EQ(counters.chargeFactor, c.factor);
        // Stores and hits are totals over the memo's life, so they survive even when all entries
        // are dropped.
        EXPECT_EQ(counters.stores, 3u);
        EXPECT_EQ(counters.resultHits, 1u);
        if (c.entriesLeft == 2) {
            EXPECT_EQ(gFound(memo, "key-b"), -1);
        }
        if (c.entriesLeft == 0) {
            EXPECT_EQ(counters.bytes + counters.storeBytes, 0u);
        }
    }
}

TEST(LayoutMemoStore, EvictingOrClearingTheLastEntryReleasesTheStore) {
    const TqLayoutResult answer = gAnswer(0);
    TqLayoutMemo memo;
    memo.oSetBudget(1 << 24, kFactor);
    oStore(memo, "key-a", answer);
    // Clearing gives back the store's share too but leaves the budget, so the memo stays on and
    // the next store pays that share again.
    memo.oClear();
    EXPECT_EQ(memo.gCounters().bytes, 0u);
    EXPECT_EQ(memo.gCounters().storeBytes, 0u);
    EXPECT_EQ(memo.gCounters().budgetBytes, 1u << 24);
    oStore(memo, "key-a", answer);
    // The entry alone would fit this budget, but the entry and the store's share together do not,
    // so the last entry goes. The single eviction counted afterwards also shows that oClear did
    // not count as one.
    memo.oSetBudget(kFactor * gRaw("key-a", answer), kFactor);  // the store charge no longer fits
    EXPECT_EQ(memo.gCounters().evictions, 1u);
    EXPECT_EQ(memo.gCounters().bytes, 0u);
    EXPECT_EQ(memo.gCounters().storeBytes, 0u);
}

TEST(LayoutMemoStore, AZeroFactorChargesNothing) {
    TqLayoutMemo memo;
    memo.oSetBudget(1000, 0);
    oStore(memo, "key-a", gAnswer(1, 4));
    EXPECT_EQ(memo.gCounters().resultEntries, 1u);
    EXPECT_EQ(memo.gCounters().bytes, 0u);
    // Reported as 0 and not worked out as bytes / factor, which would divide by zero here.
    EXPECT_EQ(memo.gCounters().rawAccountedBytes, 0u);
}

TEST(LayoutMemoStore, EachFaultPointFailsOneOperationAndKeepsWhatWasHeld) {
    struct Case {
        TqLayoutMemoFault fault;
        bool qSeedFirst;          // key-a is held before the faulty operation
        const char* faultyKey;    // stored while the fault is armed
        std::int32_t foundAfter;  // what key-a then finds
        std::uint64_t entries;
    };
    // Each row arms one fault. A fault while copying a hit hides the entry for that one find and
    // leaves it stored. The insertion faults are met by a key that is not held yet, and the clone
    // fault also by a replacement.
    const Case cases[] = {
        {kMemoFaultHitCopy, true, nullptr, 1, 1},        {kMemoFaultStoreClone, false, "key-a", -1, 0},
        {kMemoFaultMapInsertion, false, "key-a", -1, 0}, {kMemoFaultListInsertion, false, "key-a", -1, 0},
        {kMemoFaultStoreClone, true, "key-a", 1, 1},  // a failed replacement keeps the old entry
        {kMemoFaultMapInsertion, true, "key-b", 1, 1},   {kMemoFaultListInsertion, true, "key-b", 1, 1},
    };
    for (const Case& c : cases) {
        TqLayoutMemo memo;
        memo.oSetBudget(1 << 24, kFactor);
        // Seeded before the fault is armed, or this store would use it up.
        if (c.qSeedFirst) oStore(memo, "key-a", gAnswer(1));
        const std::uint64_t bytesBefore = memo.gCounters().bytes;
        memo.oInjectFaultForTest(c.fault);
        if (c.faultyKey != nullptr) {
            oStore(memo, c.faultyKey, gAnswer(2));
        } else {
            EXPECT_EQ(gFound(memo, "key-a"), -1);
            // A find that failed half way counts as neither hit nor miss, only as a memo failure.
            EXPECT_EQ(memo.gCounters().resultHits + memo.gCounters().misses, 0u);
        }
        TqLayoutMemoCounters counters = memo.gCounters();
        EXPECT_EQ(counters.memoFailures, 1u) << c.fault;
        EXPECT_EQ(counters.bytes, bytesBefore) << c.fault;
        EXPECT_EQ(counters.resultEntries, c.entries) << c.fault;
        // When the very first store fails, the store's share must be gone as well and not stay
        // charged for an empty memo.
        EXPECT_EQ(counters.storeBytes, c.entries == 0 ? 0 : kStoreCharge) << c.fault;
        EXPECT_EQ(gFound(memo, "key-a"), c.foundAfter) << c.fault;
        EXPECT_EQ(gFound(memo, "key-b"), -1) << c.fault;
        EXPECT_NO_THROW(memo.oThrowIfFault(c.fault));  // consumed by the one failure
    }
}

TEST(LayoutMemoStore, AnAnswerSolvedThroughAnAllocationFailureIsRefusedEvenWhileOff) {
    for (const std::uint64_t budget : {0u, 1u << 24}) {
        TqLayoutMemo memo;
        memo.oSetBudget(budget, kFactor);
        // Taken before the count goes up, as if a failure had been caught during the solve. The
        // two values then differ by 1 when the answer is stored.
        const std::uint64_t snapshot = gLayoutAllocationFailureCount;
        ++gLayoutAllocationFailureCount;
        memo.oStore("key-a", gAnswer(1), snapshot);
        // Counted with a budget of 0 too, so this check comes before the one for the memo being
        // off.
        EXPECT_EQ(memo.gCounters().refusedAllocationFailure, 1u);
        EXPECT_EQ(memo.gCounters().resultEntries, 0u);
        EXPECT_EQ(gFound(memo, "key-a"), -1);
    }
}

TEST(LayoutMemoStore, RefusalsCountUnderTheirOwnCounter) {
    TqLayoutMemo memo;
    // The repeats tell the counters apart: 2 comes twice and 4 three times. 0, 5 and -1 belong to
    // no counter and must be ignored without harm.
    for (const std::int32_t refusal : {0, 1, 2, 2, 3, 4, 4, 4, 5, -1}) {
        memo.oCountRefusal(static_cast<TqLayoutMemoRefusal>(refusal));
    }
    const TqLayoutMemoCounters counters = memo.gCounters();
    EXPECT_EQ(counters.refusedLiveDeadline, 1u);
    EXPECT_EQ(counters.refusedProfile, 2u);
    EXPECT_EQ(counters.refusedAssetWithoutId, 1u);
    EXPECT_EQ(counters.refusedSolverScope, 3u);
}

TEST(LayoutMemoStore, ResultsAndBatchesKeepApartUnderOneRecencyOrder) {
    TqLayoutCandidateBatch batch;
    batch.results = {gAnswer(8, 2), gAnswer(9)};
    batch.laneTags = {L"primary", L"imported-radial-fan-15000"};
    const std::uint64_t batchCharge = kFactor * tqlayout::gMemoRawChargeBytes("key-a", batch);
    const std::uint64_t resultCharge = kFactor * gRaw("key-a", gAnswer(1));
    TqLayoutMemo memo;
    // The batch is the largest entry here and takes exactly the quarter that one entry may have.
    memo.oSetBudget(4 * batchCharge, kFactor);
    oStore(memo, "key-a", gAnswer(1));
    memo.oStore("key-a", batch, gLayoutAllocationFailureCount);
    // The same key holds a result and a batch side by side, as two entries with two charges but
    // one share for the store.
    EXPECT_EQ(memo.gCounters().bytes, resultCharge + batchCharge + kStoreCharge);
    TqLayoutCandidateBatch found;
    ASSERT_TRUE(memo.qFind("key-a", found));
    EXPECT_EQ(found, batch);
    // The batch was found just before, so this find leaves the result the more recent of the two.
    EXPECT_EQ(gFound(memo, "key-a"), 1);
    EXPECT_FALSE(memo.qFind("key-b", found));
    TqLayoutMemoCounters counters = memo.gCounters();
    EXPECT_EQ(counters.batchHits, 1u);
    EXPECT_EQ(counters.resultHits, 1u);
    // A batch that is not found counts in the same miss counter as a result.
    EXPECT_EQ(counters.misses, 1u);
    EXPECT_EQ(counters.batchEntries, 1u);
    // The batch is now the least recent: trimming to one result's room evicts it first.
    memo.oSetBudget(resultCharge + kStoreCharge, kFactor);
    counters = memo.gCounters();
    EXPECT_EQ(counters.batchEntries, 0u);
    EXPECT_EQ(counters.resultEntries, 1u);
    EXPECT_EQ(counters.bytes, resultCharge + kStoreCharge);
}

TEST(LayoutMemoStore, ConcurrentFindsAndStoresLoseNoCounter) {
    TqLayoutMemo memo;
    memo.oSetBudget(1 << 26, kFactor);
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    std::atomic<int> hits{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&memo, &hits] {
            for (int i = 0; i < kRounds; ++i) {
                const std::string key = "key-" + std::to_string(i % 50);
                if (gFound(memo, key) >= 0) ++hits;
                // Stores after a hit as well, so the 4 * 200 = 800 rounds give 800 finds and 800
                // stores or replacements.
                oStore(memo, key, gAnswer(i % 50));
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    const TqLayoutMemoCounters counters = memo.gCounters();
    EXPECT_EQ(counters.resultHits, static_cast<std::uint64_t>(hits.load()));
    EXPECT_EQ(counters.resultHits + counters.misses, std::uint64_t{kThreads * kRounds});
    EXPECT_EQ(counters.stores + counters.replacements, std::uint64_t{kThreads * kRounds});
    // Nothing is evicted under this budget, so each of the 50 keys is new once and the other 750
    // are replacements.
    EXPECT_EQ(counters.stores, 50u);
    EXPECT_EQ(counters.resultEntries, 50u);
}

TEST(LayoutMemoStore, AnArmedFaultFailsExactlyOneOfManyThreads) {
    TqLayoutMemo memo;
    // No budget is set, so this also shows that a fault can be armed while the memo is off.
    memo.oInjectFaultForTest(kMemoFaultKeyBuild);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i) {
                // Caught inside the thread, because an exception leaving a thread's function would
                // end the program.
                try {
                    memo.oThrowIfFault(kMemoFaultKeyBuild);
                } catch (const std::bad_alloc&) {
                    ++failures;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    // Of the 400 calls one throws. Testing for the fault and disarming it must be a single step,
    // or two threads could both see it armed.
    EXPECT_EQ(failures.load(), 1);
}

}  // namespace
}  // namespace layout_memo_store_test
