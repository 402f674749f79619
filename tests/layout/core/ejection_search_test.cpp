#include "layout/core/ejection_search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "layout/packing/candidate_choice.h"
#include "layout/packing/pack_primitives.h"
#include "layout/packing/pack_rects.h"
#include "support/pack_fixtures.h"
#include "support/pack_soundness.h"

namespace ejection_search_test {
namespace {

using namespace tqlayout;
using zarntest::gBoxMold;
using zarntest::gRoundMold;
using zarntest::TqPackStateScope;

constexpr std::int64_t kSpider = 1000000;
constexpr TqPackOrderMode kMode = TqPackOrderMode::Area;

TqLayoutOptions gOptions(TqSearchMode mode, std::int32_t budgetMs, bool qVns = false, bool qEvo = false,
                         bool qLoadOnly = false) {
    TqLayoutOptions o;
    o.searchProfile.mode = mode;
    o.searchProfile.timeBudgetMs = budgetMs;
    o.searchProfile.qUseSequenceVns = qVns;
    o.searchProfile.qUseEvolutionaryDecoder = qEvo;
    o.searchProfile.qLoadOnly = qLoadOnly;
    return o;
}

TEST(EjectionSearch, SwitchAndLimits) {
    using M = TqSearchMode;
    struct Case {
        TqLayoutOptions options;
        bool qUse;
        std::int32_t trials;
        std::int32_t passes;
    } cases[] = {
        {gOptions(M::deep, 250), true, 125, 6},
        {gOptions(M::deep, 400), true, 160, 6},
        {gOptions(M::deep, 1000), true, 160, 6},
        {gOptions(M::deep, 127), true, 64, 6},
        {gOptions(M::balanced, 60), true, 20, 3},
        {gOptions(M::balanced, 59), true, 20, 3},
        {gOptions(M::balanced, 300), true, 56, 3},
        {gOptions(M::balanced, 100), true, 33, 3},
        {gOptions(M::fast, 25), false, 20, 3},
        {gOptions(M::fast, 25, true), true, 20, 3},
        {gOptions(M::fast, 250, false, true), true, 125, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.searchProfile.timeBudgetMs);
        EXPECT_EQ(qUseEjectionSearch(c.options), c.qUse);
        EXPECT_EQ(gEjectionTrialLimit(c.options), c.trials);
        EXPECT_EQ(gEjectionPassLimit(c.options), c.passes);
    }
    const std::vector<TqPackRect> none;
    const std::vector<TqPackRect> one(1);
    EXPECT_TRUE(qNeedRefineForLoad(gOptions(M::fast, 25, false, false, true), one));
    EXPECT_FALSE(qNeedRefineForLoad(gOptions(M::fast, 25, false, false, true), none));
    EXPECT_TRUE(qNeedRefineForLoad(gOptions(M::fast, 25), none));
}

// A 1400 mm square fits a 1000 mm spider only at its centre, where a small mold sits; beside
// the square there is room for the small mold but not for a 400 mm one.
struct TqEjectFixture {
    TqArmSpec arm = zarntest::gStraightArm(kSpider);
    std::vector<TqMold> molds = {gBoxMold(1400000, 1400000, 100000, 10), gBoxMold(100000, 100000, 100000, 5),
                                 gBoxMold(400000, 400000, 100000, 5), gRoundMold(1950000, 100000, 10)};
    TqPackBin bin;

