/*
 * Checks the sine table entry by entry, then the angle functions that rest on it. The digest pins
 * the table's bytes, a binary128 sine confirms the entries, and the heading tests compare nominal
 * values, intervals and fixed-point bounds over a whole turn. Angles are in thousandths of a
 * degree and the bounds are multiples of 2^-47. The later tests pin what a sweep with tolerances
 * cannot show: signs of zero, untouched outputs on refusal and exact symmetry.
 */
#include "geometry/certified_trig.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/sha256.h"

namespace zarncli {
namespace certified_trig_test {
namespace {

// The width of an interval away from the quarter turns. A double has 53 significant bits, so
// multiples of 2^-47 up to 1 and the midpoints between them are exact, and the tests may compare
// with == instead of a tolerance.
constexpr double kUlp47 = 0x1p-47;
// The value 1.0 in the fixed-point records, which count in units of 2^-47.
constexpr std::int64_t kOne = std::int64_t{1} << 47;
constexpr double kHalf = 0.5;
constexpr double kHalfUp = 0.5 + 0x1p-47;
constexpr double kHalfMid = 0.5 + 0x1p-48;
constexpr char kKernelPrefix[] = "zarn.certified-angle-kernel.v1.sha256:";

TEST(CertifiedSineTable, IdentityIsTheDigestOfTheTableBytes) {
    const std::span<const std::uint64_t> table = gTqCertifiedSineTable();
    // One entry for each thousandth of a degree from 0 to 90 with both ends included, hence 90001
    // and not 90000.
    ASSERT_EQ(table.size(), 90001u);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(table.size() * 8);
    for (std::uint64_t entry : table) {
        // Bytes are taken by shifting, low byte first, so the digest does not depend on the host's
        // byte order.
        for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(entry >> (8 * i)));
    }
    ASSERT_EQ(bytes.size(), 720008u);
    TqSha256State state;
    oSha256Update(state, bytes.data(), bytes.size());
    const std::string expected = kKernelPrefix + gSha256Hex(gSha256Digest(state));

