#include "layout/packing/dual_balance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "layout/options/layout_options.h"
#include "layout/options/layout_thread_scopes.h"
#include "layout/packing/pack_primitives.h"
#include "layout/packing/pack_rects.h"
#include "support/pack_fixtures.h"

namespace dual_balance_test {
namespace {

using namespace tqlayout;
using zarntest::gBoxMold;
using zarntest::TqPackStateScope;
using Angles = std::vector<TqMoldOrient>;

constexpr std::int64_t kSpider = 1000000;

struct TqDualFixture {
    TqArmSpec arm = zarntest::gStraightArm(kSpider, 0, 400000);
    std::vector<TqMold> molds = {gBoxMold(200000, 200000, 200000, 40), gBoxMold(200000, 200000, 100000, 10),
                                 gBoxMold(300000, 150000, 100000, 20)};
    TqPackBin upper;
    TqPackBin lower;

    TqDualFixture() { lower.qUpper = false; }

    void oPlace(TqPackBin& bin, int mold, std::int64_t x, std::int64_t y, bool qLocked = false) {
        const TqPackRect rect = gPackRectFromMold(mold, molds, arm, kSpider);
        const TqPlacedCand cand{x, y, rect.wUm, rect.hUm, 0, 0, false};
        if (qLocked) {
            oAddLockedPlacedRect(bin, rect, cand);
        } else {
            oAddPlacedRect(bin, rect, cand);
        }
    }
};

// Two molds out on one side of the upper spider, one on the lower: the refinement has work.
TqDualFixture gLopsidedFixture() {
    TqDualFixture f;
    f.oPlace(f.upper, 0, 600000, 0);
    f.oPlace(f.upper, 1, 300000, 300000);
    f.oPlace(f.lower, 2, 500000, -200000);
    return f;
}

TEST(DualBalance, EvaluationAndPenalty) {
    TqDualFixture f;
    f.oPlace(f.upper, 0, 300000, 0);
    f.oPlace(f.lower, 1, 0, -500000);
    const TqDualLayoutEval e = gEvaluateDualLayout(f.upper, f.lower, f.molds, f.arm, kSpider);
    // Centre heights: 200 + 100 = 300 mm and 200 + 50 = 250 mm.
    EXPECT_NEAR(e.cogXMm, 40.0 * 300 / 50, 1e-9);
    EXPECT_NEAR(e.cogYMm, -10.0 * 500 / 50, 1e-9);
    EXPECT_NEAR(e.verticalOffsetMm, (40.0 * 300 - 10.0 * 250) / 50, 1e-9);
    EXPECT_NEAR(e.tipKg, 50 * e.verticalOffsetMm / 200.0, 1e-9);
    EXPECT_DOUBLE_EQ(e.weightDiffKg, 30.0);
    EXPECT_EQ(e.countDiff, 0);
    EXPECT_DOUBLE_EQ(e.shieldingMm, 0.0);
    EXPECT_NEAR(gDualStatePenalty(f.upper, f.lower, f.molds, f.arm, kSpider),
                6 * e.radialOffsetMm + 12 * e.verticalOffsetMm + 2.5 * e.tipKg + 8 * 30.0, 1e-9);
    // Offset arm: no centre gap, no tip.
    EXPECT_EQ(
        gEvaluateDualLayout(f.upper, f.lower, f.molds, zarntest::gOffsetArm(kSpider, 3000000, 300000), kSpider).tipKg,
        0.0);
    EXPECT_EQ(gEvaluateDualLayout({}, {}, f.molds, f.arm, kSpider).radialOffsetMm, 0.0);

    const TqPackRect rect = gPackRectFromMold(2, f.molds, f.arm, kSpider);
    const TqPlacedCand cand{-400000, 0, 300000, 150000, 0, 12.5, false};
    TqPackBin added = f.lower;
    oAddPlacedRect(added, rect, cand);
    const double expected = 0.02 * 12.5 - gDualStatePenalty(f.upper, added, f.molds, f.arm, kSpider);
    EXPECT_EQ(gDualPlacementScore(f.upper, f.lower, false, rect, cand, f.molds, f.arm, kSpider), expected);
    EXPECT_EQ(f.lower.placed.size(), 1u);
}

TEST(DualBalance, BalancedOrLockedLoadsStay) {
    TqPackStateScope scope(0);
    TqDualFixture balanced;
    balanced.oPlace(balanced.upper, 1, 400000, 0);
    balanced.oPlace(balanced.upper, 1, -400000, 1000);
    balanced.oPlace(balanced.lower, 1, 0, 0);
    const std::vector<TqFootprintRect> kept = balanced.upper.placed;
    EXPECT_FALSE(
        qTryImproveDualPositionBalance(balanced.upper, balanced.lower, balanced.molds, balanced.arm, kSpider, nullptr));
    EXPECT_EQ(balanced.upper.placed, kept);

    TqDualFixture locked;
    locked.oPlace(locked.upper, 0, 500000, 0, true);
    locked.oPlace(locked.lower, 1, 0, 500000, true);
    const std::vector<TqFootprintRect> upperKept = locked.upper.placed;
    bool qGateStop = true;
    EXPECT_FALSE(
        qTryImproveDualPositionBalance(locked.upper, locked.lower, locked.molds, locked.arm, kSpider, &qGateStop));
    EXPECT_FALSE(qGateStop);
    EXPECT_EQ(locked.upper.placed, upperKept);
}

TEST(DualBalance, MovesImproveThePenaltyAndStopWithinSixteen) {
    TqPackStateScope scope(10000);
    TqDualFixture f;
    f.oPlace(f.upper, 0, 600000, 0);
    f.oPlace(f.upper, 1, 300000, 300000);
    f.oPlace(f.lower, 2, 500000, -200000);
    f.oPlace(f.lower, 1, 200000, 0);
    double penalty = gDualStatePenalty(f.upper, f.lower, f.molds, f.arm, kSpider);
    const double start = penalty;
    int moves = 0;
    while (moves < 40 && qTryImproveDualPositionBalance(f.upper, f.lower, f.molds, f.arm, kSpider, nullptr)) {
        const double next = gDualStatePenalty(f.upper, f.lower, f.molds, f.arm, kSpider);
        EXPECT_LT(next, penalty - 0.2);
        penalty = next;
        ++moves;
    }
    EXPECT_GT(moves, 0);
    EXPECT_LT(penalty, start);
    const double weight = f.upper.weightKg;
    EXPECT_EQ(f.upper.weightKg, weight);

    // oRefineDualBins: the bin passes, then at most sixteen balance moves.
    TqDualFixture g = gLopsidedFixture();
    bool qGateStop = true;
    oRefineDualBins(g.upper, g.lower, g.molds, g.arm, kSpider, &qGateStop);
    EXPECT_FALSE(qGateStop);
    EXPECT_LT(gDualStatePenalty(g.upper, g.lower, g.molds, g.arm, kSpider), start);
}

// The refinement serves a core run and answers to its deadline: one that has passed stops the
// bin passes and the balance before their first rect, the balance reporting it as a stop; an
// armed deadline still ahead changes nothing.
TEST(DualBalance, RunningDeadlineStopsTheRefinement) {
    TqPackStateScope scope(10000);
    const TqDualFixture f = gLopsidedFixture();
    TqPackBin refinedUpper = f.upper;
    TqPackBin refinedLower = f.lower;
    oRefineDualBins(refinedUpper, refinedLower, f.molds, f.arm, kSpider, nullptr);
    ASSERT_NE(refinedUpper.placed, f.upper.placed) << "fixture moves nothing";
    struct TqCase {
        const char* name;
        TqSearchDeadline deadline;
        bool qStopped;
    };
    const std::vector<TqCase> cases = {
        {"unarmed", {}, false},
        {"armed, an hour ahead", {true, gSteadyNowNs() + std::int64_t{3600} * 1000000000}, false},
        {"passed", {true, 1}, true},
    };
    for (const TqCase& c : cases) {
        const TqThreadValueScope<const TqSearchDeadline*> running(gpShapeCandidateGateDeadline, &c.deadline);
        TqPackBin upper = f.upper;
        TqPackBin lower = f.lower;
        bool qStop = !c.qStopped;
        oRefineDualBins(upper, lower, f.molds, f.arm, kSpider, &qStop);
        EXPECT_EQ(qStop, c.qStopped) << c.name;
        EXPECT_EQ(upper.placed, c.qStopped ? f.upper.placed : refinedUpper.placed) << c.name;
        EXPECT_EQ(lower.placed, c.qStopped ? f.lower.placed : refinedLower.placed) << c.name;
    }
}

TEST(DualBalance, RefinementOrientationOrder) {
    const TqMold box = gBoxMold(300000, 100000, 100000);
    EXPECT_EQ(gRefinementOrientationOrder(box, 90000), (Angles{90000, 0}));
    EXPECT_EQ(gRefinementOrientationOrder(box, 0), (Angles{0, 90000}));
    EXPECT_EQ(gRefinementOrientationOrder(box, 180000), (Angles{0, 90000}));
    EXPECT_EQ(gRefinementOrientationOrder(zarntest::gRoundMold(300000, 100000), 0), (Angles{0}));
}

TEST(DualBalance, RefineBinLeavesLockedBinsAlone) {
    TqPackStateScope scope(0);
    const TqArmSpec arm = zarntest::gStraightArm(kSpider);
    const std::vector<TqMold> molds = {gBoxMold(200000, 200000, 100000, 40), gBoxMold(200000, 200000, 100000, 10)};
    TqPackBin bin;
    oAddLockedPlacedRect(bin, gPackRectFromMold(0, molds, arm, kSpider), {500000, 0, 200000, 200000, 0, 0, false});
    oAddPlacedRect(bin, gPackRectFromMold(1, molds, arm, kSpider), {-500000, 0, 200000, 200000, 0, 0, false});
    const std::vector<TqFootprintRect> kept = bin.placed;
    oRefineBin(bin, molds, arm, kSpider);
    EXPECT_EQ(bin.placed, kept);
    bin.lockedCount = 0;
    oRefineBin(bin, molds, arm, kSpider);
    EXPECT_NE(bin.placed, kept);
}

}  // namespace
}  // namespace dual_balance_test

