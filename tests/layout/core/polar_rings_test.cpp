#include "layout/core/polar_rings.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "layout/packing/pack_primitives.h"
#include "layout/packing/pack_rects.h"
#include "support/pack_fixtures.h"
#include "support/pack_soundness.h"

namespace polar_rings_test {
namespace {

using namespace tqlayout;
using zarntest::gBoxMold;
using zarntest::gRoundMold;
using zarntest::TqPackStateScope;

constexpr std::int64_t kSpider = 1000000;

// `count` copies of one mold as pending rects, each with its own ordinal.
std::vector<TqPackRect> gCopies(int mold, int count, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                                std::int64_t spiderRadiusUm = kSpider, int firstOrdinal = 0) {
    std::vector<TqPackRect> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(gPackRectFromMold(mold, molds, arm, spiderRadiusUm));
        out.back().instanceOrdinal = firstOrdinal + i;
    }
    return out;
}

void oPlaceLocked(TqPackBin& bin, int mold, std::int64_t x, std::int64_t y, const std::vector<TqMold>& molds,
                  const TqArmSpec& arm) {
    const TqPackRect rect = gPackRectFromMold(mold, molds, arm, kSpider);
    oAddLockedPlacedRect(bin, rect, {x, y, rect.wUm, rect.hUm, 0, 0, rect.qCircle});
}

// Members of the first ring share one radius; count how many rects sit at the first one's.
std::size_t gFirstRingSize(const TqPackBin& bin, std::size_t from) {
    const double r0 = std::hypot(double(bin.placed[from].xUm), double(bin.placed[from].yUm));
    std::size_t n = 0;
    for (std::size_t i = from; i < bin.placed.size(); ++i) {
        if (std::fabs(std::hypot(double(bin.placed[i].xUm), double(bin.placed[i].yUm)) - r0) < 2.0) ++n;
    }
    return n;
}

TEST(PolarRings, TwinsAndOrientationOrder) {
    const std::vector<TqMold> molds = {gBoxMold(300000, 300000, 200000, 10), gBoxMold(300000, 300000, 200000, 10.00005),
                                       gBoxMold(300000, 300000, 200000, 10.001), gBoxMold(600000, 200000, 200000)};
    const TqArmSpec arm = zarntest::gOffsetArm(kSpider, 3000000, 300000);
    const TqPackRect a = gPackRectFromMold(0, molds, arm, kSpider);
    EXPECT_TRUE(qRingTwins(a, gPackRectFromMold(1, molds, arm, kSpider)));  // another mold, mass within 0.0001
    EXPECT_FALSE(qRingTwins(a, gPackRectFromMold(2, molds, arm, kSpider)));
    TqPackRect round = a;
    round.qCircle = true;
    EXPECT_FALSE(qRingTwins(a, round));
    // The legacy pair narrows to 0: a square mold is never ringed a quarter turn on.
    EXPECT_EQ(gPolarRingOrientationOrder(molds[0]), std::vector<TqMoldOrient>{0});
    EXPECT_EQ(gPolarRingOrientationOrder(molds[3]), std::vector<TqMoldOrient>{0});
}

TEST(PolarRings, TwoCopiesNeverRingThreeDo) {
    TqPackStateScope scope(0);
    const std::vector<TqMold> molds = {gBoxMold(300000, 300000, 200000), gBoxMold(200000, 200000, 100000)};
    const TqArmSpec arm = zarntest::gStraightArm(kSpider);
    for (int copies : {2, 3}) {
        SCOPED_TRACE(copies);
        TqPackBin bin;
        std::vector<TqPackRect> pending = gCopies(0, copies, molds, arm);
        pending.push_back(gPackRectFromMold(1, molds, arm, kSpider));  // not a twin
        bool qStopped = true;
        const bool qPlaced = qTryPlacePolarRingsSingle(bin, pending, molds, arm, kSpider, &qStopped);
        EXPECT_FALSE(qStopped);
        EXPECT_EQ(qPlaced, copies == 3);
        EXPECT_EQ(bin.placed.size(), copies == 3 ? 3u : 0u);
        EXPECT_EQ(pending.size(), copies == 3 ? 1u : 3u);
        EXPECT_EQ(pending.back().moldIndex, 1);
        EXPECT_EQ(bin.lockedCount, 0);  // plain rings are not locked
        for (const TqFootprintRect& r : bin.placed) EXPECT_EQ(r.angleMilliDeg, 0);
        EXPECT_NEAR(bin.weightKg, copies == 3 ? 30.0 : 0.0, 1e-9);
    }
}

TEST(PolarRings, SmallestRadiusThenLowestPhase) {
    TqPackStateScope scope(0);
    // Round molds of 200 mm: a ring of three needs 200 / (2 sin 60°) = 115.4701 mm.
    const std::vector<TqMold> molds = {gRoundMold(200000, 200000), gRoundMold(300000, 100000),
                                       gBoxMold(100000, 100000, 100000)};
    const TqArmSpec arm = zarntest::gStraightArm(kSpider);
    const std::int64_t rmin = 115471;
    auto at = [](std::int64_t rho, int k) {
        const double theta = 2.0 * std::numbers::pi * k / 24.0;
        return std::pair{std::llround(std::cos(theta) * double(rho)), std::llround(std::sin(theta) * double(rho))};
    };
    struct Case {
        bool qCentre;
        bool qSide;
        std::int64_t rho;
        int k;
    } cases[] = {
        {false, false, rmin, 0},
        // A 300 mm disc at the centre pushes the ring out to the first 25 mm step clear of it.
        {true, false, rmin + 6 * 25000, 0},
        // A block at polar angle 0 outside then rules out phases 0 and 1 at that radius.
        {true, true, rmin + 6 * 25000, 2},
    };
    for (const Case& c : cases) {
        TqPackBin bin;
        if (c.qCentre) oPlaceLocked(bin, 1, 0, 0, molds, arm);
        if (c.qSide) oPlaceLocked(bin, 2, 400000, 0, molds, arm);
        const std::size_t before = bin.placed.size();
        std::vector<TqPackRect> pending = gCopies(0, 3, molds, arm);
        ASSERT_EQ(gPlacePolarRing(bin, pending, pending[0], 3, molds, arm, kSpider, 0.0), kRingPlaced);
        ASSERT_EQ(bin.placed.size(), before + 3);
        EXPECT_TRUE(pending.empty());
        const auto [x, y] = at(c.rho, c.k);
        EXPECT_EQ(bin.placed[before].xUm, x);
        EXPECT_EQ(bin.placed[before].yUm, y);
        const auto [x2, y2] = at(c.rho, c.k + 16);  // the third member, 240° on
        EXPECT_EQ(bin.placed[before + 2].xUm, x2);
        EXPECT_EQ(bin.placed[before + 2].yUm, y2);
    }
}

TEST(PolarRings, RingShrinksUnderLoadLimitAndSpace) {
    TqPackStateScope scope(0);
    // Discs, for which the spacing of the inner radius is exact.
    const std::vector<TqMold> molds = {gRoundMold(400000, 10000, 10)};
    struct Case {
        std::int64_t spiderUm;
        double maxLoadKg;
        std::size_t members;
    } cases[] = {
        {kSpider, 0, 5},  {kSpider, 45, 4}, {kSpider, 35, 3},
        {kSpider, 25, 0}, {460000, 0, 3},  // four need a fit radius of 482.8 mm, three 430.9 mm
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxLoadKg);
        const TqArmSpec arm = zarntest::gStraightArm(c.spiderUm, 0, 0, c.maxLoadKg);
        TqPackBin bin;
        std::vector<TqPackRect> pending = gCopies(0, 5, molds, arm, c.spiderUm);
        const std::int32_t outcome = gPlacePolarRing(bin, pending, pending[0], 5, molds, arm, c.spiderUm, 0.0);
        EXPECT_EQ(outcome, c.members == 0 ? kRingNotPlaced : kRingPlaced);
        EXPECT_EQ(bin.placed.size(), c.members);
        EXPECT_EQ(pending.size(), 5 - c.members);
        // Already carried weight counts against the limit too.
        if (c.maxLoadKg == 45) {
            TqPackBin other;
            std::vector<TqPackRect> more = gCopies(0, 5, molds, arm, c.spiderUm);
            EXPECT_EQ(gPlacePolarRing(other, more, more[0], 5, molds, arm, c.spiderUm, 10.0), kRingPlaced);
            EXPECT_EQ(other.placed.size(), 3u);
        }
    }
}