    const std::string version = gTqCertifiedAngleKernelVersion();
    // The prefix has 38 characters and the hex digest 64, which makes 102.
    EXPECT_EQ(version.size(), 102u);
    EXPECT_EQ(version.rfind(kKernelPrefix, 0), 0u);
    EXPECT_EQ(version, expected);
    // Other subsystems carry this text: a different table must never pass unnoticed.
    EXPECT_EQ(version,
              "zarn.certified-angle-kernel.v1.sha256:"
              "587f2ac22d83c398364daef2cfb46c92110334447e3820c2ca20e3c8e667f097");
}

// An independent reference in binary128: pi from three doubles and a Taylor series give the
// scaled sine to about 1e-18, while no scaled value lies closer than about 3e-6 to an integer,
// so every floor is decided (a double-precision sine gets hundreds of them wrong).
using TqQuad = __float128;

// Sums the Taylor series, deriving each term from the last: n = 1 turns x into -x^3/6. Signs
// alternate, so the loop tests the size of the term on both sides of zero. For the largest
// argument used here, pi/2, it stops at about n = 19, well before the cap.
TqQuad gQuadSine(TqQuad x) {
    const TqQuad x2 = x * x;
    TqQuad term = x;
    TqQuad sum = x;
    for (int n = 1; n < 60 && (term > TqQuad(0x1p-125) || term < -TqQuad(0x1p-125)); ++n) {
        term = -term * x2 / TqQuad(2 * n * (2 * n + 1));
        sum += term;
    }
    return sum;
}

TEST(CertifiedSineTable, EntriesAreTheFloorsOfTheScaledSine) {
    const std::span<const std::uint64_t> table = gTqCertifiedSineTable();
    EXPECT_EQ(table[0], 0u);
    EXPECT_EQ(table[30000], std::uint64_t{1} << 46);
    EXPECT_EQ(table[90000], std::uint64_t{1} << 47);
    // A single double holds pi to 53 bits, too few for this check. The second and third doubles
    // are the remainders, added in binary128 so that their digits survive.
    const TqQuad pi = TqQuad(3.141592653589793116) + TqQuad(1.2246467991473532e-16) + TqQuad(-2.9947698097183397e-33);
    const TqQuad margin = TqQuad(1e-15);
    for (int k = 1; k <= 90000; ++k) {
        // The entries must rise strictly even where the sine is flattest: the last step, from
        // 89.999 to 90 degrees, is still about 21000 units.
        ASSERT_GT(table[k], table[k - 1]) << k;
        // The margin test below cannot settle these two, because subtracting the margin from an
        // exact integer drops the floor by one.
        if (k == 30000 || k == 90000) continue;  // exact integers, checked above
        const TqQuad scaled = gQuadSine(TqQuad(k) * pi / TqQuad(180000)) * TqQuad(0x1p47);
        // If both ends of the error band have the same floor, the reference error cannot have
        // changed it. Otherwise the reference is too coarse for this entry, and the next assertion
        // says so instead of blaming the table.
        const auto floorLow = static_cast<std::uint64_t>(scaled - margin);
        const auto floorHigh = static_cast<std::uint64_t>(scaled + margin);
        ASSERT_EQ(floorLow, floorHigh) << "entry " << k << " is too close to an integer";
        ASSERT_EQ(table[k], floorLow) << "entry " << k;
    }
}

TEST(CertifiedAngleTrig, AcceptanceOverEveryHeading) {
    double widest = 0.0;
    for (int a = 0; a < 360000; ++a) {
        TqCertifiedAngleTrig trig;
        TqCertifiedAngleFixedTrig fixed;
        ASSERT_TRUE(qTqCertifiedAngleTrig(a, trig));
        ASSERT_TRUE(qTqCertifiedAngleFixedTrig(a, fixed));
        const double x = static_cast<double>(a) * M_PI / 180000.0;
        const long double xl = static_cast<long double>(a) * 3.14159265358979323846264338327950288L / 180000.0L;
        // Headings 0, 90000, 180000 and 270000 have exact answers of 0, 1 or -1, so their
        // intervals shrink to a point.
        const bool qQuarter = a % 90000 == 0;
        const struct {
            const char* name;
            double nominal, lo, hi, platform;
            std::int64_t fixedLo, fixedHi;
            long double exact;
        } values[] = {
            {"cos", trig.cos, trig.cosLo, trig.cosHi, std::cos(x), fixed.cosLo, fixed.cosHi, std::cos(xl)},
            {"sin", trig.sin, trig.sinLo, trig.sinHi, std::sin(x), fixed.sinLo, fixed.sinHi, std::sin(xl)},
        };
        for (const auto& v : values) {
            SCOPED_TRACE(std::string(v.name) + " at " + std::to_string(a));
            ASSERT_LE(v.lo, v.nominal);
            ASSERT_LE(v.nominal, v.hi);
            // The table is checked exactly above; here the reduction must keep the exact value
            // inside, up to the long double reference's own error.
            ASSERT_LE(static_cast<long double>(v.lo), v.exact + 1e-17L);
            ASSERT_GE(static_cast<long double>(v.hi), v.exact - 1e-17L);
            if (qQuarter) {
                ASSERT_EQ(v.lo, v.hi);
                ASSERT_EQ(v.nominal, v.lo);
                ASSERT_TRUE(v.lo == 0.0 || std::fabs(v.lo) == 1.0);
            } else {
                ASSERT_EQ(v.hi - v.lo, kUlp47);
                // The nominal value is the midpoint, half a width above the lower bound, so it is
                // at most 2^-48 from the true value.
                ASSERT_EQ(v.nominal, v.lo + 0x1p-48);
            }
            // 2^-45 is four interval widths. That leaves room for the offset of the midpoint and
            // for rounding in x and in the platform's functions.
            ASSERT_LE(std::fabs(v.nominal - v.platform), 0x1p-45);
            // The fixed-point bounds must be the same numbers as the floating ones, not merely
            // close. The conversion loses nothing because the integers are at most 2^47 in size.
            ASSERT_EQ(std::ldexp(static_cast<double>(v.fixedLo), -47), v.lo);
            ASSERT_EQ(std::ldexp(static_cast<double>(v.fixedHi), -47), v.hi);
            widest = std::max(widest, v.hi - v.lo);
        }
    }
    EXPECT_EQ(widest, kUlp47);
}

TEST(CertifiedAngleTrig, RefusesAnglesOutsideOneTurnAndKeepsTheOutput) {
    // The two values next to the valid range catch an off-by-one limit. INT_MIN and INT_MAX catch
    // a check that first does arithmetic on the angle and overflows.
    for (int angle : {-1, 360000, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(angle);
        // Each field starts with a different value, so a partial write or a swap of two fields
        // would show.
        TqCertifiedAngleTrig trig{0.25, 0.5, 0.125, 0.375, 0.0625, 0.75};
        TqCertifiedAngleFixedTrig fixed{11, 12, 13, 14};
        EXPECT_FALSE(qTqCertifiedAngleTrig(angle, trig));
        EXPECT_FALSE(qTqCertifiedAngleFixedTrig(angle, fixed));
        EXPECT_EQ(trig.cos, 0.25);
        EXPECT_EQ(trig.sin, 0.5);
        EXPECT_EQ(trig.cosLo, 0.125);
        EXPECT_EQ(trig.cosHi, 0.375);
        EXPECT_EQ(trig.sinLo, 0.0625);
        EXPECT_EQ(trig.sinHi, 0.75);
        EXPECT_EQ(fixed.cosLo, 11);
        EXPECT_EQ(fixed.cosHi, 12);
        EXPECT_EQ(fixed.sinLo, 13);
        EXPECT_EQ(fixed.sinHi, 14);
    }
}

// One heading with its complete expected records. The two flags mark a zero that must carry a
// minus sign, which == cannot tell from a plain zero.
struct TqExactCase {
    int angle;
    TqCertifiedAngleTrig trig;
    TqCertifiedAngleFixedTrig fixed;
    bool qCosNegativeZero;
    bool qSinNegativeZero;
};

class CertifiedAngleTrigExact : public testing::TestWithParam<TqExactCase> {};

TEST_P(CertifiedAngleTrigExact, AnswersMatchBitForBit) {
    const TqExactCase& c = GetParam();
    // No right answer contains 9, so a field left unwritten fails the comparison.
    TqCertifiedAngleTrig trig{9, 9, 9, 9, 9, 9};
    TqCertifiedAngleFixedTrig fixed{9, 9, 9, 9};
    ASSERT_TRUE(qTqCertifiedAngleTrig(c.angle, trig));
    ASSERT_TRUE(qTqCertifiedAngleFixedTrig(c.angle, fixed));
    // Comparing bytes also compares the sign of zero: -0.0 == 0.0 holds, but their bytes differ.
    EXPECT_EQ(std::memcmp(&trig, &c.trig, sizeof trig), 0)
        << trig.cos << " " << trig.sin << " [" << trig.cosLo << ", " << trig.cosHi << "] [" << trig.sinLo << ", "
        << trig.sinHi << "]";
    EXPECT_EQ(fixed.cosLo, c.fixed.cosLo);
    EXPECT_EQ(fixed.cosHi, c.fixed.cosHi);
    EXPECT_EQ(fixed.sinLo, c.fixed.sinLo);
    EXPECT_EQ(fixed.sinHi, c.fixed.sinHi);
    // The sign bit is also set for ordinary negative numbers, so the flag matters just when the
    // value is zero. At 180000 the cosine is -1 and its flag is false, while the sine is -0.0 and
    // needs its flag.
    EXPECT_EQ(std::signbit(trig.cos), c.qCosNegativeZero || trig.cos < 0);
    EXPECT_EQ(std::signbit(trig.sin), c.qSinNegativeZero || trig.sin < 0);
}

// The fixed-point columns show plain 0 where the floating ones show -0.0, since integers have a
// single zero.
INSTANTIATE_TEST_SUITE_P(
    Headings, CertifiedAngleTrigExact,
    testing::Values(TqExactCase{0, {1, 0, 1, 1, 0, 0}, {kOne, kOne, 0, 0}, false, false},
                    TqExactCase{90000, {-0.0, 1, -0.0, -0.0, 1, 1}, {0, 0, kOne, kOne}, true, false},
                    TqExactCase{180000, {-1, -0.0, -1, -1, -0.0, -0.0}, {-kOne, -kOne, 0, 0}, false, true},
                    TqExactCase{270000, {0, -1, 0, 0, -1, -1}, {0, 0, -kOne, -kOne}, false, false}),
    [](const testing::TestParamInfo<TqExactCase>& info) { return "Angle" + std::to_string(info.param.angle); });

TEST(CertifiedAngleTrig, SymmetricHeadingsShareTheirEntries) {
    TqCertifiedAngleTrig a;
    TqCertifiedAngleTrig b;
    TqCertifiedAngleFixedTrig fixed;
    // At 30 degrees the scaled sine is an integer, yet the interval stays open above it.
    for (int angle : {30000, 150000}) {
        ASSERT_TRUE(qTqCertifiedAngleTrig(angle, a));
        ASSERT_TRUE(qTqCertifiedAngleFixedTrig(angle, fixed));
        EXPECT_EQ(a.sinLo, kHalf);
        EXPECT_EQ(a.sinHi, kHalfUp);
        EXPECT_EQ(a.sin, kHalfMid);
        EXPECT_EQ(fixed.sinLo, kOne / 2);
        EXPECT_EQ(fixed.sinHi, kOne / 2 + 1);
    }
    // Sine and cosine of 45 degrees are equal, and the answers must be identical too, not just
    // overlapping intervals.
    ASSERT_TRUE(qTqCertifiedAngleTrig(45000, a));
    EXPECT_EQ(a.sin, a.cos);
    EXPECT_EQ(a.sinLo, a.cosLo);
    EXPECT_EQ(a.sinHi, a.cosHi);

    ASSERT_TRUE(qTqCertifiedAngleTrig(60000, a));
    EXPECT_EQ(a.cosLo, kHalf);
    EXPECT_EQ(a.cosHi, kHalfUp);
    EXPECT_EQ(a.cos, kHalfMid);

    ASSERT_TRUE(qTqCertifiedAngleTrig(1, a));
    // 359999 is the mirror image of 1. Negating an interval swaps its ends, so the lower sine
    // bound here is minus the upper bound there, while the cosine stays as it is.
    ASSERT_TRUE(qTqCertifiedAngleTrig(359999, b));
    EXPECT_GT(a.sinLo, 0.0);
    EXPECT_EQ(b.sin, -a.sin);
    EXPECT_EQ(b.sinLo, -a.sinHi);
    EXPECT_EQ(b.sinHi, -a.sinLo);
    EXPECT_EQ(b.cos, a.cos);
    EXPECT_EQ(b.cosLo, a.cosLo);
    EXPECT_EQ(b.cosHi, a.cosHi);
}

// A default-constructed record must hold cosine 1 and sine 0, byte for byte what the functions
// return for 0. All-zero defaults would describe no rotation at all.
TEST(CertifiedAngleTrig, DefaultRecordsDescribeHeadingZero) {
    const TqCertifiedAngleTrig trig;
    const TqCertifiedAngleFixedTrig fixed;
    TqCertifiedAngleTrig zero;
    TqCertifiedAngleFixedTrig fixedZero;
    ASSERT_TRUE(qTqCertifiedAngleTrig(0, zero));
    ASSERT_TRUE(qTqCertifiedAngleFixedTrig(0, fixedZero));
    EXPECT_EQ(std::memcmp(&trig, &zero, sizeof trig), 0);
    EXPECT_EQ(std::memcmp(&fixed, &fixedZero, sizeof fixed), 0);
}

}  // namespace
}  // namespace certified_trig_test
}  // namespace zarncli