    TqPackRect gRect(int mold) const { return gPackRectFromMold(mold, molds, arm, kSpider); }
    void oPlace(int mold, std::int64_t x, std::int64_t y, bool qLocked = false) {
        const TqPackRect r = gRect(mold);
        const TqPlacedCand c{x, y, r.wUm, r.hUm, 0, 0, r.qCircle};
        if (qLocked) {
            oAddLockedPlacedRect(bin, r, c);
        } else {
            oAddPlacedRect(bin, r, c);
        }
    }
};

void oExpectSound(const TqPackBin& bin, const TqEjectFixture& f) {
    zarntest::oExpectPackBinSound(bin, f.molds, f.arm, kSpider);
}

TEST(EjectionSearch, EjectsAndPlacesBothOrLeavesTheBin) {
    TqPackStateScope scope(0);
    for (int blocker : {1, 2}) {
        SCOPED_TRACE(blocker);
        TqEjectFixture f;
        f.oPlace(blocker, 0, 0);
        std::vector<TqPackRect> rects = {f.gRect(0)};
        const TqPackBin before = f.bin;
        bool qStopped = true;
        const bool qDone =
            qTryAugmentBinByOneEjection(f.bin, rects, f.molds, f.arm, kSpider, 0.0, kMode, 20, nullptr, &qStopped);
        EXPECT_FALSE(qStopped);
        EXPECT_EQ(qDone, blocker == 1);
        if (qDone) {
            EXPECT_TRUE(rects.empty());
            ASSERT_EQ(f.bin.placed.size(), 2u);
            // The ejected mold's slot was erased; the square went to the centre, then the mold.
            EXPECT_EQ(f.bin.placed[0].moldIndex, 0);
            EXPECT_EQ(f.bin.placed[0].xUm, 0);
            EXPECT_EQ(f.bin.placed[1].moldIndex, 1);
            EXPECT_NEAR(f.bin.weightKg, 15.0, 1e-9);
            oExpectSound(f.bin, f);
        } else {
            // The 400 mm mold finds no place beside the square: nothing changes.
            EXPECT_EQ(f.bin.placed, before.placed);
            EXPECT_EQ(f.bin.weightKg, before.weightKg);
            EXPECT_EQ(rects.size(), 1u);
        }
    }
}

TEST(EjectionSearch, LockedRectsAreNeverEjected) {
    TqPackStateScope scope(0);
    TqEjectFixture f;
    f.oPlace(1, 0, 0, true);
    std::vector<TqPackRect> rects = {f.gRect(0)};
    const TqPackBin before = f.bin;
    EXPECT_FALSE(qTryAugmentBinByOneEjection(f.bin, rects, f.molds, f.arm, kSpider, 0.0, kMode, 160, nullptr, nullptr));
    EXPECT_EQ(f.bin.placed, before.placed);
    EXPECT_EQ(f.bin.lockedCount, 1);
    // With a movable rect behind the locked one, only the movable one is tried.
    f.oPlace(1, 850000, 0);
    EXPECT_FALSE(qTryAugmentBinByOneEjection(f.bin, rects, f.molds, f.arm, kSpider, 0.0, kMode, 160, nullptr, nullptr));
    EXPECT_EQ(f.bin.placed[0], before.placed[0]);
}

TEST(EjectionSearch, TrialLimitCountsPairsInRectOrder) {
    TqPackStateScope scope(0);
    // Three movable rects; the 1950 mm disc never fits after one ejection and uses three
    // trials before the square is tried (ejecting the centre rect first).
    for (std::int32_t limit : {3, 4}) {
        SCOPED_TRACE(limit);
        TqEjectFixture f;
        f.oPlace(1, 0, 0);
        f.oPlace(1, 850000, 0);
        f.oPlace(1, -850000, 0);
        std::vector<TqPackRect> rects = {f.gRect(0), f.gRect(3)};
        const bool qDone =
            qTryAugmentBinByOneEjection(f.bin, rects, f.molds, f.arm, kSpider, 0.0, kMode, limit, nullptr, nullptr);
        EXPECT_EQ(qDone, limit == 4);
        ASSERT_FALSE(rects.empty());
        EXPECT_EQ(rects[0].moldIndex, 3);  // left sorted by the order mode
        EXPECT_EQ(f.bin.placed.size(), qDone ? 4u : 3u);
        oExpectSound(f.bin, f);
    }
}

TEST(EjectionSearch, ExpiredDeadlineAndWeightLimit) {
    TqPackStateScope scope(0);
    TqEjectFixture f;
    f.oPlace(1, 0, 0);
    std::vector<TqPackRect> rects = {f.gRect(0)};
    const TqSearchDeadline past{true, 1};
    bool qStopped = false;
    EXPECT_FALSE(qTryAugmentBinByOneEjection(f.bin, rects, f.molds, f.arm, kSpider, 0.0, kMode, 20, &past, &qStopped));
    EXPECT_TRUE(qStopped);
    EXPECT_EQ(f.bin.placed.size(), 1u);
    // A load limit the other spider already fills: the rect is passed over as weight-blocked.
    f.arm.maxLoadWeightKg = 20;
    EXPECT_FALSE(
        qTryAugmentBinByOneEjection(f.bin, rects, f.molds, f.arm, kSpider, 10.0, kMode, 20, nullptr, &qStopped));
    EXPECT_FALSE(qStopped);
    EXPECT_TRUE(rects[0].qWeightBlocked);
    EXPECT_TRUE(qTryAugmentBinByOneEjection(f.bin, rects, f.molds, f.arm, kSpider, 0.0, kMode, 20, nullptr, nullptr));
}

TEST(EjectionSearch, DualTriesUpperFirstAndLeavesRectsOnFailure) {
    TqPackStateScope scope(0);
    TqEjectFixture f;
    f.oPlace(2, 0, 0);  // upper: the 400 mm mold cannot be placed again beside the square
    TqPackBin upper = f.bin;
    f.bin = TqPackBin{};
    f.bin.qUpper = false;
    f.oPlace(1, 0, 0);  // lower: the ejection succeeds
    TqPackBin lower = f.bin;
    const std::vector<TqPackRect> given = {f.gRect(0), f.gRect(3)};  // not in Area order
    std::vector<TqPackRect> rects = given;
    bool qStopped = true;
    EXPECT_TRUE(
        qTryAugmentDualByOneEjection(upper, lower, rects, f.molds, f.arm, kSpider, kMode, 20, nullptr, &qStopped));
    EXPECT_FALSE(qStopped);
    EXPECT_EQ(upper.placed.size(), 1u);
    EXPECT_EQ(lower.placed.size(), 2u);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].moldIndex, 3);
    // Nothing more to gain: both bins and the caller's order stay as they were.
    std::vector<TqPackRect> again = given;
    const TqPackBin u0 = upper;
    const TqPackBin l0 = lower;
    EXPECT_FALSE(
        qTryAugmentDualByOneEjection(upper, lower, again, f.molds, f.arm, kSpider, kMode, 20, nullptr, &qStopped));
    EXPECT_FALSE(qStopped);
    EXPECT_EQ(upper.placed, u0.placed);
    EXPECT_EQ(lower.placed, l0.placed);
    EXPECT_EQ(again, given);
}

