// The layout answers of a search and the caches its worker threads ask through: a worker's
// answers join the search's state by state; an answer the search's cache already holds is set
// aside (equal answers of the key's own question) or keeps the state from joining (a derived
// answer on either side); whatever points at an answer stays valid, and no cache shrinks.
#include <gtest/gtest.h>

#include <string>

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
    const TqLayoutResult& before = search.gKeep(L"K0", gAnswer(1), false);
    TzLayoutCache first(&search);
    TzLayoutCache second(&search);
    EXPECT_EQ(first.gFind(L"K0"), &before);
    first.oNoteKeptFor(0);
    const TqLayoutResult& firstK1 = first.gKeep(L"K1", gAnswer(2), false);
    const TqLayoutResult& firstK2 = first.gKeep(L"K2", gAnswer(3), true);
    second.oNoteKeptFor(1);
    const TqLayoutResult& secondK1 = second.gKeep(L"K1", gAnswer(2), false);
    const TqLayoutResult& secondK3 = second.gKeep(L"K3", gAnswer(4), false);
    EXPECT_EQ(second.gFind(L"K2"), nullptr);
    EXPECT_EQ(search.size(), 1u);
    EXPECT_EQ(first.size(), 3u);

    ASSERT_TRUE(first.qJoinsBase(0));
    first.oJoinBase(0);
    EXPECT_EQ(search.gFind(L"K1"), &firstK1);
    EXPECT_EQ(search.gFind(L"K2"), &firstK2);
    EXPECT_EQ(first.size(), 3u);

    // The second state's K1 is the key's own answer, as the search's is: it is set aside, still
    // where it was, and the second worker now finds the search's.
    ASSERT_TRUE(second.qJoinsBase(1));
    second.oJoinBase(1);
    EXPECT_EQ(search.gFind(L"K3"), &secondK3);
    EXPECT_EQ(second.gFind(L"K1"), &firstK1);
    EXPECT_EQ(secondK1.placedCount, 2);
    EXPECT_EQ(search.size(), 4u);
    EXPECT_EQ(second.size(), 5u);
}

TEST(LayoutAnswerCache, ADerivedAnswerOnEitherSideKeepsAStateFromJoining) {
    TzLayoutCache search;
    TzLayoutCache first(&search);
    TzLayoutCache second(&search);
    first.oNoteKeptFor(0);
    first.gKeep(L"D", gAnswer(3), true);
    first.gKeep(L"E", gAnswer(5), false);
    second.oNoteKeptFor(1);
    const TqLayoutResult& secondD = second.gKeep(L"D", gAnswer(4), false);
    second.oNoteKeptFor(2);
    second.gKeep(L"F", gAnswer(6), false);
    ASSERT_TRUE(first.qJoinsBase(0));
    first.oJoinBase(0);
    // The search holds a derived D: the second worker's own D differs from what a state after
    // the first would have found.
    EXPECT_FALSE(second.qJoinsBase(1));
    const std::size_t held = second.size();
    second.oSetAsideAll();
    EXPECT_EQ(second.size(), held);
    EXPECT_EQ(second.gFind(L"F"), nullptr);
    EXPECT_EQ(second.gFind(L"D")->placedCount, 3);
    EXPECT_EQ(secondD.placedCount, 4);
    second.oForgetNotes();

    // The other way round: a derived answer of a worker where the search holds the key's own.
    TzLayoutCache third(&search);
    third.oNoteKeptFor(3);
    third.gKeep(L"E", gAnswer(7), true);
    third.gKeep(L"G", gAnswer(8), false);
    EXPECT_FALSE(third.qJoinsBase(3));
    // A key the search does not hold joins whatever its kind.
    TzLayoutCache fourth(&search);
    fourth.oNoteKeptFor(4);
    fourth.gKeep(L"H", gAnswer(9), true);
    ASSERT_TRUE(fourth.qJoinsBase(4));
    fourth.oJoinBase(4);
    TzLayoutCache fifth(&search);
    fifth.oNoteKeptFor(5);
    fifth.gKeep(L"H", gAnswer(9), false);
    EXPECT_FALSE(fifth.qJoinsBase(5));
}

}  // namespace
}  // namespace layout_answer_cache_test
