#include "scheduler/demand/yield_arithmetic.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

std::int32_t gCapped(std::int64_t value) { return static_cast<std::int32_t>(std::min(value, kInt32Max)); }

// An account quantity beyond 32 bits is a broken invariant of the quantity state, never
// wrapped silently.
std::int32_t gInt32(std::int64_t value) {
    if (value < std::numeric_limits<std::int32_t>::min() || value > kInt32Max) {
        throw std::out_of_range("job quantity is outside the 32-bit range");
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace

std::int64_t gStartsToReachGood(std::int64_t goodQty, std::int32_t goodPercentTenths) {
    if (goodPercentTenths == 0) return 0;
    return (goodQty * 1000 + goodPercentTenths - 1) / goodPercentTenths;
}

std::int32_t gStartsToReachGood(std::int32_t goodQty, std::int32_t goodPercentTenths) {
    if (goodQty < 1) return goodQty;
    return gCapped(gStartsToReachGood(static_cast<std::int64_t>(goodQty), goodPercentTenths));
}

std::int64_t gStartsWithinGood(std::int64_t goodQty, std::int32_t goodPercentTenths) {
    if (goodQty == 0 || goodPercentTenths == 0) return 0;
    return (goodQty * 1000 + 999) / goodPercentTenths;
}

std::int32_t gStartsWithinGood(std::int32_t goodQty, std::int32_t goodPercentTenths) {
    if (goodQty < 1) return goodQty;
    return gCapped(gStartsWithinGood(static_cast<std::int64_t>(goodQty), goodPercentTenths));
}

std::int64_t gExpectedGoodPieces(std::int64_t startsQty, std::int32_t goodPercentTenths) {
    return startsQty * goodPercentTenths / 1000;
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
    return yield * (kInt32Max + 1) / 1000 <= quantities.maxToMakeGoodQty;
}

TzJob gProductionJob(const TzJobAccount& account) {
    TzJob job;
    job.jobId = account.ownerId;
    job.productId = account.productId;
    job.moldId = account.moldId;
    job.demandKind = account.demandKind;
    job.targetToMakeGoodQty = gInt32(account.targetToMakeGoodQty);
    job.minToMakeGoodQty = gInt32(account.minToMakeGoodQty);
    job.maxToMakeGoodQty = gCapped(account.maxToMakeGoodQty);
    return job;
}