namespace dual_balance_test {
namespace {

// Crowded, lopsided bins that want many balance moves: the dual refinement makes at most
// sixteen. A locked first rect keeps the bin passes out of the comparison.
TEST(DualBalance, RefineDualBinsStopsAfterSixteenMoves) {
    TqPackStateScope scope(15000);
    TqDualFixture f;
    for (int i = 0; i < 12; ++i) {
        const std::int64_t x = 215000 * (i % 4) - 322500;
        const std::int64_t y = 215000 * (i / 4) - 215000;
        f.oPlace(f.upper, 1, x, y, i == 0);
        f.oPlace(f.lower, 1, x, y, i == 0);
    }
    TqPackBin upper = f.upper;
    TqPackBin lower = f.lower;
    int moves = 0;
    while (moves < 17 && qTryImproveDualPositionBalance(upper, lower, f.molds, f.arm, kSpider, nullptr)) {
        ++moves;
        if (moves == 16) {
            TqPackBin u = f.upper;
            TqPackBin l = f.lower;
            oRefineDualBins(u, l, f.molds, f.arm, kSpider, nullptr);
            EXPECT_EQ(u.placed, upper.placed);
            EXPECT_EQ(l.placed, lower.placed);
        }
    }
    EXPECT_EQ(moves, 17);
}

}  // namespace
}  // namespace dual_balance_test