// The ejected rect is erased and placed again last, so the rect left first shows which went.
TEST(EjectionSearch, NearestThenLargerThenLowerIndexEjectedFirst) {
    TqPackStateScope scope(0);
    struct Case {
        int firstMold;
        std::int64_t firstX;
        int secondMold;
        std::int64_t secondY;
        int keptIndex;  // the rect that stays
    } cases[] = {
        {1, 400000, 2, 400000, 0},  // equal distance: the larger footprint goes
        {2, 400000, 2, 400000, 1},  // equal distance and area: the lower index goes
        {2, 600000, 1, 300000, 0},  // the nearer goes, whatever its size
    };
    for (const Case& c : cases) {
        TqEjectFixture f;
        f.molds = {gBoxMold(50000, 50000, 100000, 1), gBoxMold(100000, 100000, 100000, 1),
                   gBoxMold(300000, 300000, 100000, 1)};
        f.oPlace(c.firstMold, c.firstX, 0);
        f.oPlace(c.secondMold, 0, c.secondY);
        const TqFootprintRect kept = f.bin.placed[std::size_t(c.keptIndex)];
        std::vector<TqPackRect> rects = {f.gRect(0)};
        ASSERT_TRUE(
            qTryAugmentBinByOneEjection(f.bin, rects, f.molds, f.arm, kSpider, 0.0, kMode, 1, nullptr, nullptr));
        ASSERT_EQ(f.bin.placed.size(), 3u);
        EXPECT_EQ(f.bin.placed[0], kept);
        EXPECT_EQ(f.bin.placed[1].moldIndex, 0);
    }
}

// After any number of ejections every rect still lies inside its fit circle and keeps the
// clearance, judged by the layout checks rather than the packing engine's own tests.
TEST(EjectionSearch, SoundnessOverRandomBins) {
    std::mt19937 rng(1213);
    auto pick = [&rng](std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
    };
    int augments = 0;
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(trial);
        TqPackStateScope scope(pick(0, 300) * 1000);
        TqEjectFixture f;
        f.molds.clear();
        std::vector<TqPackRect> rects;
        for (int m = 0; m < 4; ++m) {
            const std::int64_t w = pick(100, 700) * 1000;
            f.molds.push_back(pick(0, 1) == 1 ? gRoundMold(w, 100000, 5)
                                              : gBoxMold(w, pick(100, 700) * 1000, 100000, 5));
            for (int i = 0; i < pick(1, 4); ++i) rects.push_back(f.gRect(m));
        }
        // Greedy first, largest last, so that ejection has something to gain.
        std::vector<TqPackRect> left;
        for (auto it = rects.rbegin(); it != rects.rend(); ++it) {
            TqPlacedCand c;
            if (qChooseBestCand(c, *it, f.bin.placed, f.molds, it->fitRadiusUm, f.arm, kSpider, kMode, true, nullptr) ==
                kChooseChosen) {
                oAddPlacedRect(f.bin, *it, c);
            } else {
                left.push_back(*it);
            }
        }
        const std::size_t total = f.bin.placed.size() + left.size();
        for (int pass = 0; pass < 3; ++pass) {
            if (!qTryAugmentBinByOneEjection(f.bin, left, f.molds, f.arm, kSpider, 0.0, kMode, 56, nullptr, nullptr)) {
                break;
            }
            ++augments;
        }
        EXPECT_EQ(f.bin.placed.size() + left.size(), total);
        oExpectSound(f.bin, f);
    }
    EXPECT_GT(augments, 0);
}

}  // namespace
}  // namespace ejection_search_test
