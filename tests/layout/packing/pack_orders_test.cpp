/*
 * Checks the order that oSortPackRects gives a list of rects in each mode, the hash behind the
 * window shuffles, and the dropping of modes that would only repeat another. gShrinking numbers
 * its rects in the order the base sort yields, so a sorted list reads directly as a permutation of
 * 0 to n - 1. The last test exercises the stable merge sort on its own, with a comparator whose
 * ties are not transitive.
 */
#include "layout/packing/pack_orders.h"

#include <gtest/gtest.h>

#include <vector>

#include "layout/packing/pack_primitives.h"
#include "layout/packing/pack_rects.h"
#include "layout/packing/stable_merge_sort.h"
#include "support/pack_fixtures.h"

namespace pack_orders_test {
namespace {

using namespace tqlayout;
using Mode = TqPackOrderMode;
using Ordinals = std::vector<std::int32_t>;

// n square rects, the i-th with ordinal i and mold index i, shrinking with i: every chain of
// the base sort puts them in ordinal order.
std::vector<TqPackRect> gShrinking(int n) {
    std::vector<TqPackRect> rects;
    for (int i = 0; i < n; ++i) {
        TqPackRect r;
        r.moldIndex = i;
        r.instanceOrdinal = i;
        // Sides shrink by 50 mm from 1000 mm, so n must stay at 20 or below: a 21st rect would
        // have zero width.
        r.wUm = r.hUm = 1000000 - 50000 * i;
        r.areaMm2 = (r.wUm / 1000.0) * (r.hUm / 1000.0);
        r.halfDiagMm = gHalfDiagMm(r.wUm, r.hUm);
        // Equal masses keep weight from deciding the order.
        r.massKg = 10;
        rects.push_back(r);
    }
    return rects;
}

Ordinals gOrdinals(const std::vector<TqPackRect>& rects) {
    Ordinals out;
    for (const TqPackRect& r : rects) out.push_back(r.instanceOrdinal);
    return out;
}

// Takes the list by value because the sort works in place; a caller can then sort the same rects
// again after changing a key.
Ordinals gSorted(std::vector<TqPackRect> rects, Mode mode) {
    oSortPackRects(rects, mode);
    return gOrdinals(rects);
}

TEST(PackOrders, NamesAndModes) {
    EXPECT_EQ(gPackOrderName(Mode::Tightness), L"Tightness");
    // Values just outside the enum at either end, 16 and -1, fall back to the first name.
    EXPECT_EQ(gPackOrderName(static_cast<Mode>(16)), L"Tightness");
    EXPECT_EQ(gPackOrderName(static_cast<Mode>(-1)), L"Tightness");
    EXPECT_EQ(gPackOrderName(Mode::VnsWindow7), L"VnsWindow7");
    EXPECT_EQ(gPackOrderName(Mode::CompactTightness), L"CompactTightness");
    EXPECT_EQ(gPlacementScoreMode(Mode::CompactTightness), TqPlacementScoreMode::kCompact);
    EXPECT_EQ(gPlacementScoreMode(Mode::EdgeSeed), TqPlacementScoreMode::kEdgeContact);
    EXPECT_EQ(gPlacementScoreMode(static_cast<Mode>(40)), TqPlacementScoreMode::kSpread);
    EXPECT_TRUE(qOrderUsesPairCornerCands(Mode::GridContact));
    EXPECT_FALSE(qOrderUsesPairCornerCands(Mode::Loose));
    EXPECT_TRUE(qOrderUsesEdgeSeed(Mode::EdgeSeed));
    EXPECT_FALSE(qOrderUsesCircleDoubleContactCands(Mode::Loose));
    // An unknown mode answers true here while Loose answers false, so these candidates are on
    // unless a mode is excluded.
    EXPECT_TRUE(qOrderUsesCircleDoubleContactCands(static_cast<Mode>(99)));
}

TEST(PackOrders, RealKeysCompareWithinATolerance) {
    std::vector<TqPackRect> rects = gShrinking(2);
    // The areas differ by 0.00005, which counts as a tie, so the larger half diagonal goes first.
    // At 0.001 the area decides again, although the half diagonals still favour the other rect.
    rects[0].areaMm2 = 100.00005;
    rects[1].areaMm2 = 100.0;
    rects[0].halfDiagMm = 5;
    rects[1].halfDiagMm = 9;  // less slack: first once the areas count as equal
    EXPECT_EQ(gSorted(rects, Mode::Area), (Ordinals{1, 0}));
    rects[0].areaMm2 = 100.001;
    EXPECT_EQ(gSorted(rects, Mode::Area), (Ordinals{0, 1}));
}

TEST(PackOrders, ReshapingOperations) {
    // AlternatingArea takes from the front and the back in turn. VnsTightSwap exchanges positions
    // 1 and 2, then 5 and 6, and leaves 5 alone when it has no partner. EvoSmallBias takes three
    // from the back, then one from the front: 7, 6, 5, 0, 4, 3, 2, 1. Window modes permute inside
    // consecutive blocks, so with a window of 3 the rects 0 to 2 stay in the first three places; a
    // list shorter than the window is unchanged.
    struct Case {
        Mode mode;
        int n;
        Ordinals expected;
    };
    // Window orders were computed by an independent script from the hash's definition.
    const Case cases[] = {
        {Mode::AlternatingArea, 5, {0, 4, 1, 3, 2}},        {Mode::AlternatingArea, 2, {0, 1}},
        {Mode::AlternatingArea, 6, {0, 5, 1, 4, 2, 3}},     {Mode::VnsTightSwap, 7, {0, 2, 1, 3, 4, 6, 5}},
        {Mode::VnsTightSwap, 6, {0, 2, 1, 3, 4, 5}},        {Mode::EvoSmallBias, 3, {0, 1, 2}},
        {Mode::EvoSmallBias, 8, {7, 6, 5, 0, 4, 3, 2, 1}},  {Mode::VnsWindow7, 6, {0, 1, 2, 3, 4, 5}},
        {Mode::VnsWindow3, 7, {2, 0, 1, 3, 5, 4, 6}},       {Mode::VnsWindow5, 7, {4, 2, 1, 0, 3, 5, 6}},
        {Mode::VnsWindow7, 9, {0, 3, 5, 1, 4, 2, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        std::vector<TqPackRect> rects = gShrinking(c.n);
        std::reverse(rects.begin(), rects.end());  // the base sort must undo this
        // The name is wide text, so the failure message gives its length and the rect count.
        EXPECT_EQ(gSorted(rects, c.mode), c.expected) << gPackOrderName(c.mode).size() << " " << c.n;
    }
}

TEST(PackOrders, ShakeHashMatchesItsDefinition) {
    struct Case {
        std::int32_t mold;
        std::int32_t ordinal;
        std::uint32_t seed;
        std::uint32_t hash;
    };
    // Computed by an independent script from the definition.
    const Case cases[] = {
        {0, 0, 0, 0xe6553e0fu},
        {1, 2, 15141, 0xde9c2e8fu},
        {7, 11, 30457, 0x83b534a7u},
        {-1, 3, 23825, 0x6dd7d8d0u},
    };
    // Only the mold index and the ordinal are set on each rect. The case with index -1 pins how a
    // negative value enters the unsigned hash.
    for (const Case& c : cases) {
        TqPackRect r;
        r.moldIndex = c.mold;
        r.instanceOrdinal = c.ordinal;
        EXPECT_EQ(gRectShakeHash(r, c.seed), c.hash);
    }
    std::vector<TqPackRect> rects = gShrinking(4);
    // A window of 1 has nothing to permute and a window of 5 is longer than the list of four, so
    // both calls must leave it alone.
    oHashWindowShuffle(rects, 1, 15141);
    oHashWindowShuffle(rects, 5, 15141);
    EXPECT_EQ(gOrdinals(rects), (Ordinals{0, 1, 2, 3}));
}

TEST(PackOrders, DistinctOrdersOfOneCopy) {
    std::vector<Mode> all;
    for (int v = 0; v < 16; ++v) all.push_back(static_cast<Mode>(v));
    const TqArmSpec arm = zarntest::gStraightArm(1000000);
    // Numeric mode values. One copy means one rect, so sort keys alone cannot tell modes apart and
    // 1 to 6 drop out for the box. The round mold also keeps 5, so the comparison covers more than
    // the sequence of rects.
    const Ordinals boxExpected = {0, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const Ordinals roundExpected = {0, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const auto gValues = [](const std::vector<Mode>& modes) {
        Ordinals out;
        for (Mode m : modes) out.push_back(static_cast<std::int32_t>(m));
        return out;
    };
    EXPECT_EQ(gValues(gDistinctPackOrders(all, {zarntest::gBoxMold(300000, 200000, 100000)}, {1}, arm)), boxExpected);
    EXPECT_EQ(gValues(gDistinctPackOrders(all, {zarntest::gRoundMold(300000, 100000)}, {1}, arm)), roundExpected);
    // Unchanged: mismatched lists, a rect of zero width, a weightless mold, an arm without a spider.
    EXPECT_EQ(gDistinctPackOrders(all, {zarntest::gBoxMold(300000, 200000, 1)}, {1, 1}, arm), all);
    EXPECT_EQ(gDistinctPackOrders(all, {zarntest::gBoxMold(0, 200000, 1)}, {1}, arm), all);
    EXPECT_EQ(gDistinctPackOrders(all, {zarntest::gBoxMold(300000, 200000, 1, 0)}, {1}, arm), all);
    EXPECT_EQ(gDistinctPackOrders(all, {zarntest::gBoxMold(300000, 200000, 1)}, {1}, zarntest::gStraightArm(0)), all);
    // A mode listed twice stays once, unless it always stays.
    EXPECT_EQ(gValues(gDistinctPackOrders({Mode::Area, Mode::Area, Mode::VnsTightSwap, Mode::VnsTightSwap},
                                          {zarntest::gBoxMold(300000, 200000, 1)}, {2}, arm)),
              (Ordinals{1, 8, 8}));
}

TEST(StableMergeSort, KeepsEqualsInOrderAndSurvivesNonTransitiveComparators) {
    std::vector<std::pair<int, int>> items;
    // The keys cycle through 0, 2, 4, 1, 3, giving seven or eight items per key. The second number
    // records the starting position, which must still rise within a key after sorting.
    for (int i = 0; i < 37; ++i) items.push_back({(i * 7) % 5, i});
    oStableMergeSort(items, [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < items.size(); ++i) {
        ASSERT_TRUE(items[i - 1].first < items[i].first ||
                    (items[i - 1].first == items[i].first && items[i - 1].second < items[i].second));
    }
    // Within-tolerance chains: 0, 0.00008, 0.00016, ... are each "equal" to their neighbours.
    std::vector<double> chain;
    // Runs down from 0.0032 to 0. Neighbours are 0.00008 apart and tie, but entries two apart
    // differ by 0.00016 and do not. That breaks the strict weak ordering std::stable_sort
    // requires, so the test asks only that the sort finishes with all 41 entries.
    for (int i = 40; i >= 0; --i) chain.push_back(i * 0.00008);
    oStableMergeSort(chain, [](double a, double b) { return a < b - 0.0001; });
    EXPECT_EQ(chain.size(), 41u);
}

}  // namespace
}  // namespace pack_orders_test
