/*
 * Checks the declared demand, then reads the netting off a quantity state built once for the
 * problem. qFindFault runs first and the rest relies on it: products are unique, and each order's
 * product is declared, before gNettingDerivation looks them up in the quantities. Two loops then
 * write one record line per order and per product, and add a job wherever the owner's account
 * still has at least one piece to make.
 */
#include "scheduler/demand/netting_derivation.h"

#include <algorithm>
#include <limits>
#include <set>
#include <stdexcept>

#include "scheduler/demand/quantity_state.h"
#include "scheduler/demand/yield_arithmetic.h"
#include "scheduler/plans/log_facts.h"
#include "scheduler/problem/problem.h"

namespace {

std::wstring gUnknownProductMessage(const std::wstring& productId) {
    return L"Product " + productId + L" is not defined.";
}

// The first fault of the declared demand, in the fixed order of the checks; false when none.
// The checks of the orders and log lines look the ids up in the sets of every declared id,
// which the checks of repeated ids fill first.
bool qFindFault(const TzProblem& problem, std::vector<TzDiagnostic>& diagnostics) {
    std::set<std::wstring> orderIds;
    for (const TzNettingOrder& order : problem.orders) {
        if (!orderIds.insert(order.orderId).second) {
            oAddDiagnostic(diagnostics, L"NETTING_ID_INVALID",
                           L"netting order " + order.orderId + L" repeats an id the problem already uses.",
                           order.orderId);
            return true;
        }
    }
    std::set<std::wstring> productIds;
    for (const TzNettingProduct& product : problem.products) {
        if (!productIds.insert(product.productId).second) {
            oAddDiagnostic(diagnostics, L"NETTING_ID_INVALID", L"Product " + product.productId + L" repeats an id.",
                           product.productId);
            return true;
        }
        // Tested in the same pass as repeated ids, so an unknown mold on the first product is
        // reported before a repeat of its id by the second.
        if (problem.factory.moldManager.gMoldByMoldId(product.moldId) == nullptr) {
            oAddDiagnostic(diagnostics, L"NETTING_MOLD_UNKNOWN",
                           L"Product " + product.productId + L" names mold " + product.moldId +
                               L", which the problem does not have.",
                           product.productId);
            return true;
        }
    }
    for (const TzNettingOrder& order : problem.orders) {
        if (!productIds.contains(order.productId)) {
            oAddDiagnostic(diagnostics, L"NETTING_PRODUCT_UNKNOWN", gUnknownProductMessage(order.productId),
                           order.productId);
            return true;
        }
    }
    // Only lines in force are tested; a line that gProductionLogInForce leaves out may name an
    // unknown product without ending the derivation.
    for (const TzProductionLogLine& line : gProductionLogInForce(problem.productionLog)) {
        // A cycles line carries a list of products, count and delivery lines one each; other kinds
        // are not tested here.
        if (line.kind == L"cycles") {
            for (const TzReportedProduct& product : line.products) {
                if (!productIds.contains(product.productId)) {
                    oAddDiagnostic(diagnostics, L"NETTING_PRODUCT_UNKNOWN", gUnknownProductMessage(product.productId),
                                   product.productId);
                    return true;
                }
            }
        } else if (line.kind == L"count" || line.kind == L"delivery") {
            if (!productIds.contains(line.productId)) {
                oAddDiagnostic(diagnostics, L"NETTING_PRODUCT_UNKNOWN", gUnknownProductMessage(line.productId),
                               line.productId);
                return true;
            }
            // An empty order id is accepted, but one that is given must be among the orders, so an
            // order with deliveries in force has to stay in the list.
            if (!line.orderId.empty() && !orderIds.contains(line.orderId)) {
                oAddDiagnostic(diagnostics, L"DELIVERY_ORDER_UNKNOWN",
                               L"A delivery names an order that is missing. Close the order instead of removing it.",
                               line.orderId);
                return true;
            }
        }
    }
    for (const TzNettingOrder& order : problem.orders) {
        const wchar_t* rule = nullptr;
        // Together the two tests hold 0 <= minQty <= orderedQty <= maxQty, so a negative
        // orderedQty fails here too. With minQty 80, orderedQty 100 and maxQty 90 the first test
        // passes and the second sets the rule.
        if (order.minQty < 0 || order.minQty > order.orderedQty) {
            rule = L"minQty must be between zero and orderedQty.";
        } else if (order.maxQty < order.orderedQty) {
            rule = L"maxQty must be at least orderedQty.";
        }
        if (rule != nullptr) {
            oAddDiagnostic(diagnostics, L"NETTING_QTY_INVALID", L"netting order " + order.number + L"'s " + rule,
                           order.orderId);
            return true;
        }
    }
    return false;
}

// Throws when the owner is absent, so callers pass the id of a declared order or, only for a
// product with a stock rule, its "stock:" id.
const TzJobAccount& gAccountOf(const TzProductQuantity& quantity, const std::wstring& ownerId) {
    for (const TzJobAccount& account : quantity.accounts) {
        if (account.ownerId == ownerId) return account;
    }
    throw std::logic_error("a demand owner has no account in its product's quantity state");
}

// Throws instead of narrowing a value that does not fit, such as 2147483648.
std::int32_t gInt32(std::int64_t value) {
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        throw std::out_of_range("netting quantity is outside the 32-bit range");
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace

TzNettingDerivation gNettingDerivation(const TzProblem& problem) {
    TzNettingDerivation derivation;
    if (qFindFault(problem, derivation.diagnostics)) return derivation;

    const TzProductQuantityMap quantities = gQuantityState(problem, {}, {});

    for (const TzNettingOrder& order : problem.orders) {
        const TzProductQuantity& quantity = *quantities.at(order.productId);
        const TzJobAccount& account = gAccountOf(quantity, order.orderId);
        TzNettingOrderLine line;
        line.orderId = order.orderId;
        line.productId = order.productId;
        line.moldId = quantity.moldId;
        line.orderedGoodQty = order.orderedQty;
        line.deliveredGoodQty = account.deliveredGoodQty;
        line.fromStockGoodQty = gInt32(account.fromStockGoodQty);
        line.targetToMakeGoodQty = gInt32(account.targetToMakeGoodQty);
        // An order with nothing left to make keeps its line but gets no job and no jobId.
        if (account.targetToMakeGoodQty >= 1) {
            // gProductionJob is given only the account, so the order's due date, priority and
            // machine list are set afterwards.
            TzJob job = gProductionJob(account);
            job.dueDate = order.dueDate;
            job.priority = order.priority;
            job.allowedMachineIds = order.allowedMachineIds;
            job.qAllowedMachineIds = order.qAllowedMachineIds;
            derivation.jobs.push_back(std::move(job));
            line.jobId = order.orderId;
        }
        derivation.netting.orders.push_back(std::move(line));
    }

    for (const TzNettingProduct& product : problem.products) {
        const TzProductQuantity& quantity = *quantities.at(product.productId);
        TzNettingStockLine line;
        line.productId = product.productId;
        line.moldId = product.moldId;
        line.onHandGoodQty = gInt32(quantity.stockGoodQty);
        // Summed in 64 bits and narrowed afterwards. With 500 on hand and orders taking 120 and
        // 80, toOrdersGoodQty is 200 and leftGoodQty 300; the stock owner's own share is not
        // counted.
        std::int64_t toOrders = 0;
        for (const TzJobAccount& account : quantity.accounts) {
            if (account.demandKind == 0) toOrders += account.fromStockGoodQty;
        }
        line.toOrdersGoodQty = gInt32(toOrders);
        line.leftGoodQty = gInt32(std::int64_t{line.onHandGoodQty} - toOrders);
        line.minToMakeGoodQty = quantity.minToMakeGoodQty;
        line.targetToMakeGoodQty = quantity.targetToMakeGoodQty;
        line.maxToMakeGoodQty = quantity.maxToMakeGoodQty;
        line.asOf = quantity.asOfDay;
        line.qCounted = quantity.qCounted;
        if (product.stockRule) {
            line.safetyGoodQty = product.stockRule->safetyQty;
            line.targetGoodQty = product.stockRule->targetQty;
            line.allowanceGoodQty = product.stockRule->allowanceQty;
            const TzJobAccount& stock = gAccountOf(quantity, L"stock:" + product.productId);
            line.stockTargetToMakeGoodQty = gInt32(stock.targetToMakeGoodQty);
            if (line.stockTargetToMakeGoodQty >= 1) {
                // With a safety level of 50, 30 on hand gives the first date and 50 on hand the
                // last, as the comparison is strict. Priority and machines stay as gProductionJob
                // set them.
                TzJob job = gProductionJob(stock);
                // Stock below its safety level is wanted at once; otherwise by the plan's end.
                job.dueDate = line.safetyGoodQty > line.onHandGoodQty ? problem.firstDate : problem.lastDate;
                derivation.jobs.push_back(std::move(job));
                line.stockJobId = L"stock:" + product.productId;
            }
        }
        // Measured against the stock on hand, not against what the orders leave: a safety level of
        // 50 keeps 30 of 30 and 50 of 80.
        line.keptGoodQty = std::min(line.safetyGoodQty, line.onHandGoodQty);
        derivation.netting.stock.push_back(std::move(line));
    }
    // Reached only without a fault, so the flag is set once every order and product has its line.
    derivation.netting.qDerived = true;
    return derivation;
}
