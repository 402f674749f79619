/*
 * Drives one question at a time through the process-wide layout memo: an ask tries to build a key,
 * looks for a stored answer and otherwise stores the solved one. The memo and its counters are
 * shared by the whole process, so each test starts from an emptied memo and measures how far
 * counters moved, not their absolute values. The first tests walk an ask by hand through find and
 * store. The later ones run several threads, the last through gSolve, which joins find, solve and
 * store in one call.
 */
#include "layout/memo/layout_memo_ask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "layout/memo/layout_answer_bytes.h"
#include "layout_state/layout_thread_state.h"

namespace layout_memo_ask_test {
namespace {

// A small question and the process memo switched on, emptied and with fresh counters.
class LayoutMemoAsk : public ::testing::Test {
protected:
    void SetUp() override {
        TqMold mold;
        mold.name = L"M-1";
        mold.footprintXUm = mold.footprintZUm = mold.heightUm = 300000;
        molds = {mold};
        arm.spiderDiameterUm = 2000000;
        // A deterministic search is not refused for a live deadline, so the plain question gets a
        // key.
        options.searchProfile.qDeterministic = true;
        // Passing through a budget of 0 drops what an earlier test stored; setting the same budget
        // and factor again would keep it. The counters survive both calls, hence the snapshot in
        // base.
        oSetLayoutMemoBudget(0, 4);
        oSetLayoutMemoBudget(1 << 24, 4);
        base = gLayoutMemo().gCounters();
    }
    void TearDown() override {
        // The memo outlives the fixture, so a fault left armed here would fail an operation in
        // some later test.
        gLayoutMemo().oInjectFaultForTest(kMemoFaultNone);
        oSetLayoutMemoBudget(0, 4);
    }

    TqLayoutMemoAsk gAsk(TqLayoutMemoForm form = kMemoFormSingle, std::int32_t quantity = 1) const {
        // This list ends with the call, so an ask can read it only while it is being constructed.
        const std::vector<std::int32_t> quantities{quantity};
        return TqLayoutMemoAsk(form, molds, quantities, arm, {}, options);
    }

    // How far a counter moved since SetUp.
    std::uint64_t gMoved(std::uint64_t TqLayoutMemoCounters::*field) const {
        // The subtraction is unsigned and suits counters that only grow; a level such as
        // resultEntries is read directly instead.
        return gLayoutMemo().gCounters().*field - base.*field;
    }

