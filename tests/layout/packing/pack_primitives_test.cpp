/*
 * Checks the packing primitives against hand-computed numbers and, for the shielding sum, the ray
 * search and the rounding, against slower or standard references on seeded random input. Names
 * ending in Um hold micrometres and those ending in Mm millimetres. Clearance and the overhang
 * setting are not arguments of the primitives: a TqPackStateScope supplies them, so it has to be
 * created before the calls that depend on them and stay alive through them. Many expected values
 * sit exactly on a limit, with a neighbour one micrometre past it, so a changed comparison or
 * rounding shows up at once.
 */
#include "layout/packing/pack_primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "support/counting_new.h"
#include "layout_state/layout_thread_state.h"
#include "support/pack_fixtures.h"

namespace pack_primitives_test {
namespace {

using namespace tqlayout;
using zarntest::gBoxMold;
using zarntest::gRect;
using zarntest::gStraightArm;
using zarntest::TqPackStateScope;

// Overlap is strict: rects whose centres lie exactly half the summed sizes plus the clearance
// apart still count as clear. For 100 mm rects and 5 mm of clearance the limit is 50 + 50 + 5 =
// 105 mm, so 105000 is clear and 104999 overlaps.
TEST(PackPrimitives, TouchingAtTheClearanceIsNoOverlap) {
    struct Case {
        std::int64_t clearanceUm;
        std::int64_t xUm;
        bool qCircles;
        bool qOverlap;
    };
    const Case cases[] = {
        {0, 100000, false, false}, {0, 99999, false, true}, {5000, 105000, false, false},  {5000, 104999, false, true},
        {0, 100000, true, false},  {0, 99999, true, true},  {300000, 400000, true, false}, {300000, 399999, true, true},
    };
    for (const Case& c : cases) {
        TqPackStateScope scope(c.clearanceUm);
        const TqFootprintRect a = gRect(0, 0, 0, 100000, 100000, c.qCircles);
        const TqFootprintRect b = gRect(0, c.xUm, 0, 100000, 100000, c.qCircles);
        EXPECT_EQ(qRectsOverlap(a, b), c.qOverlap) << c.clearanceUm << " " << c.xUm;
        // The candidate repeats b's position and size, so the overload taking a candidate has to
        // agree with the one taking two footprint rects.
        const TqPlacedCand cand{c.xUm, 0, 100000, 100000, 0, 0, c.qCircles};
        EXPECT_EQ(qRectsOverlap(a, cand), c.qOverlap);
        // The one-axis test takes no shape, so it is compared for boxes only; with both centres at
        // y = 0 the x axis alone decides.
        if (!c.qCircles) {
            EXPECT_EQ(qAxisOverlapWithClearance(c.xUm, 100000, 100000), c.qOverlap);
        }
    }
}

TEST(PackPrimitives, RoundRectBesideASquaresCornerRegion) {
    TqPackStateScope scope(0);
    const TqFootprintRect circle = gRect(0, 0, 0, 100000, 100000, true);
    // Bounding boxes overlap by 10 mm on both axes, but the corner lies 56.6 mm from the centre.
    EXPECT_FALSE(qRectsOverlap(circle, gRect(0, 90000, 90000, 100000, 100000)));
    // Circle and square swap places here, so the answer must not depend on the argument order.
    EXPECT_FALSE(qRectsOverlap(gRect(0, -90000, 90000, 100000, 100000), circle));
    // Straight beside the circle the square's edge is 90 - 50 = 40 mm from the centre, within the
    // 50 mm radius.
    EXPECT_TRUE(qRectsOverlap(circle, gRect(0, 90000, 0, 100000, 100000)));
    EXPECT_NEAR(gRectEdgeGapMm(circle, gRect(0, 90000, 90000, 100000, 100000)), std::sqrt(3200.0) - 50, 1e-9);
}

TEST(PackPrimitives, WeightCapAllowsATenthOfAGram) {
    EXPECT_TRUE(qWithinArmWeightCap(gStraightArm(1, 0, 0, 100), 60, 40.00005));
    EXPECT_FALSE(qWithinArmWeightCap(gStraightArm(1, 0, 0, 100), 60, 40.001));
    EXPECT_TRUE(qWithinArmWeightCap(gStraightArm(1, 0, 0, 0), 600, 4000));
    EXPECT_TRUE(qWithinArmWeightCap(gStraightArm(1, 0, 0, -3), 600, 4000));
}

// A mold's top stands half the centre gap plus its height from the axis, and the fit radius is the
// sphere's section there. For 700 mm that is 400 + 700 = 1100 mm, so sqrt(1440000 - 1210000) =
// 479.583 mm. For 800 mm it is the full 1200 mm, which leaves no section and gives -1.
TEST(PackPrimitives, StraightArmFitRadii) {
    // Spider radius 1000 mm, envelope sphere 1200 mm, centre gap 800 mm.
    const TqArmSpec arm = gStraightArm(1000000, 2400000, 800000);
    struct Case {
        std::int64_t heightUm;
        // Without overhang the spider radius caps fitUm; envelopeUm ignores that cap under either
        // setting.
        bool qOverhang;
        std::int64_t fitUm;
        std::int64_t envelopeUm;
    };
    const Case cases[] = {
        {800000, false, -1, -1},  // the mold's top reaches the sphere
        {700000, false, 479583, 479583},
        {100000, false, 1000000, 1090871},  // held to the spider
        {100000, true, 1090871, 1090871},
    };
    for (const Case& c : cases) {
        TqPackStateScope scope(0, c.qOverhang);
        const TqMold mold = gBoxMold(100000, 100000, c.heightUm);
        EXPECT_EQ(gMoldFitRadiusUm(mold, arm, 1000000), c.fitUm) << c.heightUm;
        EXPECT_EQ(gMoldEnvelopeFitRadiusUm(mold, arm, 1000000), c.envelopeUm) << c.heightUm;
        // The rect's own size of 1 um plays no part: the radius comes from the mold that its index
        // selects.
        EXPECT_EQ(gRectFitRadiusUm(gRect(0, 0, 0, 1, 1), {mold}, arm, 1000000), c.fitUm);
    }
    // An index with no mold behind it falls back to the spider radius.
    EXPECT_EQ(gRectFitRadiusUm(gRect(3, 0, 0, 1, 1), {}, arm, 1000000), 1000000);
    // Half the gap plus half the height: 400 + 350 = 750 mm.
    EXPECT_DOUBLE_EQ(gMoldCenterHMm(gBoxMold(1, 1, 700000), arm, 1000000), 750.0);
    EXPECT_EQ(gSphereRadiusUm(arm, 1000000), 1200000);
    // With no envelope declared, the sphere takes the spider's radius.
    EXPECT_EQ(gSphereRadiusUm(gStraightArm(1000000), 1000000), 1000000);
    EXPECT_EQ(gCenterGapUm(arm), 800000);
    EXPECT_EQ(gCenterGapUm(gStraightArm(1, 0, -5)), 0);
}

// The mold stands on the plate, so its farthest point from the sphere's centre can be its bottom.
// At 500 mm the bottom lies 300 mm below the centre and the top only 200 mm above, giving
// sqrt(1000000 - 90000) = 953.939 mm. At 1400 mm the top is 1100 mm above, beyond the sphere,
// hence -1.
TEST(PackPrimitives, OffsetArmFitRadii) {
    // Envelope sphere 1000 mm, its centre 300 mm above the plate; spider radius 800 mm.
    const TqArmSpec arm = zarntest::gOffsetArm(800000, 2000000, 300000);
    {
        // The enclosing block ends this scope before the second one installs the overhang setting.
        TqPackStateScope scope(0, false);
        EXPECT_EQ(gMoldFitRadiusUm(gBoxMold(1, 1, 500000), arm, 800000), 800000);
        EXPECT_EQ(gMoldEnvelopeFitRadiusUm(gBoxMold(1, 1, 500000), arm, 800000), 953939);
        EXPECT_EQ(gMoldFitRadiusUm(gBoxMold(1, 1, 1400000), arm, 800000), -1);
        EXPECT_EQ(gCenterGapUm(arm), 0);
        // The height is signed from the sphere's centre, so a mold whose middle lies below it gets
        // a negative value, here -50 mm.
        EXPECT_DOUBLE_EQ(gMoldCenterHMm(gBoxMold(1, 1, 500000), arm, 800000), 250.0 - 300.0);
    }
    TqPackStateScope scope(0, true);
    EXPECT_EQ(gMoldFitRadiusUm(gBoxMold(1, 1, 500000), arm, 800000), 953939);
}

TEST(PackPrimitives, DistancesAnglesAndGaps) {
    const TqFootprintRect small = gRect(0, 0, 0, 200000, 200000);
    const TqFootprintRect large = gRect(0, 0, 0, 1000000, 1000000);
    const TqFootprintRect mid = gRect(0, 0, 0, 500000, 500000);
    EXPECT_DOUBLE_EQ(gDesiredCoolingGapMm(small, small), 60.0);
    EXPECT_DOUBLE_EQ(gDesiredCoolingGapMm(large, large), 140.0);
    EXPECT_DOUBLE_EQ(gDesiredCoolingGapMm(mid, mid), 90.0);
    // Differences wrap around the full turn and take the shorter way: 0.1 and 2 pi - 0.1 are 0.2
    // apart, not almost 2 pi.
    EXPECT_NEAR(gAngleDiff(0.1, 2 * std::numbers::pi - 0.1), 0.2, 1e-12);
    EXPECT_NEAR(gAngleDiff(-3.0, 3.0), 2 * std::numbers::pi - 6.0, 1e-12);
    EXPECT_EQ(gAngleRad(0, 0), 0.0);
    EXPECT_DOUBLE_EQ(gHalfDiagMm(600000, 800000), 500.0);
    // A round footprint has no corners, so its reach is 800 / 2 = 400 mm instead of the 500 mm
    // half diagonal.
    EXPECT_DOUBLE_EQ(gFootprintHalfDiagMm(600000, 800000, true), 400.0);

    // Two 200 mm boxes 20 mm apart want 60 mm: 40 mm of shielding; a third far away adds none.
    const std::vector<TqFootprintRect> bin = {gRect(0, 0, 0, 200000, 200000), gRect(1, 220000, 0, 200000, 200000),
                                              gRect(0, 0, 900000, 200000, 200000)};
    EXPECT_NEAR(gBinShieldingPenaltyMm(bin), 40.0, 1e-9);
    EXPECT_DOUBLE_EQ(gNearestCenterGapMm(bin, 0, bin[0]), 220.0);
    // A rect alone in its bin has no neighbour, and the gap is then 0 rather than some large
    // value.
    EXPECT_DOUBLE_EQ(gNearestCenterGapMm({bin[0]}, 0, bin[0]), 0.0);
    const std::vector<TqMold> molds = {gBoxMold(1, 1, 1, 10), gBoxMold(1, 1, 1, 30)};
    double x = 1;
    double y = 1;
    // The rects weigh 10, 30 and 10 through their mold indices 0, 1 and 0. That gives x = 30 * 220
    // / 50 = 132 mm and y = 10 * 900 / 50 = 180 mm.
    EXPECT_NEAR(gCenterOfGravityOffsetMm(bin, molds, x, y), std::hypot(132.0, 180.0), 1e-9);
    EXPECT_NEAR(x, 6600.0 / 50, 1e-9);
    EXPECT_DOUBLE_EQ(gCenterOfGravityOffsetMm({}, molds, x, y), 0.0);
    // x still held 132 from the call above, so an empty bin has to write its outputs and not
    // merely return 0.
    EXPECT_EQ(x, 0.0);
}

// A large bin's shielding comes from the pairs a sweep finds near; it must be the sum over
// every pair to the last bit, for crowded, sparse and mixed bins of boxes and round molds.
TEST(PackPrimitives, SweptShieldingOfLargeBinsIsTheSumOverEveryPair) {
    std::mt19937_64 rng(150);
    const auto gUniform = [&rng](std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
    };
    for (int trial = 0; trial < 60; ++trial) {
        const auto count = static_cast<std::size_t>(gUniform(kShieldingSweptFrom, 300));
        // A spread of 100 mm piles the rects on top of each other, while 4000 mm leaves many pairs
        // far apart.
        const std::int64_t spread = gUniform(100, 4000) * 1000;
        std::vector<TqFootprintRect> bin;
        for (std::size_t i = 0; i < count; ++i) {
            const bool qRound = gUniform(0, 4) == 0;
            const std::int64_t w = gUniform(20, 900) * 1000;
            bin.push_back(gRect(static_cast<std::int32_t>(i), gUniform(-spread, spread), gUniform(-spread, spread), w,
                                qRound ? w : gUniform(20, 900) * 1000, qRound));
        }
        const double swept = gBinShieldingPenaltyMm(bin);
        // Floating-point sums can change with the order of their terms, so this exact comparison
        // can also expose a sweep that finds the right pairs but adds them differently.
        EXPECT_EQ(swept, gShieldingPenaltyOfEveryPair(bin)) << trial;
        EXPECT_EQ(gShieldingPenaltyOf(bin), swept) << trial;
    }
}

TEST(PackPrimitives, MaxRadiusOnARayIsTheLastFittingMicrometre) {
    const TqArmSpec arm = gStraightArm(1000000);
    // Both a fit circle of radius 0 and a rect too wide for its circle give 0, so a result of 0
    // alone does not prove that the rect fits at the centre.
    EXPECT_EQ(gMaxRadiusOnRayUm(0.3, 100000, 100000, 0, arm, 0, false), 0);
    EXPECT_EQ(gMaxRadiusOnRayUm(0.3, 3000000, 100000, 1000000, arm, 1000000, false), 0);
    for (double angle : {0.0, 0.5, -2.0, 3.0}) {
        for (bool qCircle : {false, true}) {
            const std::int64_t r = gMaxRadiusOnRayUm(angle, 200000, 300000, 1000000, arm, 1000000, qCircle);
            // The position is rounded to whole micrometres before the test, because the limit is
            // defined by where the rect really lands and not by the exact point on the ray.
            const auto qFits = [&](std::int64_t rho) {
                return qRectWithinSphereEnvelope(gRoundUm(std::cos(angle) * rho), gRoundUm(std::sin(angle) * rho),
                                                 200000, 300000, 1000000, qCircle);
            };
            EXPECT_TRUE(qFits(r));
            EXPECT_FALSE(qFits(r + 1));
        }
    }
}

// The searches start from an estimate and widen a bracket; they must land on the radius that
// plain bisection over the whole range finds, whatever the ray, size or circle.
TEST(PackPrimitives, MaxRadiusAlongARayIsWhatBisectionFinds) {
    const TqArmSpec arm = gStraightArm(1000000);
    // Reference search. It never tests radius 0, so a size that fits nowhere also ends at 0, as
    // the searched function must report. It relies on every radius below a fitting one fitting
    // too.
    const auto gBisected = [](double angle, std::int64_t w, std::int64_t h, std::int64_t radius, bool qCircle) {
        std::int64_t lo = 0;
        std::int64_t hi = radius;
        while (lo < hi) {
            // Rounding the middle up guarantees progress: with lo = 4 and hi = 5 it tests 5,
            // whereas rounding down would test 4 and set lo = 4 forever.
            const std::int64_t mid = lo + (hi - lo + 1) / 2;
            const auto r = static_cast<double>(mid);
            if (qRectWithinSphereEnvelope(gRoundUm(std::cos(angle) * r), gRoundUm(std::sin(angle) * r), w, h, radius,
                                          qCircle)) {
                lo = mid;
            } else {
                hi = mid - 1;
            }
        }
        return lo;
    };
    std::mt19937_64 rng(4150);
    const auto gUniform = [&](std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
    };
    int inside = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const std::int64_t radius = trial % 10 == 0 ? gUniform(1, 5) : gUniform(1, 3000000);
        // Mostly sizes that fit, some that fill the circle exactly, some too large, a few negative.
        std::int64_t w = gUniform(0, radius);
        std::int64_t h = gUniform(0, radius);
        // A square of side radius * sqrt(2) has a half diagonal equal to the radius, so it fits at
        // or next to the centre only, and rounding decides. Later overrides win: trial 77 keeps
        // this h but gets the oversized w.
        if (trial % 7 == 0)
            w = h = static_cast<std::int64_t>(std::llround(static_cast<double>(radius) * std::sqrt(2.0)));
        if (trial % 11 == 0) w = 2 * radius + gUniform(0, 1000);
        if (trial % 97 == 0) h = -gUniform(1, radius);
        // Multiples of pi / 4 cover the axes and diagonals over two full turns, where a sine or
        // cosine is close to zero or the two are nearly equal in size.
        const double angle = trial % 13 == 0 ? static_cast<double>(gUniform(-8, 8)) * std::numbers::pi / 4
                                             : std::uniform_real_distribution<double>(-7.0, 7.0)(rng);
        const bool qCircle = trial % 3 == 0;
        const std::int64_t expected = gBisected(angle, w, h, radius, qCircle);
        ASSERT_EQ(gMaxRadiusOnRayUm(angle, w, h, radius, arm, 1000000, qCircle), expected)
            << "trial " << trial << " angle " << angle << " size " << w << "x" << h << " radius " << radius;
        inside += expected > 0 ? 1 : 0;
    }
    // Guards against an empty comparison: more than half of the trials must have a positive
    // radius, not just two zeros that agree.
    EXPECT_GT(inside, 1500);
}

TEST(PackPrimitives, RoundingMatchesLlroundOnTiesAndLargeValues) {
    // The largest double below one half: adding 0.5 to it rounds up to 1.0, so the shortcut
    // floor(v + 0.5) would return 1 where llround returns 0.
    const double kHalfBelow = std::nextafter(0.5, 0.0);
    // llround sends ties away from zero, so 2.5 becomes 3 and -2.5 becomes -3. From 2^52 on
    // doubles have no fraction, which makes 2^52 - 0.5 the largest tie, and values from there up
    // must come back unchanged.
    for (double v : {0.0,
                     -0.0,
                     0.5,
                     -0.5,
                     1.5,
                     -1.5,
                     2.5,
                     -2.5,
                     kHalfBelow,
                     -kHalfBelow,
                     1.0 + kHalfBelow,
                     123456.5,
                     -123456.5,
                     0x1p52 - 0.5,
                     -(0x1p52 - 0.5),
                     0x1p52,
                     -0x1p52,
                     0x1p53 + 2.0,
                     1e15 + 0.5,
                     std::nextafter(0x1p52, 0.0),
                     999999.49999999988}) {
        EXPECT_EQ(gRoundUm(v), std::llround(v)) << v;
    }
    std::mt19937_64 rng(52);
    std::uniform_real_distribution<double> any(-5e6, 5e6);
    for (int i = 0; i < 100000; ++i) {
        const double v = any(rng);
        ASSERT_EQ(gRoundUm(v), std::llround(v)) << v;
        // Random draws hardly ever hit a tie, so one is built from each draw; -2.3 gives -3 + 0.5
        // = -2.5. In this range the sum is exact.
        const double tie = std::floor(v) + 0.5;
        ASSERT_EQ(gRoundUm(tie), std::llround(tie)) << tie;
    }
}

TEST(PackPrimitives, FeasibilityAndScoresAllocateNothing) {
    TqPackStateScope scope(2000);
    const TqArmSpec arm = gStraightArm(1000000, 2400000, 800000);
    const std::vector<TqMold> molds = {gBoxMold(200000, 200000, 300000, 10)};
    const std::vector<TqFootprintRect> placed = {gRect(0, 0, 0, 200000, 200000), gRect(0, 300000, 0, 200000, 200000),
                                                 gRect(0, 0, 300000, 200000, 200000, true)};
    const TqPlacedCand cand{-300000, 0, 200000, 200000, 0, 0, false};
    // The vectors are built before the counter is read, so their own allocations are not counted.
    // Nothing but the measured calls may come between this line and the comparison.
    const std::size_t before = zarntest::gAllocations;
    double sink = 0;
    bool qAll = true;
    qAll = qAll && qRectFeasible(cand, placed, 1000000, arm, 1000000);
    qAll = qAll && qRectFeasibleKnownEnvelope(cand, placed);
    // The last argument is the index to skip; without it the rect would collide with its own entry
    // in placed.
    qAll = qAll && qPlacedRectFeasible(placed[1], placed, 1000000, arm, 1000000, 1);
    sink += static_cast<double>(gRectFitRadiusUm(placed[0], molds, arm, 1000000));
    sink += static_cast<double>(gMaxRadiusOnRayUm(1.0, 200000, 200000, 1000000, arm, 1000000, false));
    sink += gBinShieldingPenaltyMm(placed) + gCandScore(cand) + gScatterScore(placed, 0, placed[0], 1.0);
    sink += gNearestCenterGapMm(placed, cand) + gCenterOfGravityOffsetMm(placed, molds, sink, sink);
    sink += gMoldCenterHMm(molds[0], arm, 1000000) + gRectMass(placed[0], molds);
    EXPECT_EQ(zarntest::gAllocations, before);
    EXPECT_TRUE(qAll);
    EXPECT_FALSE(qRectFeasible({0, 0, 200000, 200000, 0, 0, false}, placed, 1000000, arm, 1000000));
    // Nothing is placed here, so only the envelope can refuse: the far edge reaches 950 + 100 =
    // 1050 mm on a 1000 mm radius.
    EXPECT_FALSE(qRectFeasible({950000, 0, 200000, 200000, 0, 0, false}, {}, 1000000, arm, 1000000));
    EXPECT_TRUE(std::isfinite(sink));
}

TEST(PackPrimitives, FeasibilityCountsIntoTheInstalledProfile) {
    TqPackStateScope scope(0);
    const TqArmSpec arm = gStraightArm(1000000);
    const std::vector<TqFootprintRect> placed = {gRect(0, 0, 0, 200000, 200000), gRect(0, 300000, 0, 200000, 200000)};
    TqLayoutProfile profile;
    // The primitives count into whatever profile this global points to, which is how calls without
    // a profile argument reach the local one.
    tqlayout::gpLayoutProfile = &profile;
    qRectFeasible({0, 300000, 200000, 200000, 0, 0, false}, placed, 1000000, arm, 1000000);  // clear of both
    qRectFeasible({10000, 0, 200000, 200000, 0, 0, false}, placed, 1000000, arm, 1000000);   // hits the first
    qRectFeasible({990000, 0, 200000, 200000, 0, 0, false}, placed, 1000000, arm, 1000000);  // outside
    qPlacedRectFeasible(placed[1], placed, 1000000, arm, 1000000, 1);
    // Set to the maximum so that the single reject of the next call has to wrap the counter.
    profile.overlapRejects = std::numeric_limits<std::int32_t>::max();
    qRectFeasibleKnownEnvelope({10000, 0, 200000, 200000, 0, 0, false}, placed);
    // The profile is a local object, so the global must let go of it before the test returns.
    tqlayout::gpLayoutProfile = nullptr;
    EXPECT_EQ(profile.rectFeasibleChecks, 4);
    EXPECT_EQ(profile.placedRectFeasibleChecks, 1);
    EXPECT_EQ(profile.envelopeRejects, 1);
    // In call order: two for the clear candidate, one for the hit that stops at the first rect,
    // one for the placed rect that skips itself, and one for the known-envelope call. The
    // candidate outside adds none, since the envelope is tested before any overlap.
    EXPECT_EQ(profile.overlapChecks, 2 + 1 + 1 + 1);
    EXPECT_EQ(profile.overlapRejects, std::numeric_limits<std::int32_t>::min());  // a plain counter wraps
}

TEST(PackPrimitives, CandidateScoreAndScatterScore) {
    const TqPlacedCand cand{3000, -4000, 2000000, 1000000, 0, 0, false};
    // The squared centre distance is 9 + 16 = 25, the area of 2 square metres makes the factor 1 +
    // 2 = 3, and |x| + |y| adds 7, so the score is 82.
    EXPECT_DOUBLE_EQ(gCandScore(cand), 25.0 * (1.0 + 2000.0 * 1e-6 * 1000.0) + 7.0);
    const std::vector<TqFootprintRect> rects = {gRect(0, 100000, 0, 1, 1), gRect(0, 0, 200000, 1, 1)};
    // Distance from the centre plus 0.45 times the distance to the nearest other rect, minus 160
    // per radian: 100 + 100.62 - 251.33 = -50.7. The score can therefore be negative.
    EXPECT_NEAR(gScatterScore(rects, 0, rects[0], std::numbers::pi / 2),
                100.0 + 0.45 * std::hypot(100.0, 200.0) - 160.0 * std::numbers::pi / 2, 1e-9);
}

}  // namespace
}  // namespace pack_primitives_test