namespace dual_balance_test {
namespace {

// A free 1 kg disc and a locked 1 kg disc on the upper spider, a locked 28 kg disc on the
// lower one (placed where the computed gain rounds to at most 0.2, not above): moving the free disc out to its largest
// radius on the far side (110 mm) pulls the centre of gravity in by a thirtieth of the distance, so the penalty falls
// by 0.2 per millimetre. A move of 1 mm gains 0.2, which is not enough; 1.001 mm gains 0.2002. (A gain of exactly the
// double 0.2 cannot arise: penalties that get this far are at least 12.)
TEST(DualBalance, GainOfPointTwoIsNotEnough) {
    TqPackStateScope scope(0);
    const TqArmSpec arm = zarntest::gStraightArm(120000);
    const std::vector<TqMold> molds = {zarntest::gRoundMold(20000, 0, 1), zarntest::gRoundMold(20000, 0, 28)};
    const auto oPlace = [&](TqPackBin& bin, int mold, std::int64_t x, bool qLocked) {
        const TqPackRect rect = gPackRectFromMold(mold, molds, arm, 120000);
        const TqPlacedCand cand{x, 0, 20000, 20000, 0, 0, true};
        qLocked ? oAddLockedPlacedRect(bin, rect, cand) : oAddPlacedRect(bin, rect, cand);
    };
    for (const auto& [insideUm, qMoves] : {std::pair{1000, false}, std::pair{1001, true}}) {
        SCOPED_TRACE(insideUm);
        TqPackBin upper;
        TqPackBin lower;
        lower.qUpper = false;
        oPlace(upper, 0, 100000, true);
        oPlace(upper, 0, -110000 + insideUm, false);
        oPlace(lower, 1, 100002, true);
        const TqFootprintRect before = upper.placed[1];
        TqPackBin out = upper;
        out.placed[1].xUm = -110000;
        const double gain =
            gDualStatePenalty(upper, lower, molds, arm, 120000) - gDualStatePenalty(out, lower, molds, arm, 120000);
        EXPECT_NEAR(gain, insideUm * 0.0002, 1e-12);
        EXPECT_EQ(gain > 0.2, qMoves);

        EXPECT_EQ(qTryImproveDualPositionBalance(upper, lower, molds, arm, 120000, nullptr), qMoves);
        EXPECT_EQ(upper.placed[1], qMoves ? out.placed[1] : before);
    }
}

}  // namespace
}  // namespace dual_balance_test
