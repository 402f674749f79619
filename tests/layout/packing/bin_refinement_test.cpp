#include "layout/packing/bin_refinement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <optional>
#include <vector>

#include "layout/packing/pack_primitives.h"
#include "support/pack_fixtures.h"

namespace bin_refinement_test {
namespace {

using namespace tqlayout;
using zarntest::gBoxMold;
using zarntest::gRect;
using zarntest::gRoundMold;
using zarntest::TqPackStateScope;
using Rects = std::vector<TqFootprintRect>;

constexpr std::int64_t kSpider = 1000000;

double gOffset(const Rects& rects, const std::vector<TqMold>& molds) {
    double x = 0;
    double y = 0;
    return gCenterOfGravityOffsetMm(rects, molds, x, y);
}

TEST(BinRefinement, OneRectOrNoSpiderIsLeftAlone) {
    const TqArmSpec arm = zarntest::gStraightArm(kSpider);
    const std::vector<TqMold> molds = {gBoxMold(200000, 200000, 100000, 10)};
    const Rects one = {gRect(0, 300000, 0, 200000, 200000)};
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
    TqPackStateScope scope(20000);
    const TqArmSpec arm = zarntest::gStraightArm(kSpider);
    const std::vector<TqMold> molds = {gBoxMold(200000, 200000, 100000, 40), gBoxMold(200000, 200000, 100000, 10)};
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
    Rects rects = {gRect(0, 0, 100000, 150000, 150000), gRect(0, 0, -100000, 150000, 150000),
                   gRect(0, 160000, 100000, 150000, 150000)};
    const double before = gOffset(rects, molds);
    double gapBefore = 1e9;
    for (std::size_t i = 0; i < rects.size(); ++i)
        gapBefore = std::min(gapBefore, gNearestCenterGapMm(rects, int(i), rects[i]));
    oLayoutRefineSeparate(rects, molds, arm, kSpider);
    double gapAfter = 1e9;
    for (std::size_t i = 0; i < rects.size(); ++i)
        gapAfter = std::min(gapAfter, gNearestCenterGapMm(rects, int(i), rects[i]));
    EXPECT_GT(gapAfter, gapBefore);
    EXPECT_LE(gOffset(rects, molds), before + 4 * 5.0);
}

using Pass = void (*)(Rects&, const std::vector<TqMold>&, const TqArmSpec&, std::int64_t);

// Mold 0 is a flat disc of 20 mm whose fit radius is the whole spider; the others are discs
// of 10 mm too tall to stand on any spider here, so their rects never move and only set
// gaps and the centre of gravity (massless, 1 kg and 3 kg).
const std::vector<TqMold> kThresholdMolds = {gRoundMold(20000, 0, 1), gRoundMold(10000, 2000000, 0),
                                             gRoundMold(10000, 2000000, 1), gRoundMold(10000, 2000000, 3)};

TqFootprintRect gDisc(std::int64_t x, std::int64_t y) { return gRect(0, x, y, 20000, 20000, true); }
TqFootprintRect gPost(int mold, std::int64_t x, std::int64_t y) { return gRect(mold, x, y, 10000, 10000, true); }

// A disc at (498097, −43578) turned by +5° at its own radius lands exactly on (500000, 0), at
// the edge of a 510 mm spider; the massless posts put its nearest centre 30 mm away before
// and 36 (or 40) mm after, and the 1 kg post sets the centre of gravity so that every other
// trial leaves the allowed growth of the offset.
Rects gSeparateBin(std::int64_t cornerPostY, std::int64_t gapPostY, std::int64_t weightX, std::int64_t weightY) {
    return {gDisc(498097, -43578), gPost(1, 480097, cornerPostY), gPost(1, 500000, gapPostY),
            gPost(2, weightX, weightY)};
}
const Rects kScatterAtOne = {gDisc(109000, 0), gPost(1, 109500, 30000)};
const Rects kBalanceAtHalf = {gDisc(-108000, 0), gPost(3, 50000, 0)};
const Rects kSeparateAtSix = gSeparateBin(-67578, 36000, -499239, 17431);
const Rects kSeparatePastSix = gSeparateBin(-67577, 36000, -499239, 17431);
const Rects kSeparateWithinLimit = gSeparateBin(-67578, 40000, -498661, 26777);
const Rects kSeparatePastLimit = gSeparateBin(-67578, 40000, -498732, 26780);

struct TqThresholdCase {
    const char* name;
    Pass pass;
    std::int64_t spiderUm;
    Rects before;
    bool qMoves;
    std::optional<TqFootprintRect> after;  // where the first rect ends, when known exactly
};

const TqThresholdCase kThresholdCases[] = {
    // Scatter: a disc on its target ray 1 mm inside its largest radius gains exactly 1.0 by
    // moving out (the post sits half-way, so the gap term is the same); 1 µm further in it
    // gains more.
    {"scatter gain 1.0 kept", oLayoutRefineScatter, 120000, kScatterAtOne, false, {}},
    {"scatter gain above 1.0 taken",
     oLayoutRefineScatter,
     120000,
     {gDisc(108999, 0), gPost(1, 109500, 30000)},
     true,
     gDisc(110000, 0)},
    // Scatter: the second rect, 1 mm from the axis, counts at the synthetic angle 2π/2 − π/2,
    // the disc's own angle, so the disc stays on its target; 1.001 mm away it counts at its
    // real angle 0 and the disc's target becomes π.
    {"scatter axis rect at 1.0 mm", oLayoutRefineScatter, 120000, {gDisc(0, 110000), gPost(1, 1000, 0)}, false, {}},
    {"scatter axis rect at 1.001 mm", oLayoutRefineScatter, 120000, {gDisc(0, 110000), gPost(1, 1001, 0)}, true, {}},
    // Balance: moving the 1 kg disc 2 mm out against a 3 kg post predicts exactly 0.5 mm less
    // offset (10.5 → 10.0); 1 µm further in the gain is 0.50025.
    {"balance gain 0.5 kept", oLayoutRefineBalance, 120000, kBalanceAtHalf, false, {}},
    {"balance gain above 0.5 taken",
     oLayoutRefineBalance,
     120000,
     {gDisc(-107999, 0), gPost(3, 50000, 0)},
     true,
     gDisc(-110000, 0)},
    // Separate: the only allowed trial scores exactly 6.0 (gaps 30 → 36, radius and offset
    // unchanged or better); with the corner post 1 µm closer it scores 6.0008.
    {"separate score 6.0 kept", oLayoutRefineSeparate, 510000, kSeparateAtSix, false, {}},
    {"separate score above 6.0 taken", oLayoutRefineSeparate, 510000, kSeparatePastSix, true, gDisc(500000, 0)},
    // Separate: the same trial scores 8.25 but grows the offset by 5 mm − 3e-6 (taken) or by
    // 5 mm + 2e-6 (refused).
    {"separate offset growth within 5 mm", oLayoutRefineSeparate, 510000, kSeparateWithinLimit, true, gDisc(500000, 0)},
    {"separate offset growth past 5 mm", oLayoutRefineSeparate, 510000, kSeparatePastLimit, false, {}},
};

TEST(BinRefinement, ThresholdsDecideExactlyWhereStated) {
    TqPackStateScope scope(0);
    for (const TqThresholdCase& c : kThresholdCases) {
        SCOPED_TRACE(c.name);
        const TqArmSpec arm = zarntest::gStraightArm(c.spiderUm);
        Rects rects = c.before;
        c.pass(rects, kThresholdMolds, arm, c.spiderUm);
        EXPECT_EQ(rects[0] != c.before[0], c.qMoves);
        if (c.after) {
            EXPECT_EQ(rects[0], *c.after);
        }
        EXPECT_TRUE(std::equal(rects.begin() + 1, rects.end(), c.before.begin() + 1));
    }
}

// The fixtures above hold the compared quantities exactly, as the passes compute them.
TEST(BinRefinement, ThresholdFixturesSitOnTheThreshold) {
    TqPackStateScope scope(0);
    EXPECT_EQ(gScatterScore(kScatterAtOne, 0, gDisc(110000, 0), 0.0),
              gScatterScore(kScatterAtOne, 0, kScatterAtOne[0], 0.0) + 1.0);

    Rects balance = kBalanceAtHalf;
    const double offset = gOffset(balance, kThresholdMolds);
    balance[0] = gDisc(-110000, 0);
    EXPECT_EQ(offset - gOffset(balance, kThresholdMolds), 0.5);

    // The separate trial: +5° at the disc's own radius, scored against the offsets before (d0)
    // and after (d1).
    double d0 = 0;
    double d1 = 0;
    const auto gSeparateScore = [&](const Rects& rects) {
        const TqFootprintRect& r = rects[0];
        const TqFootprintRect t = gRectOnRay(r, gAngleRad(r.xUm, r.yUm) + 5.0 * (std::numbers::pi / 180), 500000);
        EXPECT_EQ(t, gDisc(500000, 0));
        Rects moved = rects;
        moved[0] = t;
        d0 = gOffset(rects, kThresholdMolds);
        d1 = gOffset(moved, kThresholdMolds);
        return (gNearestCenterGapMm(rects, 0, t) - gNearestCenterGapMm(rects, 0, r)) +
               0.12 * (gCenterDistMm(t) - 500.0) - 0.35 * std::max(d1 - d0, 0.0);
    };
    EXPECT_EQ(gSeparateScore(kSeparateAtSix), 6.0);
    EXPECT_LT(d1, d0);
    EXPECT_GT(gSeparateScore(kSeparateWithinLimit), 6.0);
    EXPECT_LE(d1, d0 + 5.0);
    EXPECT_GT(d1, d0 + 5.0 - 1e-5);
    EXPECT_GT(gSeparateScore(kSeparatePastLimit), 6.0);
    EXPECT_GT(d1, d0 + 5.0);
    EXPECT_LT(d1, d0 + 5.0 + 1e-5);
}

}  // namespace
}  // namespace bin_refinement_test
