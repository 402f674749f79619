// The heading-table samples: the result fingerprint against its pinned values and against a
// second implementation written here, nearest rank, counter sums, the heading accessor, the
// summary, the placement checks, and real samples of the fixtures whose counters reconcile.
#include "devtools/q4_runs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <stdexcept>

#include "devtools/layout_sample.h"
#include "layout/entry/tq_solver.h"
#include "support/error_text.h"

namespace zarncli {
namespace q4_runs_test {
namespace {

// Feeds hand-built layout results, random ones and real solver output to the fingerprint,
// percentile, counter, summary and placement functions. The fingerprint is held from two sides:
// pinned texts fix its value for known results, and gReferenceHash recomputes it for random ones,
// so a change in one implementation alone shows up. The helper here puts one rectangle in the
// upper list and the same one in the combined list; the fingerprint tests copy that result and
// change what they probe. The last test runs fixtures and the built-in sample, comparing profile
// totals with per-heading sums instead of pinning the counts.
TqLayoutResult gOneRectResult() {
    TqLayoutResult result;
    result.feasible = true;
    result.resultCode = TqLayoutResultCode::Feasible;
    result.requestedCount = 1;
    result.placedCount = 1;
    result.upperPlacedRects = {{0, 0, 0, 100000, 100000, 0, false}};
    result.placedRects = result.upperPlacedRects;
    return result;
}

// The fingerprint's steps again, over one byte string: every value as eight little-endian bytes.
std::wstring gReferenceHash(const TqLayoutResult& r) {
    std::vector<unsigned char> bytes;
    const auto put = [&bytes](std::int64_t v) {
        // The conversion to unsigned gives negative values fixed bytes to shift out: -1 becomes
        // eight 0xff bytes, and 258 becomes 02 01 followed by six zero bytes.
        const auto u = static_cast<std::uint64_t>(v);
        for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<unsigned char>(u >> (8 * i)));
    };
    put(r.feasible);
    put(static_cast<std::int32_t>(r.resultCode));
    put(r.requestedCount);
    put(r.placedCount);
    put(r.offsetArmRiserHeightUm);
    // Only the low 16 bits of a character count, so the result does not depend on the width of
    // wchar_t: 0x10ffff goes in as 0xffff. No length is written before the characters.
    for (const wchar_t c : r.algorithm) put(static_cast<std::int64_t>(static_cast<std::uint32_t>(c) % 65536));
    // The list number and size go in even for an empty list. That separates one rectangle in the
    // upper list (0, 1, rectangle, 1, 0) from the same one in the lower list (0, 0, 1, 1,
    // rectangle).
    int tag = 0;
    for (const auto* rects : {&r.upperPlacedRects, &r.lowerPlacedRects}) {
        put(tag++);
        put(static_cast<std::int64_t>(rects->size()));
        for (const TqFootprintRect& rect : *rects) {
            for (const std::int64_t v : {std::int64_t{rect.moldIndex}, rect.xUm, rect.yUm, rect.wUm, rect.hUm}) put(v);
            // The angle goes in as a quarter-turn index, 270000 giving 3. This side does not
            // validate: 45000 would quietly become 0, so callers must pass whole quarter turns.
            put(rect.angleMilliDeg / 90000);
        }
    }
    std::uint64_t h = 0x14650fb0739d0383ull;
    // Xor comes before the multiplication, as in FNV-1a, and the product wraps modulo 2^64.
    // Swapping the two steps or changing the starting value changes the fingerprint of every
    // result.
    for (const unsigned char b : bytes) h = (h ^ b) * 0x100000001b3ull;
    char text[17];
    // Zero padding keeps the text at 16 digits when the top digit is zero, as in the pinned
    // 08c7c2bd08310bf7; the 17th char holds the terminator.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return std::wstring(text, text + 16);
}

TEST(Q4ResultHash, PinnedValuesAndWhatItCovers) {
    EXPECT_EQ(gQ4PerformanceResultHash(TqLayoutResult{}), L"3eb791e35f395ca2");
    const TqLayoutResult one = gOneRectResult();
    EXPECT_EQ(gQ4PerformanceResultHash(one), L"08c7c2bd08310bf7");

    TqLayoutResult lower = one;
    // The combined list stays as it was, so the inequality can come only from the rectangle
    // changing sides.
    std::swap(lower.upperPlacedRects, lower.lowerPlacedRects);
    EXPECT_NE(gQ4PerformanceResultHash(lower), gQ4PerformanceResultHash(one));
    TqLayoutResult worded = one;
    // Wording and timings stay out of the fingerprint; otherwise repeated runs of one layout would
    // differ by their elapsed time alone.
    worded.reason = L"another reason";
    worded.notes = {L"a note"};
    worded.profile.elapsedMs = 12.5;
    EXPECT_EQ(gQ4PerformanceResultHash(worded), gQ4PerformanceResultHash(one));

    // Two separate refusals: 45000 is no multiple of 90000, while 360000 and -90000 are multiples
    // whose indexes, 4 and -1, fall outside 0 to 3.
    const std::pair<std::int32_t, const char*> bad[] = {{45000, "mold angle is not a quarter turn"},
                                                        {360000, "invalid quarter-turn mold angle"},
                                                        {-90000, "invalid quarter-turn mold angle"}};
    for (const auto& [angle, text] : bad) {
        TqLayoutResult turned = one;
        turned.upperPlacedRects[0].angleMilliDeg = angle;
        EXPECT_EQ(zarntest::gErrorText([&] { gQ4PerformanceResultHash(turned); }), text)
            << angle;
    }
}

TEST(Q4ResultHash, AgreesWithAnIndependentImplementation) {
    // The fixed seed repeats the same trials on each run with a given standard library, so the
    // trial number printed on failure is enough to find the input again.
    std::mt19937_64 random(67);
    const auto any = [&random](std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(random);
    };
    for (int trial = 0; trial < 300; ++trial) {
        TqLayoutResult r;
        r.feasible = any(0, 1) == 1;
        r.resultCode = static_cast<TqLayoutResultCode>(any(0, 15));
        r.requestedCount = static_cast<std::int32_t>(any(-3, 40));
        r.placedCount = static_cast<std::int32_t>(any(-3, 40));
        r.offsetArmRiserHeightUm = any(-1000000, 1000000);
        // Values above 65535 are drawn on purpose, to exercise the reduction to 16 bits where
        // wchar_t is wider than that.
        for (std::int64_t n = any(0, 12); n > 0; --n) r.algorithm.push_back(static_cast<wchar_t>(any(1, 0x10ffff)));
        for (auto* rects : {&r.upperPlacedRects, &r.lowerPlacedRects}) {
            for (std::int64_t n = any(0, 5); n > 0; --n) {
                // A braced list evaluates its elements left to right, which keeps the random draws
                // in a fixed order. Angles are limited to the four quarter turns because the
                // function under test throws on others.
                rects->push_back({static_cast<std::int32_t>(any(-1, 9)), any(-3000000, 3000000),
                                  any(-3000000, 3000000), any(0, 2000000), any(0, 2000000),
                                  static_cast<std::int32_t>(any(0, 3) * 90000), false});
            }
        }
        const std::wstring hash = gQ4PerformanceResultHash(r);
        EXPECT_EQ(hash, gReferenceHash(r)) << trial;
        EXPECT_TRUE(qQ4PerformanceResultHashIsCanonical(hash));
    }
}

TEST(Q4ResultHash, CanonicalText) {
    EXPECT_TRUE(qQ4PerformanceResultHashIsCanonical(L"0123456789abcdef"));
    // One digit short, one too many, upper case, and the right length with a space as its last
    // character.
    for (const wchar_t* text : {L"0123456789abcde", L"0123456789abcdef0", L"0123456789ABCDEF", L"0123456789abcde "})
        EXPECT_FALSE(qQ4PerformanceResultHashIsCanonical(text)) << text;
}

TEST(Q4Summary, NearestRankCounterSumAndHeadingCount) {
    // The input is unsorted on purpose. The rank is p times n rounded up: 0.5 * 5 = 2.5 gives the
    // 3rd smallest, 0.95 * 5 = 4.75 the 5th, and p = 0 still gives the 1st.
    EXPECT_EQ(gQ4PerformanceNearestRank({5, 1, 4, 2, 3}, 0.5), 3.0);
    EXPECT_EQ(gQ4PerformanceNearestRank({5, 1, 4, 2, 3}, 0.95), 5.0);
    EXPECT_EQ(gQ4PerformanceNearestRank({5, 1, 4, 2, 3}, 0.0), 1.0);
    for (const double p : {0.0, 0.5, 0.95, 1.0}) EXPECT_EQ(gQ4PerformanceNearestRank({7}, p), 7.0);
    EXPECT_EQ(gQ4PerformanceNearestRank({}, 0.5), 0.0);

    EXPECT_EQ(gQ4PerformanceCounterSum({}), 0u);
    // The sum wraps modulo 2^32: 2147483647 + 2147483647 + 3 = 4294967297, which leaves 1. In the
    // next line -1 counts as 4294967295, so adding 5 leaves 4.
    EXPECT_EQ(gQ4PerformanceCounterSum({{0, 2147483647}, {90000, 2147483647}, {180000, 3}}), 1u);
    EXPECT_EQ(gQ4PerformanceCounterSum({{0, -1}, {45000, 5}}), 4u);

    TqMoldOrientCounters counters;
    // Asking for a heading creates its entry at zero, here index 3 as key 270000. The call returns
    // a reference, which is what lets the += below change the map.
    gQ4HeadingCount(counters, 3);
    EXPECT_EQ(counters, (TqMoldOrientCounters{{270000, 0}}));
    gQ4HeadingCount(counters, 1) += 4;
    EXPECT_EQ(counters.at(90000), 4);
    EXPECT_EQ(zarntest::gErrorText([&] { gQ4HeadingCount(counters, 4); }),
              "invalid quarter-turn mold angle index");
}

TEST(Q4Summary, PercentilesMaximaAndAgreement) {
    EXPECT_EQ(gQ4PerformanceSummary({}).wallMaxMs, 0.0);
    // No runs means no agreement: both flags are false for an empty list, not true for want of a
    // counterexample.
    EXPECT_FALSE(gQ4PerformanceSummary({}).qHashesStable);
    EXPECT_FALSE(gQ4PerformanceSummary({}).qCounterMapsReconcile);

    std::vector<TqQ4PerformanceRun> runs(5);
    const double walls[] = {50, 10, 40, 20, 30};
    for (std::size_t i = 0; i < runs.size(); ++i) {
        runs[i].sample = static_cast<std::int32_t>(i + 1);
        runs[i].wallMs = walls[i];
        runs[i].solveMs = walls[i] / 10;
        runs[i].resultHash = L"0123456789abcdef";
        runs[i].qMapsReconcile = true;
    }
    TqQ4PerformanceSummary s = gQ4PerformanceSummary(runs);
    EXPECT_EQ(s.wallP50Ms, 30.0);
    EXPECT_EQ(s.wallP95Ms, 50.0);
    EXPECT_EQ(s.wallMaxMs, 50.0);
    EXPECT_EQ(s.solveP50Ms, 3.0);
    EXPECT_EQ(s.solveMaxMs, 5.0);
    EXPECT_TRUE(s.qHashesStable);
    EXPECT_TRUE(s.qCounterMapsReconcile);
    // The new hash is still canonical text, so stability fails on the difference alone. One
    // deviating run out of five is enough for either flag.
    runs[3].resultHash = L"fedcba9876543210";
    runs[4].qMapsReconcile = false;
    s = gQ4PerformanceSummary(runs);
    EXPECT_FALSE(s.qHashesStable);
    EXPECT_FALSE(s.qCounterMapsReconcile);
}

TEST(Q4Placements, ExactRecoveryAndTheLwh180Placement) {
    TqLayoutResult nest;
    nest.feasible = true;
    nest.placedCount = 2;
    nest.upperPlacedRects = {{0, 0, 0, 1400000, 1800000, 0, false}, {1, 720000, 720000, 1400000, 1800000, 180000, false}};
    nest.placedRects = nest.upperPlacedRects;
    EXPECT_TRUE(qQ4PerformanceExactRecovery(nest));
    TqLayoutResult moved = nest;
    // Only the combined list moves, by 1000 of 720000, while the upper list keeps the expected
    // position; the two lists have to agree exactly.
    moved.placedRects[1].xUm = 721000;
    EXPECT_FALSE(qQ4PerformanceExactRecovery(moved));
    moved = nest;
    // Mold 1 now stands in both the upper and the lower list, which is refused even though the
    // combined list is unchanged.
    moved.lowerPlacedRects = {moved.upperPlacedRects[1]};
    EXPECT_FALSE(qQ4PerformanceExactRecovery(moved));
    moved = nest;
    moved.placedRects.pop_back();  // mold 1 missing from the combined list
    EXPECT_FALSE(qQ4PerformanceExactRecovery(moved));

    const TqQ4PerformanceFixture frame = gQ4PerformanceSyntheticFixture();
    TqLayoutResult inside = nest;
    inside.upperPlacedRects[1].xUm = inside.upperPlacedRects[1].yUm = 0;
    EXPECT_TRUE(qQ4PerformanceSyntheticLwh180Placement(inside, frame));
    // The result alone does not decide: the same placement is refused under the other fixture, and
    // below under this fixture with its first constraint moved.
    EXPECT_FALSE(qQ4PerformanceSyntheticLwh180Placement(inside, gQ4PerformanceRecoveryFixture()));
    TqQ4PerformanceFixture repinned = frame;
    repinned.placementConstraints[0].xUm = 1000;
    EXPECT_FALSE(qQ4PerformanceSyntheticLwh180Placement(inside, repinned));
    inside.upperPlacedRects[1].angleMilliDeg = 0;
    EXPECT_FALSE(qQ4PerformanceSyntheticLwh180Placement(inside, frame));
}

// Real samples: what each fixture's table exists to show holds, and the profile's totals are
// the sums of its per-heading maps.
TEST(Q4Samples, FixtureSamplesHoldTheirPlacementsAndReconcile) {
    const TqQ4PerformanceFixture frame = gQ4PerformanceSyntheticFixture();
    const TqQ4PerformanceRun four = gRunQ4PerformanceSample(frame, gQ4PerformanceTableMolds(frame.molds, true), true, 2);
    EXPECT_TRUE(four.qSyntheticLwh180Placement);
    EXPECT_TRUE(four.qMapsReconcile);
    EXPECT_GT(four.totalProbes, 0);
    // at() throws when the heading has no entry, so a missing key fails the test as surely as a
    // zero count.
    EXPECT_GT(four.probesByHeading.at(180000), 0);
    EXPECT_FALSE(four.qSyntheticTwoHeadingProbeCoverage);
    EXPECT_FALSE(four.qExactRecovery);
    EXPECT_EQ(four.sample, 2);
    EXPECT_TRUE(qQ4PerformanceResultHashIsCanonical(four.resultHash));

    const TqQ4PerformanceFixture staircase = gQ4PerformanceRecoveryFixture();
    const TqQ4PerformanceRun nest =
        gRunQ4PerformanceSample(staircase, gQ4PerformanceTableMolds(staircase.molds, true), true, 1);
    EXPECT_TRUE(nest.qExactRecovery);
    EXPECT_TRUE(nest.qMapsReconcile);
    EXPECT_EQ(nest.resultCode, L"feasible");
    // The entry has to exist even though its count is zero.
    EXPECT_EQ(nest.budgetStopsByHeading.at(180000), 0);

    // The built-in sample, profiled: no shape probes, and totals that agree with the maps.
    const TqCliSampleLayout sample = gSampleLayout();
    TqLayoutOptions options = gQ4PerformanceOptions(true);
    const TqLayoutResult result = TqSolver::gSolveGreedyRoundPack(
        sample.molds, std::vector<int>(sample.quantities.begin(), sample.quantities.end()), sample.arm, options);
    // Ends the test here if no probe profile was taken, since the sums below say something only
    // about a profiled run.
    ASSERT_TRUE(result.profile.qShapeProbeProfile);
    // The sum is kept modulo 2^32, so the total is narrowed the same way before the two are
    // compared.
    EXPECT_EQ(gQ4PerformanceCounterSum(result.profile.geometryShapeProbesByOrientation),
              static_cast<std::uint32_t>(result.profile.geometryShapeProbes));
    EXPECT_EQ(gQ4PerformanceCounterSum(result.profile.geometryShapeBudgetStopsByOrientation),
              static_cast<std::uint32_t>(result.profile.geometryShapeBudgetStops));
}

}  // namespace
}  // namespace q4_runs_test
}  // namespace zarncli
