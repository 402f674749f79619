#include "factory/layout_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "foundation/micrometres.h"
#include "support/arm_fixtures.h"

namespace layout_geometry_test {
namespace {

TqFootprintRect gRect(std::int64_t xMm, std::int64_t yMm, std::int64_t wMm, std::int64_t hMm, bool circle = false,
                      int moldIndex = 0) {
    return TqFootprintRect{moldIndex, xMm * 1000, yMm * 1000, wMm * 1000, hMm * 1000, 0, circle};
}

using zarntest::gOffsetArm;
using zarntest::gDeadHeightStraightArm;

TEST(FootprintPairClearance, AxisGapsCirclesAndMixedPairs) {
    struct Case {
        TqFootprintRect a;
        TqFootprintRect b;
        std::int64_t clearanceUm;
        bool overlap;
    };
    const Case cases[] = {
        {gRect(0, 0, 100, 100), gRect(150, 150, 100, 100), 50000, false},  // larger axis gap
        {gRect(0, 0, 100, 100), gRect(100, 0, 100, 100), 0, false},        // touching
        {gRect(0, 0, 100, 100), gRect(99, 0, 100, 100), -1000, true},
        {gRect(0, 0, 100, 0, true), gRect(100, 0, 100, 0, true), 0, false},
        {gRect(0, 0, 100, 0, true), TqFootprintRect{0, 99999, 0, 100000, 0, 0, true}, -1, true},
        {gRect(0, 0, 100, 0, true), gRect(0, 130, 100, 100), 30000, false},  // circle beside rect
        {gRect(0, 0, 100, 0, true), gRect(0, 0, 10, 10), -50000, true},      // never below -w/2
        {gRect(0, 0, 100, 0, true), gRect(80, 80, 60, 60), std::int64_t{20710}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gPairClearanceUm(c.a, c.b), c.clearanceUm) << c.b.xUm << "," << c.b.yUm;
        EXPECT_EQ(gPairClearanceUm(c.b, c.a), c.clearanceUm);
        EXPECT_EQ(qRectsOverlap(c.a, c.b), c.overlap) << c.b.xUm << "," << c.b.yUm;
        EXPECT_EQ(qRectsOverlap(c.b, c.a), c.overlap);
    }
}

// Two circles whose clearance lies within rounding of a whole micrometre: the fused square
// sum gives 1000 um, plain products and a sum would give 999.
TEST(FootprintPairClearance, SquaresAreSummedWithOneFusedMultiplyAdd) {
    const TqFootprintRect a{0, 100000, -50000, 200000, 0, 0, true};
    const TqFootprintRect b{1, 1011851, 360419, 1797916, 0, 0, true};
    EXPECT_EQ(gPairClearanceUm(a, b), 1000);
    EXPECT_EQ(gPairClearanceUm(b, a), 1000);
}

TEST(FootprintPairClearance, MinimumPerSpiderAndRelaxedPairs) {
    const std::vector<TqFootprintRect> one = {gRect(0, 0, 10, 10)};
    EXPECT_EQ(gMinimumClearanceUm(one, 777), 777);
    const std::vector<TqFootprintRect> three = {gRect(0, 0, 10, 10), gRect(20, 0, 10, 10), gRect(0, 13, 10, 10)};
    EXPECT_EQ(gMinimumClearanceUm(three, 777), 3000);
    EXPECT_EQ(gRelaxedPairCount(three, 10000), 1);
    EXPECT_EQ(gRelaxedPairCount(three, 10001), 3);
    EXPECT_EQ(gRelaxedPairCount(three, 3000), 0);

    TqLayoutResult single;  // only placedRects: measured on that list
    single.placedRects = three;
    EXPECT_EQ(gSameSpiderMinimumClearanceUm(single, 777), 3000);

    TqLayoutResult dual;  // pairs on different spiders are never compared
    dual.upperPlacedRects = {gRect(0, 0, 10, 10)};
    dual.lowerPlacedRects = {gRect(0, 0, 10, 10), gRect(15, 0, 10, 10)};
    EXPECT_EQ(gSameSpiderMinimumClearanceUm(dual, 777), 5000);
    dual.upperPlacedRects.push_back(gRect(12, 0, 10, 10));
    EXPECT_EQ(gSameSpiderMinimumClearanceUm(dual, 777), 2000);
    dual.lowerPlacedRects.pop_back();
    EXPECT_EQ(gSameSpiderMinimumClearanceUm(dual, 777), 2000);
}

TEST(PlacedRects, SingleListedAndDualListedResults) {
    TqLayoutResult result;
    result.placedRects = {gRect(0, 0, 1, 1, false, 0), gRect(5, 0, 1, 1, false, 2)};
    EXPECT_FALSE(qHasDualPlacedRects(result));
    EXPECT_EQ(&gUpperPlacedRects(result), &result.placedRects);
    EXPECT_EQ(&gLowerPlacedRects(result), &gEmptyPlacedRects());
    EXPECT_EQ(gPlaced3dCount(result), 2);
    std::vector<std::int32_t> counts(2, 0);
    oAccumulateLoadedCounts(result, counts);  // index 2 lies outside the counts
    EXPECT_EQ(counts, (std::vector<std::int32_t>{1, 0}));

    const std::vector<TqFootprintRect> before = result.placedRects;
    oSyncDualPlacedRects(result);
    EXPECT_EQ(result.upperPlacedRects, before);
    EXPECT_EQ(result.placedRects, before);

    result.lowerPlacedRects = {gRect(9, 0, 1, 1, false, 1)};
    oSyncDualPlacedRects(result);
    EXPECT_EQ(result.placedRects.size(), 3u);
    EXPECT_EQ(result.placedRects.back().moldIndex, 1);
    EXPECT_EQ(gPlaced3dCount(result), 3);
    oAccumulateLoadedCounts(result, counts);
    EXPECT_EQ(counts, (std::vector<std::int32_t>{2, 1}));
}

TEST(MoldHeights, NeutralValuesAndRanges) {
    std::vector<TqMold> molds(2);
    molds[0].heightUm = 300000;
    molds[0].weightKg = -4;
    molds[1].heightUm = 0;
    EXPECT_EQ(gVisualHeightMm(molds, 1), 260);
    EXPECT_EQ(gFeasibilityHeightMm(molds, 1), 0);
    EXPECT_EQ(gVisualHeightMm(molds, 5), 260);
    EXPECT_EQ(gFeasibilityHeightMm(molds, 0), 300);
    EXPECT_EQ(gPlacedRectWeightKg(molds, gRect(0, 0, 1, 1)), 0);
    EXPECT_EQ(gPlacedRectWeightKg(molds, gRect(0, 0, 1, 1, false, -1)), 0);

    const TqArmSpec straight = gDeadHeightStraightArm(2000, 400);
    double low = 0;
    double high = 0;
    oMoldHRangeMm(true, straight, 400, 300, low, high);
    EXPECT_EQ(low, 200);
    EXPECT_EQ(high, 500);
    oMoldHRangeMm(false, straight, 400, 300, low, high);
    EXPECT_EQ(low, -500);
    EXPECT_EQ(high, -200);
    EXPECT_EQ(gMoldCenterHMm(false, straight, 400, 300), -350);
    EXPECT_EQ(gSpiderPlateBackHMm(false, straight, 400, 20), -180);
    EXPECT_EQ(gSpiderPlateBackHMm(true, straight, 400, 20), 180);
    EXPECT_FALSE(qRectInvadesCenterGap(gRect(0, 0, 1, 1), true, 400, molds));
    EXPECT_FALSE(qRectInvadesCenterGap(gRect(0, 0, 1, 1), false, 400, molds));
    EXPECT_FALSE(qRectInvadesCenterGap(gRect(0, 0, 1, 1), true, 0, molds));

    TqArmSpec offset = gOffsetArm();
    offset.offsetArmRiserHeightUm = 100000;
    EXPECT_EQ(gSpiderMountHMm(true, offset, 400), -300);  // without the riser
    EXPECT_EQ(gSpiderPlateBackHMm(false, offset, 400, 20), -320);
    oMoldHRangeMm(false, offset, 400, 300, low, high);  // molds always go up on an offset arm
    EXPECT_EQ(low, -200);
    EXPECT_EQ(high, 100);
}

TEST(Envelope, CircleAndThreeDimensionalTests) {
    EXPECT_TRUE(qRectInsideCircle(gRect(0, 0, 100, 0, true), 50000));
    EXPECT_FALSE(qRectInsideCircle(gRect(1, 0, 100, 0, true), 50000));
    EXPECT_TRUE(qRectInsideCircle(gRect(0, 0, 60, 80), 50000));  // corners on the circle
    EXPECT_FALSE(qRectInsideCircle(gRect(0, 0, 60, 82), 50000));

    const TqArmSpec straight = gDeadHeightStraightArm(2000, 400);
    const TqFootprintRect square = gRect(0, 0, 600, 600);
    EXPECT_TRUE(qRectWithinEnvelope3d(square, true, 200, 500, straight, 0));  // none known
    EXPECT_TRUE(qRectWithinEnvelope3d(square, true, 200, 500, straight, 1000));
    EXPECT_FALSE(qRectWithinEnvelope3d(square, true, 200, 1000, straight, 1000));  // section 0
    EXPECT_FALSE(qRectWithinEnvelope3d(gRect(0, 0, 1800, 10), true, 200, 500, straight, 1000));
    EXPECT_TRUE(qRectWithinEnvelope3d(gRect(0, 0, 1600, 0, true), false, -600, -200, straight, 1000));
    EXPECT_FALSE(qRectWithinEnvelope3d(gRect(0, 0, 1602, 0, true), false, -600, -200, straight, 1000));

    // At 500 mm the section of the 1000 mm sphere is sqrt(750000) = 866.0254 mm, cut down to
    // 866.025 mm: a corner at (866.025, 0.5) lies inside the true circle but outside the cut one.
    const TqFootprintRect nearSection{0, 865525, 0, 1000, 1000, 0, false};
    EXPECT_FALSE(qRectWithinEnvelope3d(nearSection, true, 500, 500, straight, 1000));
    EXPECT_TRUE(
        qRectWithinEnvelope3d(TqFootprintRect{0, 865525, 0, 1000, 0, 0, false}, true, 500, 500, straight, 1000));

    const TqArmSpec offset = gOffsetArm();  // R 1000, column 600, plate at -300
    EXPECT_FALSE(qRectWithinEnvelope3d(gRect(0, 0, 1, 1), false, -300, -200, offset, 1000));
    EXPECT_TRUE(qRectWithinEnvelope3d(gRect(0, 0, 800, 800), true, -300, 600, offset, 1000));
    EXPECT_FALSE(qRectWithinEnvelope3d(gRect(0, 0, 800, 800), true, -300, 900, offset, 1000));
    // Above the sphere no section exists at all, so even a tiny circle is outside.
    EXPECT_FALSE(qRectWithinEnvelope3d(gRect(0, 0, 1, 0, true), true, -300, 1100, offset, 1000));
    EXPECT_TRUE(qRectWithinEnvelope3d(gRect(0, 0, 1200, 0, true), true, -300, 500, offset, 1000));
}

// ---- close pairs: the sweep against every pair ---------------------------------------------

// A w x h footprint turned to a heading: the bounding rectangle of the turned box.
TqFootprintRect gTurned(std::int64_t xUm, std::int64_t yUm, std::int64_t wUm, std::int64_t hUm, double degrees) {
    const double c = std::fabs(std::cos(degrees * std::numbers::pi / 180.0));
    const double s = std::fabs(std::sin(degrees * std::numbers::pi / 180.0));
    return {0,
            xUm,
            yUm,
            std::llround(static_cast<double>(wUm) * c + static_cast<double>(hUm) * s),
            std::llround(static_cast<double>(wUm) * s + static_cast<double>(hUm) * c),
            static_cast<std::int32_t>(std::lround(degrees * 1000.0)),
            false};
}

// Random footprints of 2 to 200 molds in the layouts that stress a sweep: scattered, stacked on
// one spot, in one row or one column, mixed with round molds, with one footprint far larger
// than the rest, piled with sizes of either sign (which no pair may use to hide below its
// bound), piled all of one size (whose pairs reach the lowest clearance a footprint can have,
// where the sweep stops looking), a pile of one oblong footprint at any heading beside, under
// or across one to three larger footprints, or a grid of footprints of any aspect ratio and
// heading, at micrometre positions on both sides of the axis.
std::vector<TqFootprintRect> gRandomFootprints(std::mt19937_64& rng) {
    const auto gUniform = [&rng](std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
    };
    const auto count = static_cast<std::size_t>(gUniform(2, 200));
    const int shape = static_cast<int>(gUniform(0, 8));
    const std::int64_t oneSize = gUniform(1, 400000);
    const std::int64_t spread = gUniform(1, 3000) * 1000;
    std::vector<TqFootprintRect> rects;
    if (shape == 7) {
        const std::int64_t jitter = gUniform(0, 1) * gUniform(0, 3000);
        const std::int64_t w = gUniform(1, 400000);
        const std::int64_t h = gUniform(1, 400000);
        const double heading = static_cast<double>(gUniform(0, 359999)) / 1000.0;
        for (std::size_t i = 0; i < count; ++i) {
            rects.push_back(gTurned(gUniform(-jitter, jitter), gUniform(-jitter, jitter), w, h, heading));
        }
        for (std::int64_t large = gUniform(1, 3); large > 0; --large) {
            const std::int64_t size = gUniform(400000, 2000000);
            rects.insert(rects.begin() + gUniform(0, static_cast<std::int64_t>(rects.size())),
                         TqFootprintRect{0, gUniform(-2000000, 2000000), gUniform(-2000000, 2000000), size,
                                         gUniform(400000, 2000000), 0, gUniform(0, 3) == 0});
        }
    } else if (shape == 8) {
        const std::int64_t pitch = gUniform(1, 500) * 1000;
        const auto columns = static_cast<std::int64_t>(std::sqrt(static_cast<double>(count))) + 1;
        for (std::size_t i = 0; i < count; ++i) {
            const auto cell = static_cast<std::int64_t>(i);
            rects.push_back(gTurned((cell % columns) * pitch, (cell / columns) * pitch, gUniform(1, 400000),
                                    gUniform(1, 400000), static_cast<double>(gUniform(0, 359)) + 0.5));
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            TqFootprintRect r;
            const bool qPiled = shape == 5 || shape == 6;
            r.xUm = shape == 1 ? 0 : shape == 3 || qPiled ? gUniform(-2, 2) : gUniform(-spread, spread);
            r.yUm = shape == 1 ? 0 : shape == 2 || qPiled ? gUniform(-2, 2) : gUniform(-spread, spread);
            r.qCircle = gUniform(0, 3) == 0;
            const std::int64_t smallest = shape == 5 ? -400000 : 1;
            r.wUm = shape == 6 ? oneSize : gUniform(smallest, 400000);
            r.hUm = r.qCircle || shape == 6 ? r.wUm : gUniform(smallest, 400000);
            if (shape == 4 && i == 0) r.wUm = r.hUm = 5 * spread;
            rects.push_back(r);
        }
    }
    for (std::size_t i = 0; i < rects.size(); ++i) {
        rects[i].moldIndex = static_cast<std::int32_t>(i);
        if (rects[i].qCircle) rects[i].hUm = rects[i].wUm;
    }
    return rects;
}

std::int64_t gAllPairsMinimum(const std::vector<TqFootprintRect>& rects) {
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        for (std::size_t j = i + 1; j < rects.size(); ++j) best = std::min(best, gPairClearanceUm(rects[i], rects[j]));
    }
    return best;
}

// The pairs whose clearance lies below the limit, by every pair, or by the sweep of the given
// limit (whose visits may include pairs farther apart, which are filtered here).
std::set<std::pair<std::size_t, std::size_t>> gPairsBelow(const std::vector<TqFootprintRect>& rects,
                                                          std::int64_t limitUm, bool qSwept,
                                                          std::int64_t sweptLimitUm) {
    std::set<std::pair<std::size_t, std::size_t>> pairs;
    const auto oTake = [&](std::size_t i, std::size_t j) {
        if (gPairClearanceUm(rects[i], rects[j]) < limitUm) pairs.insert({i, j});
    };
    if (qSwept) {
        oVisitClosePairs(rects, nullptr, [sweptLimitUm] { return sweptLimitUm; }, oTake);
    } else {
        for (std::size_t i = 0; i < rects.size(); ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) oTake(i, j);
        }
    }
    return pairs;
}

