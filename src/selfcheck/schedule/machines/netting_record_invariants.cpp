/*
 * Builds a problem text with a known count and an optional delivery, reads it, and checks that the
 * netting record adds up. The order lines are walked first and fill a sum per product, which the
 * stock lines are then compared with, so the two loops cannot change places. The checks compare
 * the record's figures with each other and not with fixed numbers, so they suit any quantities a
 * caller chooses.
 */
#include "selfcheck/schedule/machines/netting_record_invariants.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

#include "foundation/json_scanners.h"
#include "scheduler/problem/problem_reader.h"
#include "selfcheck/schedule/machines/machine_checkpoint_builders.h"

namespace zarncli {
namespace {

// Both leads stop right after "goodQty": so that the number and a closing brace complete the line;
// the delivery lead opens with a comma because it follows the count line.
constexpr std::string_view kCountLineLead =
    R"({"kind":"count","lineId":"count","enteredAt":{"date":"2026-06-21","minuteOfDay":0},)"
    R"("throughDay":"2026-06-21","productId":"P-1","goodQty":)";
constexpr std::string_view kDeliveryLineLead =
    R"(,{"kind":"delivery","lineId":"delivery","enteredAt":{"date":"2026-06-21","minuteOfDay":0},)"
    R"("date":"2026-06-21","productId":"P-1","orderId":"SO-2","goodQty":)";
// The closing brace and bracket make the search match the last entry of a list. The offset of 13
// covers the 8 characters of "moldId" in quotes, the colon and the 4 of "M1" in quotes, so the
// rule lands inside the product's object.
constexpr std::string_view kProductClose = R"("moldId":"M1"}])";
constexpr std::size_t kProductCloseRuleOffset = 13;  // right after "moldId":"M1"
constexpr std::string_view kStockRuleLead = R"(,"stockRule":)";

std::string gNettingInvariantProblemText(std::string_view orderMemberTail, std::int32_t countedQty,
                                         std::string_view stockRuleText, std::int32_t deliveredQty) {
    const std::string base = gMachinesOneAllowedProblem("", "TQ-2", true);
    // The base's own log goes first, since a second one is put in below and the root must not
    // state it twice.
    std::string text = gJsonWithoutRootMembers(
        gProblemWithNettingSection(base, gObjectFromMemberTail(orderMemberTail), false), {"log"});
    std::string lines = std::string(kCountLineLead) + std::to_string(countedQty) + "}";
    if (deliveredQty != 0) lines += std::string(kDeliveryLineLead) + std::to_string(deliveredQty) + "}";
    // Position 1 is just inside the root's opening brace; the trailing comma joins the log to the
    // members that follow.
    text.insert(1, R"("log":[)" + lines + "],");
    if (!stockRuleText.empty()) {
        const std::size_t product = text.find(kProductClose);
        if (product == std::string::npos) throw std::runtime_error("the netting problem states no product of mold M1");
        text.insert(product + kProductCloseRuleOffset, std::string(kStockRuleLead) + std::string(stockRuleText));
    }
    return text;
}

}  // namespace

void oCheckNettingRecordInvariants(std::string_view orderMemberTail, std::wstring_view label, TqCliErrorList& errors,
                                   std::int32_t countedQty, std::string_view stockRuleText, std::int32_t deliveredQty) {
    const TzProblem problem = gSchedulerProblemFromJsonText(
        gNettingInvariantProblemText(orderMemberTail, countedQty, stockRuleText, deliveredQty));
    const std::wstring run(label);
    // An absent record could leave both loops with nothing to walk, and they would then pass
    // without checking anything.
    oExpectBool(run + L": the record is present", problem.netting.qDerived, true, errors);
    std::map<std::wstring, std::int64_t> toOrders;
    for (const TzNettingOrderLine& order : problem.netting.orders) {
        const std::wstring orderLabel = run + L" order " + order.orderId;
        // Deliveries beyond the order are capped: with 4 ordered and 6 delivered, 4 + 0 + 0
        // balances, while the raw 6 would not.
        const std::int64_t delivered = std::min<std::int64_t>(order.deliveredGoodQty, order.orderedGoodQty);
        oExpectInt(orderLabel + L": ordered = delivered + from stock + job",
                   delivered + order.fromStockGoodQty + order.targetToMakeGoodQty, order.orderedGoodQty, errors);
        // The balance alone would accept 6 from stock and a job of -2 for an order of 4.
        oExpectBool(orderLabel + L": no quantity is negative",
                    order.deliveredGoodQty >= 0 && order.fromStockGoodQty >= 0 && order.targetToMakeGoodQty >= 0, true,
                    errors);
        toOrders[order.productId] += order.fromStockGoodQty;
    }
    for (const TzNettingStockLine& stock : problem.netting.stock) {
        const std::wstring stockLabel = run + L" mold " + stock.moldId;
        oExpectInt(stockLabel + L": usable = to orders + left", std::int64_t{stock.toOrdersGoodQty} + stock.leftGoodQty,
                   stock.onHandGoodQty, errors);
        // A product that no order names has no entry, and its stock line must then give 0 to
        // orders. The sum is kept per product while the lines are per mold, so this relies on one
        // stock line for a product.
        const auto sum = toOrders.find(stock.productId);
        oExpectInt(stockLabel + L": to orders is the orders' own sum", sum == toOrders.end() ? 0 : sum->second,
                   stock.toOrdersGoodQty, errors);
        oExpectBool(stockLabel + L": a floor keeps no more than is left", stock.keptGoodQty <= stock.leftGoodQty, true,
                    errors);
        oExpectBool(stockLabel + L": no quantity is negative",
                    stock.keptGoodQty >= 0 && stock.leftGoodQty >= 0 && stock.stockTargetToMakeGoodQty >= 0, true,
                    errors);
    }
}

}  // namespace zarncli