    std::vector<TqMold> molds;
    TqArmSpec arm;
    TqLayoutOptions options;
    TqLayoutMemoCounters base;
};

TqLayoutResult gAnswer(std::int32_t placed) {
    TqLayoutResult result;
    result.placedCount = placed;
    // The text makes a copied answer own heap memory, so the byte comparisons cover more than
    // plain numbers.
    result.notes = {L"a note long enough to live on the heap"};
    return result;
}

TEST_F(LayoutMemoAsk, AMissedQuestionStoresOnceAndTheSameQuestionThenHitsByteForByte) {
    TqLayoutMemoAsk first = gAsk();
    ASSERT_TRUE(first.qActive);
    TqLayoutResult out;
    EXPECT_FALSE(first.qFind(out));
    EXPECT_EQ(first.allocationFailureSnapshot, gLayoutAllocationFailureCount);
    const TqLayoutResult answer = gAnswer(3);
    first.oStore(answer);
    // Storing uses the ask up: it turns inactive and its key is gone, which is what makes the
    // second oStore below do nothing.
    EXPECT_FALSE(first.qActive);
    EXPECT_TRUE(first.key.empty());
    first.oStore(gAnswer(4));  // at most once
    EXPECT_EQ(gMoved(&TqLayoutMemoCounters::stores), 1u);
    // A second store under the same key would show up here, because it counts as a replacement and
    // not as a store.
    EXPECT_EQ(gMoved(&TqLayoutMemoCounters::replacements), 0u);

    TqLayoutMemoAsk second = gAsk();
    ASSERT_TRUE(second.qFind(out));
    EXPECT_EQ(gLayoutAnswerBytes(out), gLayoutAnswerBytes(answer));
    EXPECT_FALSE(second.qActive);  // a found answer is never stored again
    second.oStore(gAnswer(5));
    EXPECT_EQ(gMoved(&TqLayoutMemoCounters::replacements), 0u);

    // Another form of the same question, and a batch, keep apart.
    TqLayoutCandidateBatch batch;
    EXPECT_FALSE(gAsk(kMemoFormBatch).qFind(batch));
    EXPECT_FALSE(gAsk(kMemoFormConstrained).qFind(out));
    TqLayoutMemoAsk batchAsk = gAsk(kMemoFormBatch);
    EXPECT_FALSE(batchAsk.qFind(batch));
    batch.results = {answer, gAnswer(1)};
    batch.laneTags = {L"primary", L"imported-radial-fan-0"};
    batchAsk.oStore(batch);
    TqLayoutCandidateBatch found;
    ASSERT_TRUE(gAsk(kMemoFormBatch).qFind(found));
    EXPECT_EQ(gLayoutAnswerBytes(found), gLayoutAnswerBytes(batch));
    EXPECT_EQ(gMoved(&TqLayoutMemoCounters::batchHits), 1u);
    // Only second.qFind hit a single result; the constrained form missed although mold, quantity
    // and arm were the same.
    EXPECT_EQ(gMoved(&TqLayoutMemoCounters::resultHits), 1u);
}

TEST_F(LayoutMemoAsk, AnOffMemoCountsNothingAndBuildsNoKey) {
    oSetLayoutMemoBudget(0, 4);
    options.searchProfile.qProfile = true;  // would be refused if the memo were on
    TqLayoutMemoAsk ask = gAsk();
    EXPECT_FALSE(ask.qActive);
    EXPECT_TRUE(ask.key.empty());
    // The counter stays at 0 because an off memo is noticed before the question is checked for
    // refusal.
    EXPECT_EQ(gMoved(&TqLayoutMemoCounters::refusedProfile), 0u);
}

TEST_F(LayoutMemoAsk, ARefusedQuestionIsCountedOnceAndNeverFindsOrStores) {
    options.searchProfile.qProfile = true;
    TqLayoutMemoAsk ask = gAsk();
    EXPECT_FALSE(ask.qActive);
    EXPECT_TRUE(ask.key.empty());
    TqLayoutResult out;
    EXPECT_FALSE(ask.qFind(out));
    ask.oStore(gAnswer(1));
    EXPECT_EQ(gMoved(&TqLayoutMemoCounters::refusedProfile), 1u);
    // The find on a refused ask returns false without reaching the memo, so it is not counted as a
    // miss either.
    EXPECT_EQ(gMoved(&TqLayoutMemoCounters::misses), 0u);
    EXPECT_EQ(gMoved(&TqLayoutMemoCounters::stores), 0u);
}

TEST_F(LayoutMemoAsk, AFailedKeyBuildIsCountedAndTheNextQuestionBuildsAgain) {
    gLayoutMemo().oInjectFaultForTest(kMemoFaultKeyBuild);
    TqLayoutMemoAsk failed = gAsk();
    EXPECT_FALSE(failed.qActive);
    EXPECT_TRUE(failed.key.empty());
    EXPECT_EQ(gMoved(&TqLayoutMemoCounters::memoFailures), 1u);
    // The fault is spent by the one failure, so the same question gets its key at the second try.
    EXPECT_TRUE(gAsk().qActive);
}

TEST_F(LayoutMemoAsk, AnAllocationFailureDuringTheSolveKeepsTheAnswerOut) {
    TqLayoutMemoAsk ask = gAsk();
    TqLayoutResult out;
    EXPECT_FALSE(ask.qFind(out));
    // The count is left raised. Other asks are unaffected, since each compares it with its own
    // snapshot and not with zero.
    ++gLayoutAllocationFailureCount;  // caught and answered conservatively during the solve
    ask.oStore(gAnswer(2));
    EXPECT_EQ(gMoved(&TqLayoutMemoCounters::refusedAllocationFailure), 1u);
    EXPECT_FALSE(gAsk().qFind(out));
}

TEST_F(LayoutMemoAsk, FourThreadsFindingAndStoringAtOnceLoseNoCounter) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 60;
    constexpr int kQuestions = 20;
    std::atomic<int> hits{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                // Each thread asks quantities 0 to 19 three times, 4 * 60 = 240 asks in all, and
                // only reads the fixture.
                TqLayoutMemoAsk ask = gAsk(kMemoFormSingle, i % kQuestions);
                TqLayoutResult out;
                if (ask.qFind(out)) {
                    EXPECT_EQ(out.placedCount, i % kQuestions);
                    ++hits;
                    continue;
                }
                ask.oStore(gAnswer(i % kQuestions));
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    const std::uint64_t asked = kThreads * kRounds;
    EXPECT_EQ(gMoved(&TqLayoutMemoCounters::resultHits), static_cast<std::uint64_t>(hits.load()));
    EXPECT_EQ(gMoved(&TqLayoutMemoCounters::resultHits) + gMoved(&TqLayoutMemoCounters::misses), asked);
    // Each miss is followed by one store. When two threads miss the same question, the later store
    // may replace the first one's entry, so only the sum is fixed.
    EXPECT_EQ(gMoved(&TqLayoutMemoCounters::stores) + gMoved(&TqLayoutMemoCounters::replacements),
              gMoved(&TqLayoutMemoCounters::misses));
    // Nothing is evicted under this budget, so each of the 20 questions is new to the memo exactly
    // once.
    EXPECT_EQ(gMoved(&TqLayoutMemoCounters::stores), std::uint64_t{kQuestions});
    EXPECT_EQ(gLayoutMemo().gCounters().resultEntries, std::uint64_t{kQuestions});
}

// Threads asking one question at once solve it once: the others wait for the answer the first
// stores, and find it. A question whose solve throws lets the next asker solve it.
TEST_F(LayoutMemoAsk, ThreadsAskingOneQuestionAtOnceSolveItOnce) {
    constexpr int kThreads = 4;
    std::atomic<int> solves{0};
    std::atomic<int> ready{0};
    // Sized before the threads start, so each writes its own element without a lock and nothing
    // moves the vector's memory.
    std::vector<TqLayoutResult> answers(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Holds the threads back until all four have arrived, so that their asks overlap.
            ++ready;
            while (ready.load() < kThreads) std::this_thread::yield();
            TqLayoutMemoAsk ask = gAsk(kMemoFormSingle, 3);
            answers[static_cast<std::size_t>(t)] = ask.gSolve([&] {
                ++solves;
                // Keeps the first solve running long enough for the others to arrive while no
                // answer is stored yet.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                return gAnswer(3);
            });
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(solves.load(), 1);
    EXPECT_EQ(gMoved(&TqLayoutMemoCounters::misses), 1u);
    // The three threads that waited count as hits and not as misses, so 1 miss and 3 hits account
    // for the 4 asks.
    EXPECT_EQ(gMoved(&TqLayoutMemoCounters::resultHits), std::uint64_t{kThreads - 1});
    for (const TqLayoutResult& answer : answers) EXPECT_EQ(gLayoutAnswerBytes(answer), gLayoutAnswerBytes(gAnswer(3)));

    {
        // The block ends the failed ask before the next asker starts. The exception must reach the
        // caller unchanged.
        TqLayoutMemoAsk failing = gAsk(kMemoFormSingle, 4);
        EXPECT_THROW(failing.gSolve([]() -> TqLayoutResult { throw std::bad_alloc(); }), std::bad_alloc);
    }
    // Were the question still held by the failed solve, this thread would wait for an answer that
    // never comes.
    std::thread next([&] {
        TqLayoutMemoAsk ask = gAsk(kMemoFormSingle, 4);
        EXPECT_EQ(ask.gSolve([] { return gAnswer(4); }).placedCount, 4);
    });
    next.join();
    // One store for quantity 3 and one for quantity 4; the solve that threw stored nothing.
    EXPECT_EQ(gMoved(&TqLayoutMemoCounters::stores), 2u);
}

}  // namespace
}  // namespace layout_memo_ask_test