TEST(PolarRings, DualQuotas) {
    TqPackStateScope scope(0);
    const std::vector<TqMold> molds = {gBoxMold(250000, 250000, 200000, 10), gBoxMold(100000, 100000, 100000, 5)};
    const TqArmSpec arm = zarntest::gStraightArm(1200000);
    const std::int64_t spider = 1200000;
    {
        // Eight twins: four per attempt, one ring on each spider.
        TqPackBin upper;
        TqPackBin lower;
        lower.qUpper = false;
        std::vector<TqPackRect> pending = gCopies(0, 8, molds, arm, spider);
        EXPECT_TRUE(qTryPlacePolarRingsDual(upper, lower, pending, molds, arm, spider, nullptr));
        EXPECT_EQ(upper.placed.size(), 4u);
        EXPECT_EQ(lower.placed.size(), 4u);
        EXPECT_TRUE(pending.empty());
    }
    // Ten twins beside six rects on the lower spider: six all locked raise the quota to six.
    for (bool qAllLocked : {true, false}) {
        SCOPED_TRACE(qAllLocked);
        TqPackBin upper;
        TqPackBin lower;
        lower.qUpper = false;
        for (int i = 0; i < 6; ++i) {
            const double theta = 2.0 * std::numbers::pi * i / 6.0;
            oPlaceLocked(lower, 1, std::llround(900000 * std::cos(theta)), std::llround(900000 * std::sin(theta)),
                         molds, arm);
        }
        if (!qAllLocked) lower.lockedCount = 5;
        std::vector<TqPackRect> pending = gCopies(0, 10, molds, arm, spider);
        EXPECT_TRUE(qTryPlacePolarRingsDual(upper, lower, pending, molds, arm, spider, nullptr));
        ASSERT_GE(upper.placed.size(), 1u);
        EXPECT_EQ(gFirstRingSize(upper, 0), qAllLocked ? 6u : 5u);
    }
}