TEST(ClosePairs, TheSweepFindsWhatEveryPairFinds) {
    std::mt19937_64 rng(38);
    bool qNarrowSweepMissed = false;
    for (int trial = 0; trial < 150; ++trial) {
        const std::vector<TqFootprintRect> rects = gRandomFootprints(rng);
        const std::int64_t minimum = gAllPairsMinimum(rects);
        SCOPED_TRACE(trial);
        EXPECT_EQ(gMinimumClearanceUm(rects, 777), minimum);
        for (const std::int64_t limit : {std::int64_t{-100000}, std::int64_t{0}, std::int64_t{40000}, minimum,
                                         minimum + 1, minimum + 250000}) {
            const auto expected = gPairsBelow(rects, limit, false, 0);
            EXPECT_EQ(gRelaxedPairCount(rects, limit), static_cast<std::int32_t>(expected.size()));
            EXPECT_EQ(gPairsBelow(rects, limit, true, limit), expected);
            // A sweep that reaches short of the limit must be caught by this comparison.
            qNarrowSweepMissed = qNarrowSweepMissed || gPairsBelow(rects, limit, true, limit - 5000) != expected;
        }
    }
    EXPECT_TRUE(qNarrowSweepMissed);
}

// The lowest clearance of two sizes against pairs of those sizes or smaller, wherever they
// stand: it may never lie above a pair's clearance, and two footprints centred on one spot
// reach it. A bound one micrometre higher, too tight to stop a sweep by, must be caught here.
TEST(ClosePairs, TheLowestClearanceOfTwoSizesBoundsEveryPairOfThem) {
    std::mt19937_64 rng(41);
    const auto gUniform = [&rng](std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
    };
    bool qTooTightCaught = false;
    for (int trial = 0; trial < 20000; ++trial) {
        const bool qCoincident = trial % 2 == 0;
        const auto gFootprint = [&](bool qCircle) {
            const double heading = static_cast<double>(gUniform(0, 89999)) / 1000.0;
            TqFootprintRect r = gTurned(qCoincident ? 0 : gUniform(-500000, 500000),
                                        qCoincident ? 0 : gUniform(-500000, 500000), gUniform(1, 400000),
                                        gUniform(1, 400000), heading);
            r.qCircle = qCircle;
            if (qCircle) r.hUm = r.wUm;
            return r;
        };
        const TqFootprintRect a = gFootprint(gUniform(0, 3) == 0);
        const TqFootprintRect b = gFootprint(gUniform(0, 3) == 0);
        TqClearanceShape larger = gClearanceShape(b);
        const std::int64_t lowest = gLowestPairClearanceUm(gClearanceShape(a), larger);
        const std::int64_t clearance = gPairClearanceUm(a, b);
        SCOPED_TRACE(trial);
        ASSERT_GE(clearance, lowest);
        if (qCoincident) {
            EXPECT_EQ(clearance, lowest);
        }
        qTooTightCaught = qTooTightCaught || clearance < lowest + 1;
        larger.wMm = gMm(b.wUm + gUniform(0, 400000));
        larger.hMm = gMm(b.hUm + gUniform(0, 400000));
        ASSERT_GE(clearance, gLowestPairClearanceUm(gClearanceShape(a), larger));
    }
    EXPECT_TRUE(qTooTightCaught);
}

