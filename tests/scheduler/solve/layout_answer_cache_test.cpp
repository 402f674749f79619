// The layout answers of a search and the caches its worker threads ask through: answers of a
// key's own question are asked once and shared through the stage, derived ones stay with their
// thread; the answers join the search's cache state by state, and a state that would find there
// another answer than the one it used (a derived one on either side) does not join; whatever
// points at an answer stays valid, and no cache shrinks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "scheduler/solve/layout_answer_cache.h"

namespace layout_answer_cache_test {
namespace {

TqLayoutResult gAnswer(std::int32_t placed) {
    TqLayoutResult answer;
    answer.feasible = true;
    answer.placedCount = placed;
    return answer;
}

TEST(LayoutAnswerCache, AWorkersAnswersJoinTheSearchsStateByState) {
    TzLayoutCache search;
    TzLayoutStage stage;
    const TqLayoutResult& before = search.gKeep(L"K0", gAnswer(1), false);
    TzLayoutCache first(&search, &stage);
    TzLayoutCache second(&search, &stage);
    EXPECT_EQ(first.gFind(L"K0"), &before);
    std::int32_t asked = 0;
    const auto ask = [&](std::int32_t placed) {
        return [&asked, placed] {
            ++asked;
            return gAnswer(placed);
        };
    };
    first.oNoteKeptFor(0);
    const TqLayoutResult& firstK1 = first.gFindOrAsk(L"K1", ask(2));
    const TqLayoutResult& firstK2 = first.gKeep(L"K2", gAnswer(3), true);
    second.oNoteKeptFor(1);
    // The own answer of K1 is shared; the derived K2 stays with the first worker.
    EXPECT_EQ(&second.gFindOrAsk(L"K1", ask(2)), &firstK1);
    const TqLayoutResult& secondK3 = second.gFindOrAsk(L"K3", ask(4));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(second.gFind(L"K2"), nullptr);
    EXPECT_EQ(search.size(), 1u);

    const std::size_t sizeBeforeJoin = first.size();
    ASSERT_TRUE(first.qJoinsBase(0));
    first.oJoinBase(0);
    EXPECT_GE(first.size(), sizeBeforeJoin);
    EXPECT_EQ(search.gFind(L"K1"), &firstK1);
    EXPECT_EQ(search.gFind(L"K2"), &firstK2);
    ASSERT_TRUE(second.qJoinsBase(1));
    second.oJoinBase(1);
    EXPECT_EQ(search.gFind(L"K3"), &secondK3);
    EXPECT_EQ(search.size(), 4u);
    const std::size_t held = first.size();
    for (TzLayoutCache* worker : {&first, &second}) worker->oEndJoins();
    EXPECT_EQ(second.gFind(L"K2"), &firstK2);
    EXPECT_GE(first.size(), held);
}

TEST(LayoutAnswerCache, ADerivedAnswerOnEitherSideKeepsAStateFromJoining) {
    TzLayoutCache search;
    TzLayoutStage stage;
    TzLayoutCache first(&search, &stage);
    TzLayoutCache second(&search, &stage);
    first.oNoteKeptFor(0);
    first.gKeep(L"D", gAnswer(3), true);
    first.gFindOrAsk(L"E", [] { return gAnswer(5); });
    // The second worker's state used the own answer of D: a state after the first would have
    // found the first's derived one.
    second.oNoteKeptFor(1);
    const TqLayoutResult& secondD = second.gFindOrAsk(L"D", [] { return gAnswer(4); });
    second.oNoteKeptFor(2);
    second.gKeep(L"F", gAnswer(6), true);
    ASSERT_TRUE(first.qJoinsBase(0));
    first.oJoinBase(0);
    EXPECT_FALSE(second.qJoinsBase(1));
    const std::size_t held = second.size();
    second.oSetAsideAll();
    EXPECT_EQ(second.size(), held);
    EXPECT_EQ(second.gFind(L"F"), nullptr);
    EXPECT_EQ(second.gFind(L"D")->placedCount, 3);
    EXPECT_EQ(secondD.placedCount, 4);

    // A derived answer where the search holds the key's own, then a derived answer under a key
    // the search does not hold, which joins; after it, the own answer of that key may not.
    TzLayoutCache third(&search, &stage);
    third.oNoteKeptFor(3);
    third.gKeep(L"E", gAnswer(7), true);
    EXPECT_FALSE(third.qJoinsBase(3));
    TzLayoutCache fourth(&search, &stage);
    fourth.oNoteKeptFor(4);
    fourth.gKeep(L"H", gAnswer(9), true);
    TzLayoutCache fifth(&search, &stage);
    fifth.oNoteKeptFor(5);
    fifth.gFindOrAsk(L"H", [] { return gAnswer(9); });
    ASSERT_TRUE(fourth.qJoinsBase(4));
    fourth.oJoinBase(4);
    EXPECT_FALSE(fifth.qJoinsBase(5));
}

// Threads that ask for one key at once get one answer, asked once; when the asking thread's
// question throws, it gets the exception and a waiting thread asks itself.
TEST(LayoutAnswerCache, TheFirstThreadAsksAndTheOthersWait) {
    TzLayoutStage stage;
    std::atomic<std::int32_t> asked{0};
    std::vector<const TqLayoutResult*> got(6, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < got.size(); ++t) {
        threads.emplace_back([&, t] {
            got[t] = &stage.gAnswer(L"K", [&] {
                ++asked;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return gAnswer(2);
            });
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(asked, 1);
    for (const TqLayoutResult* answer : got) EXPECT_EQ(answer, got.front());

    std::atomic<bool> qFirstAsking{false};
    std::thread failing([&] {
        EXPECT_THROW(stage.gAnswer(L"L",
                                   [&]() -> TqLayoutResult {
                                       qFirstAsking = true;
                                       std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                       throw std::runtime_error("no answer");
                                   }),
                     std::runtime_error);
    });
    while (!qFirstAsking) std::this_thread::yield();
    EXPECT_EQ(stage.gAnswer(L"L", [] { return gAnswer(3); }).placedCount, 3);
    failing.join();
}

// A question asked ahead is asked once by the thread that asks it first and found by those that
// ask later; asking ahead never waits for a thread that is asking, drops a failure (the next
// asker asks again), and a cache over a base asks nothing its base answers and notes nothing.
TEST(LayoutAnswerCache, AQuestionAskedAheadIsAskedOnceAndNeverWaitedFor) {
    TzLayoutStage stage;
    std::int32_t asked = 0;
    const auto ask = [&asked](std::int32_t placed) {
        return [&asked, placed] {
            ++asked;
            return gAnswer(placed);
        };
    };
    stage.oAskAhead(L"K", ask(2));
    stage.oAskAhead(L"K", ask(9));
    EXPECT_EQ(stage.gAnswer(L"K", ask(9)).placedCount, 2);
    EXPECT_EQ(asked, 1);

    stage.oAskAhead(L"L", []() -> TqLayoutResult { throw std::runtime_error("no answer"); });
    EXPECT_EQ(stage.gAnswer(L"L", ask(3)).placedCount, 3);
    EXPECT_EQ(asked, 2);

    // The asking thread holds its question until asking ahead has returned, for five seconds at most.
    std::atomic<bool> qAsking{false}, qAheadReturned{false}, qAheadReturnedWhileAsking{false};
    std::thread asking([&] {
        stage.gAnswer(L"M", [&] {
            qAsking = true;
            for (int wait = 0; wait < 5000 && !qAheadReturned; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            qAheadReturnedWhileAsking = qAheadReturned.load();
            return gAnswer(4);
        });
    });
    while (!qAsking) std::this_thread::yield();
    stage.oAskAhead(L"M", ask(9));
    qAheadReturned = true;
    asking.join();
    EXPECT_TRUE(qAheadReturnedWhileAsking);
    EXPECT_EQ(asked, 2);

    TzLayoutCache search;
    search.gKeep(L"K0", gAnswer(1), false);
    TzLayoutCache worker(&search, &stage);
    worker.oNoteKeptFor(0);
    worker.oAskAhead(L"K0", ask(9));
    worker.oAskAhead(L"N", ask(5));
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(worker.gFind(L"N"), nullptr);
    EXPECT_EQ(worker.gFindOrAsk(L"N", ask(9)).placedCount, 5);
    EXPECT_EQ(asked, 3);
    worker.oEndJoins();
    TzLayoutCache plain;
    plain.oAskAhead(L"P", ask(9));
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(plain.empty());
}

}  // namespace
}  // namespace layout_answer_cache_test