// Until the 3D gates can judge a ring, a ring that needs one is refused and changes nothing.
TEST(PolarRings, GatedRingsAreRefusedWithoutChange) {
    TqPackStateScope scope(0);
    TqMold shaped = zarntest::gAssetMold(
        zarntest::gGeneratedAsset(zarncli::TqBoxDefinition{300, 200, 100}, {0, 30, 60, 90, 120, 150}));
    shaped.footprintXUm = 300000;
    shaped.footprintZUm = 200000;
    shaped.heightUm = 100000;
    const std::vector<TqMold> molds = {shaped, gBoxMold(200000, 200000, 100000)};
    const TqArmSpec arm = zarntest::gStraightArm(kSpider);
    {
        TqPackBin bin;
        std::vector<TqPackRect> pending = gCopies(0, 4, molds, arm);
        const std::vector<TqPackRect> before = pending;
        bool qStopped = true;
        EXPECT_FALSE(qTryPlacePolarRingsSingle(bin, pending, molds, arm, kSpider, &qStopped));
        EXPECT_FALSE(qStopped);
        EXPECT_TRUE(bin.placed.empty());
        EXPECT_EQ(pending, before);
    }
    {
        // A shaped mold already on the spider gates a ring of native molds too.
        TqPackBin bin;
        oPlaceLocked(bin, 0, 0, 0, molds, arm);
        std::vector<TqPackRect> pending = gCopies(1, 3, molds, arm);
        EXPECT_EQ(gPlacePolarRing(bin, pending, pending[0], 3, molds, arm, kSpider, 0.0), kRingNotPlaced);
        EXPECT_EQ(bin.placed.size(), 1u);
        EXPECT_EQ(pending.size(), 3u);
    }
}

