#pragma once
// Conversions between starts and good pieces at a mold's yield (whole tenths of a percent,
// 1000 being every start good), the job made for a demand owner, and the test that rejects a
// job whose quantities cannot be held in 32-bit starts at its yield. Divisions truncate toward
// zero; a yield of 0 gives 0.
#include <cstdint>

#include "factory/mold.h"
#include "scheduler/demand/quantity_records.h"
#include "scheduler/problem/demand_records.h"

// A job's quantities at one yield.
struct TzJobQuantities {
    std::int32_t goodPercentTenths = 1000;
    std::int32_t minToMakeGoodQty = 0;
    std::int32_t targetToMakeGoodQty = 0;
    std::int32_t maxToMakeGoodQty = 0;
    bool qHasMinimum = false;

    bool operator==(const TzJobQuantities&) const = default;
};

// A count that cannot fall below nothing: negative values read as 0.
inline std::int64_t gPositive(std::int64_t value) { return value < 0 ? 0 : value; }

// The least starts whose expected good pieces reach `goodQty`.
std::int64_t gStartsToReachGood(std::int64_t goodQty, std::int32_t goodPercentTenths);
// The same capped at the largest 32-bit value; a count below 1 is returned unchanged.
std::int32_t gStartsToReachGood(std::int32_t goodQty, std::int32_t goodPercentTenths);
// The most starts whose expected good pieces stay within `goodQty`.
std::int64_t gStartsWithinGood(std::int64_t goodQty, std::int32_t goodPercentTenths);
// The same capped at the largest 32-bit value; a count below 1 is returned unchanged.
std::int32_t gStartsWithinGood(std::int32_t goodQty, std::int32_t goodPercentTenths);
std::int64_t gExpectedGoodPieces(std::int64_t startsQty, std::int32_t goodPercentTenths);

// The job's quantities at its mold's declared yield; 1000 without a mold or a declared yield.
TzJobQuantities gJobQuantities(const TzJob& job, const TqMold* mold);
// True when the job's minimum or target lies beyond the good pieces of the most 32-bit starts,
// or its maximum would need more starts than 32 bits hold.
bool qJobYieldOutOfRange(const TzJob& job, const TzJobQuantities& quantities);

// A job over the account's quantities still to make; the caller sets the order's due date,
// priority and machines.
TzJob gProductionJob(const TzJobAccount& account);
