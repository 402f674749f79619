/*
 * Checks the conversion between good pieces and starts at a yield given in tenths of a percent,
 * where 1000 means no loss. Two predicates in 128-bit integers serve as the exact reference, and
 * one helper holds the least and the most starts against them over dense ranges and near the
 * 64-bit limit. Fixed examples then pin rounding, saturation and zero or negative input. The last
 * two tests carry the same limits into jobs: which quantities are out of range at a mold's yield,
 * and how an account's wide quantities narrow to 32 bits.
 */
#include "scheduler/demand/yield_arithmetic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

namespace yield_arithmetic_test {
namespace {

using Int128 = __int128;

// Exact rational references: s starts give s * yield / 1000 expected good pieces.
bool qReaches(std::int64_t starts, std::int64_t good, std::int32_t yield) {
    // Widening one factor first makes the whole product 128-bit; 64-bit factors would overflow for
    // the large counts below. For 10 good at 900, 12 starts give 10800 >= 10000, while 11 give
    // only 9900.
    return Int128(starts) * yield >= Int128(good) * 1000;
}
// For 10 good at 900, 12 starts pass with 10800 < 11000 and 13 fail with 11700. The sum good + 1
// is still formed in 64 bits, so good must lie below the 64-bit maximum.
bool qWithin(std::int64_t starts, std::int64_t good, std::int32_t yield) {
    // The expected good pieces, truncated, stay within the count: s * y < (g + 1) * 1000.
    return Int128(starts) * yield < Int128(good + 1) * 1000;
}

// Proves each result by its neighbour: the count itself meets the predicate and the next one does
// not, which suffices because both predicates are monotone in starts. A failed ASSERT leaves only
// this helper, so the calling loop goes on.
void oCheckExact(std::int64_t good, std::int32_t yield) {
    const std::int64_t reach = gStartsToReachGood(good, yield);
    ASSERT_TRUE(qReaches(reach, good, yield)) << good << " at " << yield;
    ASSERT_TRUE(reach == 0 || !qReaches(reach - 1, good, yield)) << good << " at " << yield;
    const std::int64_t within = gStartsWithinGood(good, yield);
    // At 900 one start expects 0.9, truncated to 0, so the neighbour check further down would fail
    // for the required answer 0.
    if (good == 0) {
        // Nothing to make asks for no starts, even where a few would still give no good piece.
        ASSERT_EQ(within, 0);
        return;
    }
    ASSERT_TRUE(qWithin(within, good, yield)) << good << " at " << yield;
    ASSERT_FALSE(qWithin(within + 1, good, yield)) << good << " at " << yield;
    ASSERT_LE(gExpectedGoodPieces(within, yield), good);
    ASSERT_GE(gExpectedGoodPieces(reach, yield), good);
}

TEST(YieldArithmetic, StartsAreTheLeastAndTheMostByExactRationals) {
    for (std::int32_t yield = 1; yield <= 1000; ++yield) {
        for (std::int64_t good = 0; good <= 10000; ++good) oCheckExact(good, yield);
        // Spans 100 counts on either side of 2147483647, so a 32-bit intermediate would show up
        // here.
        for (std::int64_t good = 2147483547; good <= 2147483747; ++good) oCheckExact(good, yield);
    }
}

// Products with 1000 or the yield that leave 64 bits are exact; quotients that do are refused.
TEST(YieldArithmetic, ProductsBeyondSixtyFourBitsStayExact) {
    const std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    for (const std::int32_t yield : {1, 999, 1000}) {
        for (const std::int64_t good : {kMax / 1000 - 1, kMax / 1000, kMax / 1000 + 1, std::int64_t{18014398509481982}}) {
            // The left side is the most starts before narrowing. At yield 1 only the first count,
            // kMax / 1000 - 1, passes; with kMax / 1000 the added 999 already exceeds kMax.
            if ((Int128(good) * 1000 + 999) / yield <= kMax) oCheckExact(good, yield);
        }
        EXPECT_EQ(gExpectedGoodPieces(kMax, yield), static_cast<std::int64_t>(Int128(kMax) * yield / 1000));
    }
    EXPECT_EQ(gExpectedGoodPieces(18014398509481982LL, 1000), 18014398509481982LL);
    // The quotient would be 9223372036854776000, just above the 64-bit maximum, so the call must
    // throw rather than wrap.
    EXPECT_THROW(gStartsToReachGood(kMax / 1000 + 1, 1), std::out_of_range);
    EXPECT_THROW(gStartsWithinGood(kMax, 999), std::out_of_range);
}

TEST(YieldArithmetic, StatedExamples) {
    EXPECT_EQ(gStartsToReachGood(std::int64_t{7}, 1000), 7);
    EXPECT_EQ(gStartsWithinGood(std::int64_t{7}, 1000), 7);
    EXPECT_EQ(gExpectedGoodPieces(7, 1000), 7);
    EXPECT_EQ(gStartsToReachGood(std::int64_t{10}, 900), 12);
    EXPECT_EQ(gExpectedGoodPieces(12, 900), 10);
    EXPECT_EQ(gStartsWithinGood(std::int64_t{10}, 900), 12);
    EXPECT_EQ(gExpectedGoodPieces(13, 900), 11);
    // Zero and negative counts come back unchanged instead of being scaled.
    EXPECT_EQ(gStartsToReachGood(std::int32_t{0}, 900), 0);
    EXPECT_EQ(gStartsToReachGood(std::int32_t{-3}, 900), -3);
    EXPECT_EQ(gStartsToReachGood(std::int64_t{0}, 900), 0);
    EXPECT_EQ(gStartsWithinGood(std::int32_t{-3}, 900), -3);
    const std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // With 32-bit arguments the result saturates where the 64-bit calls throw: 2147483647 at 999
    // needs about 2149633281 starts and is held at the maximum.
    EXPECT_EQ(gStartsToReachGood(kMax, 999), kMax);
    EXPECT_EQ(gStartsWithinGood(std::int32_t{2000000000}, 500), kMax);
    // A yield of 0 gives zero starts, not a division by zero or an exception.
    EXPECT_EQ(gStartsToReachGood(std::int64_t{5}, 0), 0);
}

TEST(YieldArithmetic, JobOutOfRangeAtItsYield) {
    TqMold mold;
    mold.qYieldStated = true;
    mold.yieldGoodTenths = 500;
    struct Case {
        std::int32_t min, target, max;
        bool qOut;
    };
    // At 500 the starts double. 1073741824 needs 2147483648, one too many for 32 bits, while at
    // most 1073741823 good allows exactly 2147483647. One quantity beyond the limit is enough, and
    // a maximum of 0 or -1 is not out of range.
    const std::vector<Case> cases{{0, 10, 1073741824, true},         {0, 10, 1073741823, false},
                                  {0, 1073741824, 1073741824, true}, {1073741824, 1, 1, true},
                                  {0, 1073741823, 0, false},         {0, 5, -1, false}};
    for (const Case& c : cases) {
        TzJob job;
        job.minToMakeGoodQty = c.min;
        job.targetToMakeGoodQty = c.target;
        job.maxToMakeGoodQty = c.max;
        const TzJobQuantities quantities = gJobQuantities(job, &mold);
        EXPECT_EQ(quantities.goodPercentTenths, 500);
        EXPECT_EQ(quantities.qHasMinimum, c.min > 0);
        EXPECT_EQ(qJobYieldOutOfRange(job, quantities), c.qOut) << c.min << " " << c.target << " " << c.max;
    }
    TzJob huge;
    huge.targetToMakeGoodQty = huge.maxToMakeGoodQty = std::numeric_limits<std::int32_t>::max();
    // yieldGoodTenths still holds 500 here; the cleared flag alone makes the yield count as 1000,
    // so even the largest 32-bit quantities fit.
    mold.qYieldStated = false;
    EXPECT_EQ(gJobQuantities(huge, &mold).goodPercentTenths, 1000);
    EXPECT_FALSE(qJobYieldOutOfRange(huge, gJobQuantities(huge, &mold)));
    EXPECT_FALSE(qJobYieldOutOfRange(huge, gJobQuantities(huge, nullptr)));
}

TEST(YieldArithmetic, ProductionJobFromAnAccount) {
    TzJobAccount account;
    account.ownerId = L"stock:P";
    account.productId = L"P";
    account.moldId = L"M";
    account.demandKind = 1;
    account.minToMakeGoodQty = 3;
    account.targetToMakeGoodQty = 5;
    // Too large for the job's 32-bit field; a maximum is clamped on conversion, whereas the
    // oversized target further down is refused with an exception.
    account.maxToMakeGoodQty = 5000000000;
    const TzJob job = gProductionJob(account);
    EXPECT_EQ(job.jobId, L"stock:P");
    EXPECT_EQ(job.productId, L"P");
    EXPECT_EQ(job.moldId, L"M");
    EXPECT_EQ(job.demandKind, 1);
    EXPECT_EQ(job.minToMakeGoodQty, 3);
    EXPECT_EQ(job.targetToMakeGoodQty, 5);
    EXPECT_EQ(job.maxToMakeGoodQty, std::numeric_limits<std::int32_t>::max());
    EXPECT_TRUE(job.dueDate.empty());
    EXPECT_FALSE(job.qAllowedMachineIds);
    account.maxToMakeGoodQty = -4;
    EXPECT_EQ(gProductionJob(account).maxToMakeGoodQty, -4);
    account.targetToMakeGoodQty = 3000000000;
    EXPECT_THROW(gProductionJob(account), std::out_of_range);
}

}  // namespace
}  // namespace yield_arithmetic_test
