#pragma once
// The demand that a scheduler problem declares (products with their stock rules, and orders)
// and the records that the netting derivation makes of it: one schedulable job per demand
// owner that still has pieces to make, and the netting record with one line per order and one
// per product.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TzStockRule {
    std::int32_t safetyQty = 0;
    std::int32_t targetQty = 0;
    std::int32_t allowanceQty = 0;

    bool operator==(const TzStockRule&) const = default;
};

struct TzNettingProduct {
    std::wstring productId;
    std::wstring name;
    std::wstring moldId;
    std::optional<TzStockRule> stockRule;
    std::wstring heldSince;

    bool operator==(const TzNettingProduct&) const = default;
};

struct TzNettingOrder {
    std::wstring orderId;
    std::wstring number;
    std::wstring productId;
    std::int32_t orderedQty = 0;
    std::wstring dueDate;
    std::int32_t priority = 0;
    std::int32_t minQty = 0;  // the ordered quantity unless stated
    std::int32_t maxQty = 0;  // the ordered quantity unless stated
    bool closed = false;
    std::vector<std::wstring> allowedMachineIds;
    bool qAllowedMachineIds = false;

    bool operator==(const TzNettingOrder&) const = default;
};

// One job: jobId is the order id, or "stock:" and the product id for a stock job.
struct TzJob {
    std::wstring jobId;
    std::wstring productId;
    std::wstring moldId;
    std::int32_t targetToMakeGoodQty = 0;
    std::wstring dueDate;
    std::int32_t priority = 0;
    std::int32_t minToMakeGoodQty = 0;
    std::int32_t maxToMakeGoodQty = 0;
    std::vector<std::wstring> allowedMachineIds;
    bool qAllowedMachineIds = false;
    std::int32_t demandKind = 0;  // 0 order, 1 stock

    bool operator==(const TzJob&) const = default;
};

struct TzNettingOrderLine {
    std::wstring orderId;
    std::wstring productId;
    std::wstring moldId;
    std::int32_t orderedGoodQty = 0;
    std::int64_t deliveredGoodQty = 0;
    std::int32_t fromStockGoodQty = 0;
    std::int32_t targetToMakeGoodQty = 0;
    std::wstring jobId;

    bool operator==(const TzNettingOrderLine&) const = default;
};

struct TzNettingStockLine {
    std::wstring productId;
    std::wstring moldId;
    std::int32_t onHandGoodQty = 0;
    std::int32_t keptGoodQty = 0;
    std::int32_t toOrdersGoodQty = 0;
    std::int32_t leftGoodQty = 0;
    std::int32_t safetyGoodQty = 0;
    std::int32_t targetGoodQty = 0;
    std::int32_t allowanceGoodQty = 0;
    std::int32_t stockTargetToMakeGoodQty = 0;
    std::int64_t minToMakeGoodQty = 0;
    std::int64_t targetToMakeGoodQty = 0;
    std::int64_t maxToMakeGoodQty = 0;
    std::wstring stockJobId;
    std::wstring asOf;
    bool qCounted = false;

    bool operator==(const TzNettingStockLine&) const = default;
};

struct TzNettingRecord {
    bool qDerived = false;
    std::vector<TzNettingOrderLine> orders;
    std::vector<TzNettingStockLine> stock;

    bool operator==(const TzNettingRecord&) const = default;
};