// Every ring member lies inside its fit circle and keeps the clearance from every rect on its
// spider; the requested copies are all accounted for and the load limit holds.
TEST(PolarRings, SoundnessOverRandomRequests) {
    std::mt19937 rng(20261213);
    auto pick = [&rng](std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
    };
    int rings = 0;
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE(trial);
        const std::int64_t clearance = pick(0, 300) * 1000;
        TqPackStateScope scope(clearance);
        std::vector<TqMold> molds;
        std::vector<int> quantities;
        for (int m = 0; m < pick(1, 3); ++m) {
            const std::int64_t w = pick(80, 500) * 1000;
            molds.push_back(pick(0, 1) == 1
                                ? gRoundMold(w, pick(50, 400) * 1000, double(pick(1, 40)))
                                : gBoxMold(w, pick(80, 500) * 1000, pick(50, 400) * 1000, double(pick(1, 40))));
            quantities.push_back(int(pick(1, 12)));
        }
        const std::int64_t spider = pick(600, 1500) * 1000;
        const double maxLoad = pick(0, 1) == 1 ? double(pick(20, 300)) : 0.0;
        const bool qSingle = pick(0, 1) == 1;
        const TqArmSpec arm = qSingle
                                  ? zarntest::gOffsetArm(spider, 2 * spider + pick(0, 800) * 1000, pick(0, 300) * 1000)
                                  : zarntest::gStraightArm(spider, 0, pick(0, 300) * 1000, maxLoad);
        std::vector<TqPackRect> pending;
        for (std::size_t m = 0; m < molds.size(); ++m) {
            const auto copies = gCopies(int(m), quantities[m], molds, arm, spider, int(pending.size()));
            pending.insert(pending.end(), copies.begin(), copies.end());
        }
        std::vector<TqPackBin> bins(qSingle ? 1 : 2);
        bins.back().qUpper = qSingle;
        const std::size_t requested = pending.size();
        if (qSingle) {
            qTryPlacePolarRingsSingle(bins[0], pending, molds, arm, spider, nullptr);
        } else {
            qTryPlacePolarRingsDual(bins[0], bins[1], pending, molds, arm, spider, nullptr);
        }
        std::size_t placed = 0;
        double weight = 0;
        for (const TqPackBin& bin : bins) {
            placed += bin.placed.size();
            for (const TqFootprintRect& r : bin.placed) weight += molds[std::size_t(r.moldIndex)].weightKg;
            zarntest::oExpectPackBinSound(bin, molds, arm, spider);
        }
        EXPECT_EQ(placed + pending.size(), requested);
        if (maxLoad > 0 && !qSingle) {
            EXPECT_LE(weight, maxLoad + 0.0001);
        }
        rings += placed > 0 ? 1 : 0;
    }
    EXPECT_GT(rings, 12);  // the property is not vacuous
}

// The shared soundness check fails on a ring whose member was pushed onto its neighbour.
TEST(PolarRings, SoundnessCheckCatchesABrokenRing) {
    TqPackStateScope scope(50000);
    static const std::vector<TqMold> molds = {gBoxMold(300000, 300000, 200000)};
    static const TqArmSpec arm = zarntest::gStraightArm(kSpider);
    static TqPackBin bin;
    std::vector<TqPackRect> pending = gCopies(0, 3, molds, arm);
    ASSERT_TRUE(qTryPlacePolarRingsSingle(bin, pending, molds, arm, kSpider, nullptr));
    zarntest::oExpectPackBinSound(bin, molds, arm, kSpider);
    bin.placed[1].xUm = bin.placed[0].xUm;
    bin.placed[1].yUm = bin.placed[0].yUm + 320000;
    EXPECT_NONFATAL_FAILURE(zarntest::oExpectPackBinSound(bin, molds, arm, kSpider), "rects 0 and 1");
}

}  // namespace
}  // namespace polar_rings_test
