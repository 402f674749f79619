// The netting derivation: its checks in order with their messages, the first failure ending
// it, and the jobs and lines it makes from orders, deliveries, counts and stock rules.
#include "scheduler/demand/netting_derivation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "scheduler/problem/problem.h"

namespace netting_derivation_test {
namespace {

// Starts from one valid problem and checks what the derivation makes of it: a single diagnostic
// when something is wrong, otherwise jobs to make and netting lines. The fault cases each damage a
// fresh copy, while the second test edits the log of one problem step by step and derives again
// after each edit. The base has a plan from 2024-03-04 to 2024-03-08, an order of exactly 6 pieces
// of P1, and a stock rule on P2 alone, so order jobs and stock jobs can be told apart by product.
TzProblem gProblem() {
    TzProblem problem;
    problem.firstDate = L"2024-03-04";
    problem.lastDate = L"2024-03-08";
    TqMold mold;
    mold.name = L"M1";
    mold.instanceId = L"M1-a";
    problem.factory.moldManager.oAdd(mold);
    problem.products.push_back({L"P1", L"Tank", L"M1", std::nullopt, L"2024-03-01"});
    problem.products.push_back({L"P2", L"Lid", L"M1", TzStockRule{10, 20, 5}, L"2024-03-01"});
    TzNettingOrder order;
    order.orderId = L"O1";
    order.number = L"SO-1";
    order.productId = L"P1";
    order.orderedQty = order.minQty = order.maxQty = 6;
    order.dueDate = L"2024-03-05";
    order.priority = 2;
    order.allowedMachineIds = {L"R1"};
    order.qAllowedMachineIds = true;
    problem.orders.push_back(order);
    return problem;
}

// Lines are dated before the plan begins. The id depends only on the kind, so two lines of one
// kind in the same log need one of them renamed.
TzProductionLogLine gLine(const wchar_t* kind, const wchar_t* productId, std::int32_t goodQty) {
    TzProductionLogLine line;
    line.lineId = std::wstring(L"L-") + kind;
    line.kind = kind;
    line.productId = productId;
    line.goodQty = goodQty;
    line.date = L"2024-03-02";
    line.throughDay = L"2024-03-02";
    return line;
}

// A change to the valid base problem and the one diagnostic it has to produce. The ref carries the
// id of the order or product at fault, while the quantity messages name the order by its number.
struct TqFaultCase {
    std::function<void(TzProblem&)> change;
    const wchar_t* code;
    const wchar_t* message;
    const wchar_t* ref;
};

TEST(NettingDerivation, ChecksRunInOrderAndTheFirstFailureEndsIt) {
    const std::vector<TqFaultCase> cases{
        {[](TzProblem& p) {
             // Two faults at once, a repeated order and a product with an unknown mold. Only the
             // order is reported, so order ids are checked before the molds of products.
             p.orders.push_back(p.orders[0]);
             p.products[1].moldId = L"M9";
         },
         L"NETTING_ID_INVALID", L"netting order O1 repeats an id the problem already uses.", L"O1"},
        {[](TzProblem& p) {
             // The copy repeats both the id and the unknown mold. The mold is reported because the
             // first P1 fails on it before the check gets to its copy.
             p.products[0].moldId = L"M9";
             p.products.push_back(p.products[0]);
         },
         L"NETTING_MOLD_UNKNOWN", L"Product P1 names mold M9, which the problem does not have.", L"P1"},
        {[](TzProblem& p) { p.products.push_back(p.products[1]); }, L"NETTING_ID_INVALID", L"Product P2 repeats an id.",
         L"P2"},
        {[](TzProblem& p) { p.orders[0].productId = L"P7"; }, L"NETTING_PRODUCT_UNKNOWN", L"Product P7 is not defined.",
         L"P7"},
        {[](TzProblem& p) {
             // The line's own product id is empty and P8 stands only in its product list, so the
             // entries of that list have to be checked too.
             TzProductionLogLine cycles = gLine(L"cycles", L"", 0);
             cycles.products.push_back({L"P8", 3, std::nullopt});
             p.productionLog.push_back(cycles);
         },
         L"NETTING_PRODUCT_UNKNOWN", L"Product P8 is not defined.", L"P8"},
        {[](TzProblem& p) {
             TzProductionLogLine delivery = gLine(L"delivery", L"P1", 2);
             delivery.orderId = L"O-gone";
             p.productionLog.push_back(delivery);
         },
         L"DELIVERY_ORDER_UNKNOWN",
         L"A delivery names an order that is missing. Close the order instead of removing it.", L"O-gone"},
        {[](TzProblem& p) { p.orders[0].minQty = -1; }, L"NETTING_QTY_INVALID",
         L"netting order SO-1's minQty must be between zero and orderedQty.", L"O1"},
        {[](TzProblem& p) { p.orders[0].minQty = 7; }, L"NETTING_QTY_INVALID",
         L"netting order SO-1's minQty must be between zero and orderedQty.", L"O1"},
        {[](TzProblem& p) { p.orders[0].maxQty = 5; }, L"NETTING_QTY_INVALID",
         L"netting order SO-1's maxQty must be at least orderedQty.", L"O1"},
    };
    for (const TqFaultCase& c : cases) {
        // A fresh problem for each case, since the changes would otherwise pile up and an earlier
        // fault would hide the later ones.
        TzProblem problem = gProblem();
        c.change(problem);
        const TzNettingDerivation derivation = gNettingDerivation(problem);
        // Exactly one diagnostic, even in the cases with two faults. This has to stop the test on
        // failure because the next lines read the first entry.
        ASSERT_EQ(derivation.diagnostics.size(), 1u) << c.message;
        EXPECT_EQ(derivation.diagnostics[0].code, c.code);
        EXPECT_EQ(derivation.diagnostics[0].message, c.message);
        EXPECT_EQ(derivation.diagnostics[0].ref, c.ref);
        EXPECT_FALSE(derivation.netting.qDerived);
    }

    // A replaced delivery is out of force; an empty order id passes.
    TzProblem problem = gProblem();
    TzProductionLogLine gone = gLine(L"delivery", L"P1", 2);
    gone.orderId = L"O-gone";
    TzProductionLogLine fix = gLine(L"delivery", L"P1", 2);
    // Both lines would otherwise be called "L-delivery", and the replacement would name its own
    // id.
    fix.lineId = L"fix";
    fix.replaces = gone.lineId;
    problem.productionLog = {gone, fix};
    // The missing order O-gone would be a fault if the replaced line still counted. The line that
    // replaces it names no order.
    EXPECT_TRUE(gNettingDerivation(problem).diagnostics.empty());
}

TEST(NettingDerivation, JobsAndLines) {
    TzProblem problem = gProblem();
    TzProductionLogLine delivery = gLine(L"delivery", L"P1", 2);
    delivery.orderId = L"O1";
    problem.productionLog.push_back(delivery);
    TzProductionLogLine count = gLine(L"count", L"P2", 12);
    problem.productionLog.push_back(count);

    TzNettingDerivation derivation = gNettingDerivation(problem);
    ASSERT_TRUE(derivation.diagnostics.empty());
    EXPECT_TRUE(derivation.netting.qDerived);
    // The order's job comes first and the stock job second. P1 has no stock rule and so adds no
    // stock job.
    ASSERT_EQ(derivation.jobs.size(), 2u);
    const TzJob& order = derivation.jobs[0];
    EXPECT_EQ(order.jobId, L"O1");
    // 6 ordered less 2 delivered leaves 4. The minimum is 4 too, because the order's minimum
    // equals its ordered quantity.
    EXPECT_EQ(order.targetToMakeGoodQty, 4);
    EXPECT_EQ(order.minToMakeGoodQty, 4);
    EXPECT_EQ(order.dueDate, L"2024-03-05");
    EXPECT_EQ(order.priority, 2);
    EXPECT_TRUE(order.qAllowedMachineIds);
    EXPECT_EQ(order.allowedMachineIds, std::vector<std::wstring>{L"R1"});
    const TzNettingOrderLine& orderLine = derivation.netting.orders.at(0);
    EXPECT_EQ(orderLine.deliveredGoodQty, 2);
    EXPECT_EQ(orderLine.orderedGoodQty, 6);
    EXPECT_EQ(orderLine.jobId, L"O1");

    // Stock 12 at or above safety 10: the stock job is due on the last plan date.
    const TzJob& stock = derivation.jobs[1];
    EXPECT_EQ(stock.jobId, L"stock:P2");
    EXPECT_EQ(stock.demandKind, 1);
    // The rule is safety 10, target 20, allowance 5, with 12 pieces counted. The target leaves 20
    // - 12 = 8 to make, and the allowance widens that by 5 each way: 15 - 12 = 3 at least and 25 -
    // 12 = 13 at most.
    EXPECT_EQ(stock.targetToMakeGoodQty, 8);
    EXPECT_EQ(stock.minToMakeGoodQty, 3);
    EXPECT_EQ(stock.maxToMakeGoodQty, 13);
    EXPECT_EQ(stock.dueDate, L"2024-03-08");
    // Machine limits come from an order; a stock job has no order behind it and carries none.
    EXPECT_FALSE(stock.qAllowedMachineIds);
    // Every product gets a stock line, even P1 without a rule. Its line carries no amounts to make
    // and no job id.
    ASSERT_EQ(derivation.netting.stock.size(), 2u);
    const TzNettingStockLine& none = derivation.netting.stock[0];
    EXPECT_EQ(none.productId, L"P1");
    EXPECT_EQ(none.safetyGoodQty + none.targetGoodQty + none.allowanceGoodQty + none.stockTargetToMakeGoodQty, 0);
    EXPECT_TRUE(none.stockJobId.empty());
    const TzNettingStockLine& line = derivation.netting.stock[1];
    EXPECT_EQ(line.onHandGoodQty, 12);
    EXPECT_EQ(line.keptGoodQty, 10);
    // All 12 pieces are left because the only order is for P1.
    EXPECT_EQ(line.leftGoodQty, 12);
    EXPECT_EQ(line.stockTargetToMakeGoodQty, 8);
    EXPECT_EQ(line.stockJobId, L"stock:P2");
    // The date and the counted flag come from the count line of 2024-03-02, which is later than
    // the product's own date of 2024-03-01.
    EXPECT_EQ(line.asOf, L"2024-03-02");
    EXPECT_TRUE(line.qCounted);

    // Below safety: due on the first plan date.
    problem.productionLog[1].goodQty = 9;
    // The references taken above point into the result that this assignment replaces, so they must
    // not be read from here on.
    derivation = gNettingDerivation(problem);
    EXPECT_EQ(derivation.jobs.at(1).dueDate, L"2024-03-04");

    // An order fully delivered: a line without a job.
    problem.productionLog[0].goodQty = 6;
    // 6 of 6 delivered leaves nothing to make. The order keeps its line with an empty job id, and
    // the one remaining job is the stock job of P2.
    derivation = gNettingDerivation(problem);
    EXPECT_TRUE(derivation.netting.orders.at(0).jobId.empty());
    EXPECT_EQ(derivation.jobs.size(), 1u);

    TzProblem empty;
    derivation = gNettingDerivation(empty);
    // A problem with nothing in it still counts as derived, so qDerived tells an empty result from
    // a failed one.
    EXPECT_TRUE(derivation.netting.qDerived);
    EXPECT_TRUE(derivation.jobs.empty());
}

}  // namespace
}  // namespace netting_derivation_test