// A pile of one footprint, oblong or turned, beside, under or across larger footprints: the
// smallest clearance is found with a few visits per footprint, not one per pair.
TEST(ClosePairs, APileIsSweptInAFewVisitsPerFootprint) {
    const TqFootprintRect oblong{0, 0, 0, 30000, 20000, 0, false};
    const TqFootprintRect square{0, 0, 0, 30000, 30000, 0, false};
    const TqFootprintRect turned = gTurned(0, 0, 30000, 20000, 37);
    struct Case {
        TqFootprintRect piled;
        std::vector<TqFootprintRect> others;
    };
    const Case cases[] = {
        {oblong, {}},
        {turned, {}},
        {square, {{0, 600000, 0, 200000, 200000, 0, false}}},                                    // beside
        {square, {{0, 600000, 0, 200000, 200000, 0, false}, {0, -600000, 0, 200000, 200000, 0, false}}},
        {oblong, {{0, 0, 0, 200000, 200000, 0, false}}},                                         // under
        {oblong, {{0, 90000, 0, 200000, 200000, 0, false}}},                                     // across
        {turned, {{0, 0, 150000, 200000, 0, 0, true}}},                                          // round, across
    };
    for (const Case& c : cases) {
        std::vector<TqFootprintRect> rects(2000, c.piled);
        rects.insert(rects.end(), c.others.begin(), c.others.end());
        std::int64_t best = std::numeric_limits<std::int64_t>::max();
        std::size_t visits = 0;
        oVisitClosePairs(
            rects, nullptr, [&best] { return best; },
            [&](std::size_t i, std::size_t j) {
                ++visits;
                best = std::min(best, gPairClearanceUm(rects[i], rects[j]));
            });
        EXPECT_EQ(best, gAllPairsMinimum(rects));
        EXPECT_LE(visits, 3 * rects.size()) << c.piled.wUm << " x " << c.piled.hUm << " beside " << c.others.size();
    }
}

TEST(ClosePairs, OnlyTheListedFootprintsArePaired) {
    const std::vector<TqFootprintRect> rects = {gRect(0, 0, 10, 10), gRect(5, 0, 10, 10), gRect(0, 5, 10, 10),
                                                gRect(500, 0, 10, 10)};
    const std::vector<std::size_t> members = {3, 0, 2};
    std::set<std::pair<std::size_t, std::size_t>> visited;
    oVisitClosePairs(rects, &members, [] { return std::int64_t{0}; },
                     [&](std::size_t i, std::size_t j) { visited.insert({i, j}); });
    EXPECT_EQ(visited, (std::set<std::pair<std::size_t, std::size_t>>{{0, 2}}));
}

}  // namespace
}  // namespace layout_geometry_test
