#pragma once
// The records of a product's quantity state: the starts that planned loads give the product,
// what each demand owner (an order, or the product's own stock rule) asks for, and the account
// of each owner after stock and planned pieces have been shared out. The state of a schedule
// is an ordered map from product id to a shared, read-only entry: a change makes a new entry,
// so earlier holders of the map keep what they had.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scheduler/demand/planned_start_list.h"

// Kinds 0 stock safety, 1 order minimum and 2 stock required rest are required; 3 order wanted
// rest and 4 stock wanted rest may be deferred.
struct TzObligation {
    std::uint64_t accountIndex = 0;
    std::int32_t kind = 0;
    std::wstring dueDate;
    std::int32_t priority = 0;
    std::int64_t goodQty = 0;
    std::int64_t remainingGoodQty = 0;
    std::int64_t fromStockGoodQty = 0;
    std::int64_t plannedGoodQty = 0;
    std::int64_t lateRequiredGoodQty = 0;
    std::int64_t lateRequiredPieceDays = 0;

    bool operator==(const TzObligation&) const = default;
};

// The account of one demand owner: ownerId is the order id, or "stock:" and the product id.
struct TzJobAccount {
    std::uint64_t orderIndex = 0;
    std::wstring ownerId;
    std::wstring productId;
    std::wstring moldId;
    std::int32_t demandKind = 0;  // 0 order, 1 stock
    std::int64_t deliveredGoodQty = 0;
    std::int64_t fromStockGoodQty = 0;
    std::int64_t plannedGoodQty = 0;
    std::int64_t plannedRequiredGoodQty = 0;
    std::int64_t plannedWantedGoodQty = 0;
    std::int64_t lateWantedGoodQty = 0;
    std::int64_t minToMakeGoodQty = 0;
    std::int64_t targetToMakeGoodQty = 0;
    std::int64_t maxToMakeGoodQty = 0;
    std::int64_t surplusGoodQty = 0;
    std::int64_t minGoodQty = 0;
    std::int64_t targetGoodQty = 0;
    std::int64_t maxGoodQty = 0;
    std::wstring state;
    bool qNotPlaceable = false;
    std::int64_t notPlacedGoodQty = 0;
    std::int64_t unmetRequiredGoodQty = 0;
    std::int64_t lateRequiredGoodQty = 0;
    std::int64_t lateRequiredPieceDays = 0;
    std::int64_t wantedShortGoodQty = 0;
    std::int64_t remainingStartsQty = 0;

    bool operator==(const TzJobAccount&) const = default;
};

struct TzProductQuantity {
    std::wstring productId;
    std::wstring moldId;
    std::int32_t goodPercentTenths = 1000;
    std::int64_t stockGoodQty = 0;
    std::int64_t stockOnHandGoodQty = 0;
    std::wstring countThroughDay;
    std::wstring asOfDay;
    bool qCounted = false;
    std::int64_t plannedStartsQty = 0;
    std::int64_t plannedGoodQty = 0;
    std::int64_t minToMakeGoodQty = 0;
    std::int64_t targetToMakeGoodQty = 0;
    std::int64_t maxToMakeGoodQty = 0;
    std::int64_t maxStartsQty = 0;
    std::int64_t allowedStartsQty = 0;
    std::int64_t surplusGoodQty = 0;
    TzPlannedStartList starts;
    std::vector<TzJobAccount> accounts;
    std::vector<TzObligation> obligations;

    bool operator==(const TzProductQuantity&) const = default;
};

// Product id to its entry. An entry is never null and never changed once in a map.
using TzProductQuantityMap = std::map<std::wstring, std::shared_ptr<const TzProductQuantity>>;
