#pragma once
// Small demand problems for the demand-model tests: a plan week, molds with one copy each,
// products, orders, log lines and planned loads written in one line each, and the quantity
// state of a problem under a set of loads.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scheduler/demand/quantity_state.h"
#include "scheduler/problem/problem.h"

// A plan from 2024-03-04 to 2024-03-10 with no molds or products yet.
inline TzProblem gDemandProblem() {
    TzProblem problem;
    problem.firstDate = L"2024-03-04";
    problem.lastDate = L"2024-03-10";
    return problem;
}

inline void oAddDemandMold(TzProblem& problem, const std::wstring& moldId, std::int32_t partsPerCycle = 1,
                           std::int32_t yieldTenths = 1000) {
    TqMold mold;
    mold.name = moldId;
    mold.instanceId = moldId + L"-a";
    mold.partsPerCycle = partsPerCycle;
    mold.qYieldStated = yieldTenths != 1000;
    mold.yieldGoodTenths = yieldTenths;
    problem.factory.moldManager.oAdd(mold);
}

// Held since 2024-03-01.
inline void oAddDemandProduct(TzProblem& problem, const std::wstring& productId, const std::wstring& moldId,
                              std::optional<TzStockRule> stockRule = std::nullopt) {
    problem.products.push_back({productId, productId, moldId, stockRule, L"2024-03-01"});
}

inline TzNettingOrder& oAddDemandOrder(TzProblem& problem, const std::wstring& orderId, const std::wstring& productId,
                                       std::int32_t qty, std::int32_t minQty, const std::wstring& dueDate) {
    TzNettingOrder order;
    order.orderId = orderId;
    order.number = orderId;
    order.productId = productId;
    order.orderedQty = order.maxQty = qty;
    order.minQty = minQty;
    order.dueDate = dueDate;
    problem.orders.push_back(order);
    return problem.orders.back();
}

// A count, delivery or cycles line of one product; a count is through `date`.
inline TzProductionLogLine gDemandLogLine(const std::wstring& lineId, const std::wstring& kind,
                                          const std::wstring& date, const std::wstring& productId, std::int32_t goodQty,
                                          const std::wstring& orderId = L"") {
    TzProductionLogLine line;
    line.lineId = lineId;
    line.kind = kind;
    line.date = date;
    if (kind == L"count") line.throughDay = date;
    line.orderId = orderId;
    if (kind == L"cycles") {
        line.products = {{productId, goodQty, std::nullopt}};
    } else {
        line.productId = productId;
        line.goodQty = goodQty;
    }
    return line;
}

// A dispatch line of machine K1 on 2024-03-04 that records the given owners.
inline TzProductionLogLine gDemandDispatchLine(const std::wstring& lineId, const std::vector<TzDispatchOwner>& owners) {
    TzProductionLogLine line;
    line.lineId = lineId;
    line.kind = L"dispatch";
    line.date = L"2024-03-04";
    line.machineId = L"K1";
    line.owners = owners;
    return line;
}

// One arm load (one copy of each product's mold) on arm A1, with the starts of each product.
inline TzArmLoad gDemandLoad(const std::vector<TzProductStarts>& productStarts) {
    TzArmLoad load;
    load.armId = L"A1";
    for (const TzProductStarts& starts : productStarts) load.moldQtys.push_back({starts.moldId, 1, {}, false});
    load.products = productStarts;
    return load;
}

// One load on A1 per entry of `cycles`, in cycles 1, 2, ...
inline TzMachineDay gDemandMachineDay(const std::wstring& date, const std::wstring& machineId,
                                      const std::vector<std::vector<TzProductStarts>>& cycles) {
    TzMachineDay day;
    day.date = date;
    day.machineId = machineId;
    for (std::size_t i = 0; i < cycles.size(); ++i)
        day.cycleSlots.push_back({static_cast<std::int32_t>(i + 1), {gDemandLoad(cycles[i])}});
    return day;
}

// An entry of a map with one changed copy, for states the quantity state alone does not reach.
template <typename TzChange>
void oChangeEntry(TzProductQuantityMap& quantities, const std::wstring& productId, TzChange&& change) {
    auto copy = std::make_shared<TzProductQuantity>(*quantities.at(productId));
    change(*copy);
    quantities[productId] = std::move(copy);
}
