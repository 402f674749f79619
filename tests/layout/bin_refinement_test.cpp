/*
 * Runs the three layout refinement passes on small hand-placed rects and checks what they change
 * and what they must leave alone. Each pass edits its rects in place, so the tests keep a copy or
 * measure beforehand. Balance is judged by the centre of gravity offset and separation by the
 * smallest neighbour gap.
 */
#include "layout/bin_refinement.h"

#include <gtest/gtest.h>

#include <vector>

#include "layout/pack_primitives.h"
#include "support/pack_fixtures.h"

namespace {

using namespace tqlayout;
using zarntest::gBoxMold;
using zarntest::gRect;
using zarntest::TqPackStateScope;
using Rects = std::vector<TqFootprintRect>;

constexpr std::int64_t kSpider = 1000000;

double gOffset(const Rects& rects, const std::vector<TqMold>& molds) {
    // The call needs variables for x and y, but the tests use only the returned distance.
    double x = 0;
    double y = 0;
    return gCenterOfGravityOffsetMm(rects, molds, x, y);
}

TEST(BinRefinement, OneRectOrNoSpiderIsLeftAlone) {
    const TqArmSpec arm = zarntest::gStraightArm(kSpider);
    const std::vector<TqMold> molds = {gBoxMold(200000, 200000, 100000, 10)};
    const Rects one = {gRect(0, 300000, 0, 200000, 200000)};
    // The second rect makes the layout lopsided, so only the zero spider size can account for it
    // staying unchanged.
    const Rects two = {gRect(0, 300000, 0, 200000, 200000), gRect(0, 0, 0, 200000, 200000)};
    for (auto pass : {oLayoutRefineScatter, oLayoutRefineBalance, oLayoutRefineSeparate}) {
        Rects a = one;
        pass(a, molds, arm, kSpider);
        EXPECT_EQ(a, one);
        Rects b = two;
        pass(b, molds, arm, 0);
        EXPECT_EQ(b, two);
    }
}

TEST(BinRefinement, BalancePullsTheCentreOfGravityIn) {
    // Named so that it lives until the test ends; an unnamed temporary would be destroyed before
    // the pass runs.
    TqPackStateScope scope(20000);
    const TqArmSpec arm = zarntest::gStraightArm(kSpider);
    const std::vector<TqMold> molds = {gBoxMold(200000, 200000, 100000, 40), gBoxMold(200000, 200000, 100000, 10)};
    // Mirrored positions with unequal molds, 40 against 10, put the centre of gravity off the
    // middle.
    Rects rects = {gRect(0, 500000, 0, 200000, 200000), gRect(1, -500000, 0, 200000, 200000)};
    const double before = gOffset(rects, molds);
    oLayoutRefineBalance(rects, molds, arm, kSpider);
    EXPECT_LT(gOffset(rects, molds), before - 0.5);
    // Balanced within 4 mm: nothing moves.
    Rects even = {gRect(0, 500000, 0, 200000, 200000), gRect(0, -500000, 0, 200000, 200000)};
    const Rects kept = even;
    oLayoutRefineBalance(even, molds, arm, kSpider);
    EXPECT_EQ(even, kept);
}

TEST(BinRefinement, SeparateOpensCrowdedNeighboursWithoutUnbalancing) {
    TqPackStateScope scope(0);
    const TqArmSpec arm = zarntest::gStraightArm(kSpider);
    const std::vector<TqMold> molds = {gBoxMold(150000, 150000, 100000, 10)};
    // The first and third rects are 160000 apart in x and 150000 wide, leaving 10000 between them,
    // against 50000 between the first and second.
    Rects rects = {gRect(0, 0, 100000, 150000, 150000), gRect(0, 0, -100000, 150000, 150000),
                   gRect(0, 160000, 100000, 150000, 150000)};
    const double before = gOffset(rects, molds);
    // Starts above any gap in this layout so the first real value replaces it.
    double gapBefore = 1e9;
    for (std::size_t i = 0; i < rects.size(); ++i)
        gapBefore = std::min(gapBefore, gNearestCenterGapMm(rects, int(i), rects[i]));
    oLayoutRefineSeparate(rects, molds, arm, kSpider);
    double gapAfter = 1e9;
    for (std::size_t i = 0; i < rects.size(); ++i)
        gapAfter = std::min(gapAfter, gNearestCenterGapMm(rects, int(i), rects[i]));
    EXPECT_GT(gapAfter, gapBefore);
    // Opening the gap may cost balance, but by no more than 20 mm.
    EXPECT_LE(gOffset(rects, molds), before + 4 * 5.0);
}

}  // namespace
