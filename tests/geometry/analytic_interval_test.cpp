/*
 * Checks outward-rounded interval arithmetic on doubles, where a result must bracket the exact
 * value. Fixed cases pin the ends by moving the true result with std::nextafter, and the stepping
 * functions themselves are compared with nextafter bit by bit. Further tests demand that undefined
 * results such as 0 * inf come back as invalid intervals and that norms stay narrow. A seeded
 * random run then picks points inside brackets and looks up their long double results in the
 * computed intervals through qContains.
 */
#include "geometry/analytic_interval.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace zarncli {
namespace analytic_interval_test {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

double gDown(double v) { return std::nextafter(v, -kInf); }
double gUp(double v) { return std::nextafter(v, kInf); }

// An invalid interval fails before any end is compared. The ends are widened to long double, which
// is exact; rounding v to double instead could move it onto an end.
bool qContains(const TqInterval& i, long double v) {
    return qTqIntervalValid(i) && static_cast<long double>(i.lo) <= v && v <= static_cast<long double>(i.hi);
}

// Exact results still get one step outward on each end, so a bracket never collapses onto a
// value that a later rounding could move.
TEST(AnalyticIntervalTest, ExactOperationsAreSteppedOutward) {
    struct Case {
        const char* name;
        TqInterval got;
        TqInterval want;
    };
    // Worked ends: -2 * [1, 3] swaps to [-6, -2], and [-1, 2] * [3, 4] has corner products -3, -4,
    // 6 and 8, so [-4, 8]. Ends that need no rounding are not stepped: the zero floor of a square
    // or root, and max, which only selects among given ends. The dot product moves three steps per
    // end, matching one product and two sums.
    const Case cases[] = {
        {"add", gTqIntervalAdd({1, 1}, {2, 2}), {gDown(3), gUp(3)}},
        {"sub", gTqIntervalSub({5, 6}, {1, 2}), {gDown(3), gUp(5)}},
        {"scale negative", gTqIntervalScale(-2, {1, 3}), {gDown(-6), gUp(-2)}},
        {"mul mixed signs", gTqIntervalMul({-1, 2}, {3, 4}), {gDown(-4), gUp(8)}},
        {"square positive", gTqIntervalSquare({2, 3}), {gDown(4), gUp(9)}},
        {"square negative", gTqIntervalSquare({-3, -2}), {gDown(4), gUp(9)}},
        {"square straddles zero", gTqIntervalSquare({-3, 2}), {0, gUp(9)}},
        {"sqrt", gTqIntervalSqrt({4, 9}), {gDown(2), gUp(3)}},
        {"sqrt of negative lower end", gTqIntervalSqrt({-1, 9}), {0, gUp(3)}},
        {"max takes larger ends separately", gTqIntervalMax({1, 5}, {2, 4}), {2, 5}},
        {"quotient", gTqIntervalQuotient(6, {2, 3}), {gDown(2), gUp(3)}},
        {"dot point",
         gTqIntervalDotPoint(1, 0, 0, gTqIntervalBox3Point(2, 7, 7)),
         {gDown(gDown(gDown(2))), gUp(gUp(gUp(2)))}},
    };
    for (const Case& c : cases) {
        // Exact equality fails on one step too many as well as on one too few. It takes 0.0 and
        // -0.0 as equal.
        EXPECT_EQ(c.got.lo, c.want.lo) << c.name;
        EXPECT_EQ(c.got.hi, c.want.hi) << c.name;
    }
}

TEST(AnalyticIntervalTest, SteppingMatchesNextafter) {
    const double values[] = {0.0,
                             -0.0,
                             1.0,
                             -1.0,
                             0.5,
                             3e-310,
                             -3e-310,
                             std::numeric_limits<double>::denorm_min(),
                             -std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max(),
                             kInf,
                             -kInf,
                             400000000.0,
                             -123456.789};
    for (double v : values) {
        // Comparing bits tells -0.0 from 0.0, which == would not: one step up from -denorm_min
        // must give -0.0.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(gTqStepUp(v)), std::bit_cast<std::uint64_t>(gUp(v))) << v;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(gTqStepDown(v)), std::bit_cast<std::uint64_t>(gDown(v))) << v;
    }
    EXPECT_TRUE(std::isnan(gTqStepUp(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE(std::isnan(gTqStepDown(std::numeric_limits<double>::quiet_NaN())));
}

TEST(AnalyticIntervalTest, DoubtfulInputsGiveInvalidBrackets) {
    // 0 * inf has no value: it must not be hidden by a min/max that skips a NaN.
    EXPECT_FALSE(qTqIntervalValid(gTqIntervalScale(0, {1, kInf})));
    EXPECT_FALSE(qTqIntervalValid(gTqIntervalMul({0, 0}, {-kInf, kInf})));
    // A divisor that touches or straddles zero has no finite bracket for its quotient, so both
    // cases must be refused.
    EXPECT_FALSE(qTqIntervalValid(gTqIntervalQuotient(1, {0, 1})));
    EXPECT_FALSE(qTqIntervalValid(gTqIntervalQuotient(1, {-1, 1})));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(qTqIntervalValid(gTqIntervalSquare({nan, 1})));
    EXPECT_FALSE(qTqIntervalValid(gTqIntervalMax({nan, 1}, {0, 2})));
    // Here y runs from 2 down to 1, and the next box has an infinite z end. Equal ends, as in x
    // and z of the last box, are a valid point.
    EXPECT_FALSE(qTqIntervalBox3Valid({0, 1, 2, 1, 0, 0}));
    EXPECT_FALSE(qTqIntervalBox3Valid({0, 1, 0, 1, 0, kInf}));
    EXPECT_TRUE(qTqIntervalBox3Valid({0, 0, -1, 1, 3, 3}));
}

TEST(AnalyticIntervalTest, NormsAreTight) {
    const TqInterval n2 = gTqIntervalNorm2({3, 3}, {-4, -4});
    EXPECT_TRUE(qContains(n2, 5));
    // Doubles between 4 and 8 lie about 8.9e-16 apart, so this leaves room for roughly eleven
    // steps of total widening.
    EXPECT_LT(n2.hi - n2.lo, 1e-14);
    const TqInterval n3 = gTqIntervalNorm3(gTqIntervalBox3Point(2, -3, 6));
    EXPECT_TRUE(qContains(n3, 7));
    EXPECT_LT(n3.hi - n3.lo, 1e-14);
    const TqInterval zero = gTqIntervalNorm3(gTqIntervalBox3Point(0, 0, 0));
    // The lower end must be exactly zero, since a step down would make a length negative.
    EXPECT_EQ(zero.lo, 0.0);
    EXPECT_GE(zero.hi, 0.0);
}

// Random points inside random brackets: the certified result contains the value computed in
// extended precision for that point.
TEST(AnalyticIntervalTest, ResultsContainEveryPointValue) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> coord(-4e8, 4e8);
    std::uniform_real_distribution<double> width(0, 1e3);
    std::uniform_real_distribution<double> unit(0, 1);
    // Each call advances the shared rng and returns the chosen point through pick, next to the
    // bracket it was drawn from.
    auto gBracket = [&](double& pick) {
        const double lo = coord(rng);
        const double hi = lo + width(rng);
        pick = lo + (hi - lo) * unit(rng);
        return TqInterval{lo, hi};
    };
    for (int n = 0; n < 2000; ++n) {
        double ax, ay, az, bx, by, bz, s;
        // The order in which these three arguments are evaluated is unspecified, so compilers may
        // give the draws to different axes; each pick still matches its own bracket.
        const TqIntervalBox3 a = gTqIntervalBox3(gBracket(ax), gBracket(ay), gBracket(az));
        const TqIntervalBox3 b = gTqIntervalBox3(gBracket(bx), gBracket(by), gBracket(bz));
        const TqInterval si = gBracket(s);
        // Products reach 1.6e17, past the 2^53 (about 9e15) up to which doubles hold every
        // integer, so the operands are widened before they are multiplied.
        const long double lax = ax, lay = ay, laz = az, lbx = bx, lby = by, lbz = bz;
        ASSERT_TRUE(qContains(gTqIntervalDot3(a, b), lax * lbx + lay * lby + laz * lbz));
        ASSERT_TRUE(qContains(gTqIntervalDotPoint(ax, ay, az, b), lax * lbx + lay * lby + laz * lbz));
        ASSERT_TRUE(qContains(gTqIntervalNorm3(a), std::sqrt(lax * lax + lay * lay + laz * laz)));
        ASSERT_TRUE(qContains(gTqIntervalNorm2(gTqIntervalX(a), gTqIntervalZ(a)), std::sqrt(lax * lax + laz * laz)));
        const TqIntervalBox3 sb = gTqIntervalScaleBox3(si, b);
        ASSERT_TRUE(qContains(gTqIntervalX(sb), static_cast<long double>(s) * lbx));
        ASSERT_TRUE(qContains(gTqIntervalY(sb), static_cast<long double>(s) * lby));
        ASSERT_TRUE(qContains(gTqIntervalZ(sb), static_cast<long double>(s) * lbz));
    }
}

}  // namespace
}  // namespace analytic_interval_test
}  // namespace zarncli
