/*
 * Turns good pieces into starts and back in whole-number arithmetic. The three 64-bit conversions
 * share one quotient helper and differ only in the scale, addend and divisor they pass, the addend
 * deciding the rounding. The 32-bit overloads go through the 64-bit ones and cap the result
 * without a signal, so a job too large for its yield is detected by the separate range test.
 * Nothing is kept between calls.
 */
#include "scheduler/demand/yield_arithmetic.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "foundation/int128.h"

namespace {

using zarncli::TqInt128;

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// (factor * scale + addend) / divisor, truncated toward zero. The conversions multiply by 1000
// or by the yield before they divide, so a numerator that leaves 64 bits is formed in 128. A
// quotient beyond 64 bits is a broken invariant of the callers (the stored-plan reader bounds
// every product's starts for them), never wrapped silently.
std::int64_t gScaledQuotient(std::int64_t factor, std::int64_t scale, std::int64_t addend, std::int64_t divisor) {
    std::int64_t product = 0;
    std::int64_t numerator = 0;
    if (!__builtin_mul_overflow(factor, scale, &product) && !__builtin_add_overflow(product, addend, &numerator)) {
        return numerator / divisor;
    }
    // Widening one factor before the multiplication makes the whole numerator 128-bit; widening
    // the finished product would come too late.
    const TqInt128 quotient = (TqInt128{factor} * scale + addend) / divisor;
    if (quotient < std::numeric_limits<std::int64_t>::min() || quotient > std::numeric_limits<std::int64_t>::max()) {
        throw std::out_of_range("a starts or good-pieces figure is outside the 64-bit range");
    }
    return static_cast<std::int64_t>(quotient);
}

std::int32_t gCapped(std::int64_t value) { return static_cast<std::int32_t>(std::min(value, kInt32Max)); }

// An account quantity beyond 32 bits is a broken invariant of the quantity state, never
// wrapped silently.
std::int32_t gYieldInt32(std::int64_t value) {
    if (value < std::numeric_limits<std::int32_t>::min() || value > kInt32Max) {
        throw std::out_of_range("job quantity is outside the 32-bit range");
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace

std::int64_t gStartsToReachGood(std::int64_t goodQty, std::int32_t goodPercentTenths) {
    if (goodPercentTenths == 0) return 0;
    // Adding divisor - 1 rounds up: 10 good at 950 gives 10949 / 950 = 11 starts, since 10 starts
    // yield only 9.
    return gScaledQuotient(goodQty, 1000, goodPercentTenths - 1, goodPercentTenths);
}

std::int32_t gStartsToReachGood(std::int32_t goodQty, std::int32_t goodPercentTenths) {
    if (goodQty < 1) return goodQty;
    // The cast selects the 64-bit overload; without it this function would call itself without
    // end.
    return gCapped(gStartsToReachGood(static_cast<std::int64_t>(goodQty), goodPercentTenths));
}

std::int64_t gStartsWithinGood(std::int64_t goodQty, std::int32_t goodPercentTenths) {
    // Without the zero case, 0 good at 500 would still allow 999 / 500 = 1 start.
    if (goodQty == 0 || goodPercentTenths == 0) return 0;
    // Good pieces truncate, so up to 999 thousandths more still count as `goodQty`: 10 good at 500
    // allows 10999 / 500 = 21 starts, where reaching 10 takes 20.
    return gScaledQuotient(goodQty, 1000, 999, goodPercentTenths);
}

std::int32_t gStartsWithinGood(std::int32_t goodQty, std::int32_t goodPercentTenths) {
    if (goodQty < 1) return goodQty;
    return gCapped(gStartsWithinGood(static_cast<std::int64_t>(goodQty), goodPercentTenths));
}

std::int64_t gExpectedGoodPieces(std::int64_t startsQty, std::int32_t goodPercentTenths) {
    return gScaledQuotient(startsQty, goodPercentTenths, 0, 1000);
}

TzJobQuantities gJobQuantities(const TzJob& job, const TqMold* mold) {
    TzJobQuantities quantities;
    if (mold != nullptr && mold->qYieldStated) quantities.goodPercentTenths = mold->yieldGoodTenths;
    quantities.minToMakeGoodQty = job.minToMakeGoodQty;
    quantities.targetToMakeGoodQty = job.targetToMakeGoodQty;
    quantities.maxToMakeGoodQty = job.maxToMakeGoodQty;
    quantities.qHasMinimum = job.minToMakeGoodQty > 0;
    return quantities;
}

bool qJobYieldOutOfRange(const TzJob& /*job*/, const TzJobQuantities& quantities) {
    const std::int64_t yield = quantities.goodPercentTenths;
    if (yield > 999) return false;
    const std::int64_t limit = yield * kInt32Max / 1000;
    if (limit < quantities.minToMakeGoodQty || limit < quantities.targetToMakeGoodQty) return true;
    if (quantities.maxToMakeGoodQty < 1) return false;
    // Tests whether one start more than 32 bits hold would still stay within the maximum. At 500 a
    // maximum of 1073741823 passes and 1073741824 is rejected.
    return yield * (kInt32Max + 1) / 1000 <= quantities.maxToMakeGoodQty;
}

TzJob gProductionJob(const TzJobAccount& account) {
    TzJob job;
    job.jobId = account.ownerId;
    job.productId = account.productId;
    job.moldId = account.moldId;
    job.demandKind = account.demandKind;
    job.targetToMakeGoodQty = gYieldInt32(account.targetToMakeGoodQty);
    job.minToMakeGoodQty = gYieldInt32(account.minToMakeGoodQty);
    // Unlike the target and minimum, which throw, a maximum above 32 bits becomes the largest
    // 32-bit value.
    job.maxToMakeGoodQty = gCapped(account.maxToMakeGoodQty);
    return job;
}
