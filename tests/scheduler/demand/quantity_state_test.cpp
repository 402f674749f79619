// The product quantity state: stock from count, delivery and cycles lines, planned starts at a
// yield, the sharing of stock and pieces among obligations, lateness, cycle room, and booking
// a load without touching the entries other holders keep.
#include "scheduler/demand/quantity_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "scheduler/problem/problem.h"
#include "support/demand_fixtures.h"

namespace quantity_state_test {
namespace {

// Builds the smallest problem the tests need: one mold copy, one product P1 on it, no orders, no
// stock rule and an empty log. Yield is in tenths of a percent, so 1000 means that each start
// gives a good piece and 900 means nine in ten.
TzProblem gProblem(std::int32_t yield = 1000, std::int32_t partsPerCycle = 1) {
    TzProblem problem;
    problem.firstDate = L"2024-03-04";
    problem.lastDate = L"2024-03-10";
    TqMold mold;
    mold.name = L"M1";
    mold.instanceId = L"M1-a";
    mold.partsPerCycle = partsPerCycle;
    // A yield counts as stated only when it differs from 1000, so the default problem also covers
    // a mold that states none.
    mold.qYieldStated = yield != 1000;
    mold.yieldGoodTenths = yield;
    problem.factory.moldManager.oAdd(mold);
    // The empty optional is the stock rule, which some tests fill in later. The last date is the
    // day P1 is held since; with no count line it becomes the count-through day, so starts after
    // 2024-03-01 plan pieces.
    problem.products.push_back({L"P1", L"Tank", L"M1", std::nullopt, L"2024-03-01"});
    return problem;
}

// The first minQty pieces are required and the rest up to qty are only wanted. Maximum equals
// ordered quantity, so an order has no slack unless a test raises maxQty itself.
TzNettingOrder gOrder(const wchar_t* orderId, std::int32_t qty, std::int32_t minQty, const wchar_t* dueDate) {
    TzNettingOrder order;
    order.orderId = orderId;
    order.number = orderId;
    order.productId = L"P1";
    order.orderedQty = order.maxQty = qty;
    order.minQty = minQty;
    order.dueDate = dueDate;
    return order;
}

// An order that only machine R1 may serve.
TzNettingOrder gR1Order(const wchar_t* orderId, std::int32_t qty, std::int32_t minQty, const wchar_t* dueDate) {
    TzNettingOrder order = gOrder(orderId, qty, minQty, dueDate);
    order.allowedMachineIds = {L"R1"};
    order.qAllowedMachineIds = true;
    return order;
}

// A stored load of P1 on arm A1 with mold copy M1-a. Two loads on the same machine and day differ
// only by cycle, so tests that need several there must pass distinct cycles.
TzStoredPlanLoadEntry gLoad(const wchar_t* date, const wchar_t* machineId, std::int64_t starts,
                            std::int32_t cycle = 1) {
    return {date, machineId, L"A1", cycle, {{L"M1", 1, {L"M1-a"}, false}}, {{L"P1", L"M1", starts}}};
}

// Date and through day are the same, so the line covers a single day. No order is named: a
// delivery made here lowers stock but is credited to an order only once the test sets orderId.
// Cycles lines carry their pieces in products, not in goodQty.
TzProductionLogLine gLine(const wchar_t* lineId, const wchar_t* kind, const wchar_t* date, std::int32_t goodQty) {
    TzProductionLogLine line;
    line.lineId = lineId;
    line.kind = kind;
    line.productId = L"P1";
    line.date = date;
    line.throughDay = date;
    line.goodQty = goodQty;
    return line;
}

// A copy: the tests read entries of maps that do not outlive the statement.
TzProductQuantity gP1(const TzProductQuantityMap& quantities) { return *quantities.at(L"P1"); }

TEST(QuantityState, StockFromTheLog) {
    TzProblem problem = gProblem();
    // gP1 returns by value, and binding the result to a const reference keeps that temporary alive
    // to the end of the test. Binding to the entry inside the returned map would leave the
    // reference dangling after this statement.
    const TzProductQuantity& bare = gP1(gQuantityState(problem, {}, {}));
    EXPECT_EQ(bare.countThroughDay, L"2024-03-01");
    EXPECT_EQ(bare.asOfDay, L"2024-03-01");
    EXPECT_FALSE(bare.qCounted);
    EXPECT_EQ(bare.stockOnHandGoodQty, 0);

    problem.orders.push_back(gOrder(L"O1", 10, 0, L"2024-03-09"));
    TzProductionLogLine early = gLine(L"c0", L"count", L"2024-02-01", 40);
    TzProductionLogLine first = gLine(L"c1", L"count", L"2024-03-02", 30);
    TzProductionLogLine second = gLine(L"c2", L"count", L"2024-03-02", 25);
    TzProductionLogLine onCountDay = gLine(L"d0", L"delivery", L"2024-03-02", 4);
    onCountDay.orderId = L"O1";
    TzProductionLogLine later = gLine(L"d1", L"delivery", L"2024-03-03", 5);
    TzProductionLogLine cycles = gLine(L"y1", L"cycles", L"2024-03-04", 0);
    // The 100 pieces of P9 must not reach P1's stock; only the 7 pieces of P1 do.
    cycles.products = {{L"P1", 7, std::nullopt}, {L"P9", 100, std::nullopt}};
    problem.productionLog = {early, first, second, onCountDay, later, cycles};
    const TzProductQuantity& counted = gP1(gQuantityState(problem, {}, {}));
    // The later of two counts through the same day gives the stock; the delivery on the count
    // day lowers nothing but is delivered to its order.
    EXPECT_TRUE(counted.qCounted);
    EXPECT_EQ(counted.countThroughDay, L"2024-03-02");
    // The count of 25 replaces the earlier 30 and 40, the delivery of 5 on the day after it is
    // taken off, and the 7 reported pieces are added, which gives 27.
    EXPECT_EQ(counted.stockOnHandGoodQty, 25 - 5 + 7);
    // The as-of day moves past the count to the latest line that changes stock, here the cycles
    // line. Without such lines it equals the count-through day, as in the bare case above.
    EXPECT_EQ(counted.asOfDay, L"2024-03-04");
    EXPECT_EQ(counted.accounts.at(0).deliveredGoodQty, 4);
    // The ordered 10 less the 4 delivered under O1 leaves 6. The delivery of 5 names no order and
    // so does not lower this target.
    EXPECT_EQ(counted.accounts.at(0).targetGoodQty, 6);

    // A count earlier than heldSince still replaces it when it is the only one.
    problem.productionLog = {early, gLine(L"d2", L"delivery", L"2024-02-02", 50)};
    const TzProductQuantity& negative = gP1(gQuantityState(problem, {}, {}));
    EXPECT_EQ(negative.countThroughDay, L"2024-02-01");
    // The count of 40 less the 50 delivered a day later gives -10. Stock on hand keeps the sign,
    // while the stock that can be shared out stops at zero, so a deficit never takes pieces away
    // from obligations.
    EXPECT_EQ(negative.stockOnHandGoodQty, -10);
    EXPECT_EQ(negative.stockGoodQty, 0);
}

TEST(QuantityState, StartsAtAYieldTruncateTheRunningTotal) {
    TzProblem problem = gProblem(900);
    problem.orders.push_back(gOrder(L"O1", 20, 0, L"2024-03-09"));
    // The loads are passed out of date order on purpose; the quantity must hold its starts sorted
    // by date, because each start's good pieces depend on the starts before it.
    const TzProductQuantityMap quantities = gQuantityState(
        problem, {}, {gLoad(L"2024-03-05", L"R1", 6), gLoad(L"2024-03-04", L"R1", 5), gLoad(L"2024-03-01", L"R1", 9)});
    const TzProductQuantity& p1 = gP1(quantities);
    ASSERT_EQ(p1.starts.size(), 3u);
    // A start on the count-through day counts for nothing.
    EXPECT_EQ(p1.starts[0].date, L"2024-03-01");
    EXPECT_EQ(p1.starts[0].goodQty, 0);
    // 5 starts at 900 give 4.5, cut to 4. With the next 6 the running total is 11 starts, or 9.9,
    // cut to 9, so the second start is credited 9 - 4 = 5. The 9 starts on the count-through day
    // are in neither total.
    EXPECT_EQ(p1.starts[1].goodQty, 4);
    EXPECT_EQ(p1.starts[2].goodQty, 5);
    EXPECT_EQ(p1.plannedStartsQty, 11);
    EXPECT_EQ(p1.plannedGoodQty, 9);
    EXPECT_EQ(p1.starts[2].cycleIndex, 1);  // stored loads and planned starts both count from 1
}

// Starts up to the largest whole a plan states, each at yield 1000, on separate cycles: planned
// pieces equal planned starts however far their product with the yield leaves 64 bits, and a
// sum that 64 bits cannot hold is refused rather than wrapped.
TEST(QuantityState, PlannedStartsAndPiecesNeverWrap) {
    TzProblem problem = gProblem();
    problem.orders.push_back(gOrder(L"O1", 10, 10, L"2024-03-09"));
    // Each load gets its own cycle, counted from 1, so that no two of them share a position.
    const auto gLoads = [](std::int32_t count) {
        std::vector<TzStoredPlanLoadEntry> loads;
        for (std::int32_t cycle = 1; cycle <= count; ++cycle)
            loads.push_back(gLoad(L"2024-03-05", L"R1", 9007199254740991, cycle));
        return loads;
    };
    // One load times 1000 is about 9.007e18 and still fits in a signed 64-bit integer, whose limit
    // is about 9.223e18. Two loads times 1000 do not fit although their sum does, so the second
    // pass is the one that catches a plain multiply before divide.
    for (const std::int32_t count : {1, 2}) {
        const TzProductQuantity p1 = gP1(gQuantityState(problem, {}, gLoads(count)));
        EXPECT_EQ(p1.plannedStartsQty, 9007199254740991 * count);
        EXPECT_EQ(p1.plannedGoodQty, 9007199254740991 * count);
        EXPECT_EQ(p1.starts.back().goodQty, 9007199254740991);
        // Whatever exceeds the order's 10 pieces is surplus.
        EXPECT_EQ(p1.surplusGoodQty, 9007199254740991 * count - 10);
        EXPECT_EQ(p1.accounts.at(0).remainingStartsQty, 0);
        EXPECT_EQ(p1.accounts.at(0).state, L"scheduled");
    }
    // 1100 loads add up to about 9.9e18 starts, past the 64-bit limit even before the yield is
    // applied, so here the sum itself has to be refused.
    EXPECT_THROW(gQuantityState(problem, {}, gLoads(1100)), std::out_of_range);

    TzProductQuantity quantity;
    quantity.plannedStartsQty = 9223372036854775807;
    quantity.allowedStartsQty = 9223372036854775807;
    // Planned starts already stand at the 64-bit maximum, so a check that adds first and compares
    // afterwards would overflow. Adding nothing still passes, because reaching the allowed
    // quantity exactly is permitted.
    EXPECT_FALSE(qProductStartsAllowed(quantity, 9007199254740991));
    EXPECT_TRUE(qProductStartsAllowed(quantity, 0));
}

// A stock rule becomes up to three obligations, read from its minimum, its target and a tolerance
// around the target. The minimum is due on the first day of the horizon and the others on the last
// day.
TEST(QuantityState, StockRuleObligations) {
    struct Case {
        TzStockRule rule;
        std::vector<std::pair<std::int32_t, std::int64_t>> obligations;
        std::int64_t minGood, targetGood, maxGood;
    };
    // In the first case the band starts at 20 - 5 = 15, which is 5 above the minimum of 10, so an
    // extra obligation of 5 raises the required quantity to 15. In the second it starts at 20 - 15
    // = 5, below the minimum, so that obligation is absent and the wanted part is the full 10. The
    // maximum is target plus tolerance, 25 and 35.
    const std::vector<Case> cases{{{10, 20, 5}, {{0, 10}, {2, 5}, {4, 5}}, 15, 20, 25},
                                  {{10, 20, 15}, {{0, 10}, {4, 10}}, 10, 20, 35}};
    for (const Case& c : cases) {
        TzProblem problem = gProblem();
        problem.products[0].stockRule = c.rule;
        const TzProductQuantity& p1 = gP1(gQuantityState(problem, {}, {}));
        // An assertion that ends the test, since the loop below indexes obligations by the
        // expected count.
        ASSERT_EQ(p1.obligations.size(), c.obligations.size());
        for (std::size_t i = 0; i < c.obligations.size(); ++i) {
            EXPECT_EQ(p1.obligations[i].kind, c.obligations[i].first);
            EXPECT_EQ(p1.obligations[i].goodQty, c.obligations[i].second);
            EXPECT_EQ(p1.obligations[i].dueDate, i == 0 ? L"2024-03-04" : L"2024-03-10");
        }
        // With no orders in the problem the stock account is the first one; in the tests with one
        // order it follows that order.
        const TzJobAccount& stock = p1.accounts.at(0);
        EXPECT_EQ(stock.ownerId, L"stock:P1");
        EXPECT_EQ(stock.minGoodQty, c.minGood);
        EXPECT_EQ(stock.targetGoodQty, c.targetGood);
        EXPECT_EQ(stock.maxGoodQty, c.maxGood);
    }
}

TEST(QuantityState, RequiredDemandComesFirstAndLatenessCountsPieceDays) {
    TzProblem problem = gProblem();
    // With minimum 0 and tolerance equal to the target, the band starts at 0, so this rule
    // requires nothing and its 4 pieces are all wanted.
    problem.products[0].stockRule = TzStockRule{0, 4, 4};
    problem.orders.push_back(gOrder(L"O1", 5, 3, L"2024-03-05"));
    problem.productionLog = {gLine(L"c", L"count", L"2024-03-02", 3)};
    const TzProductQuantity& p1 = gP1(gQuantityState(problem, {}, {gLoad(L"2024-03-08", L"R1", 1)}));
    // The stock of 3 goes to the order's minimum (required) before anything wanted; the one
    // planned piece, 3 days after the due date, goes to the order's wanted rest.
    const TzJobAccount& order = p1.accounts.at(0);
    EXPECT_EQ(order.fromStockGoodQty, 3);
    EXPECT_EQ(order.plannedWantedGoodQty, 1);
    EXPECT_EQ(order.lateWantedGoodQty, 1);
    // Of the 5 ordered, 3 come from stock and 1 is planned, so 1 is short. The minimum of 3 is
    // met, hence the state is deferred and not unmet.
    EXPECT_EQ(order.wantedShortGoodQty, 1);
    EXPECT_EQ(order.state, L"deferred");
    const TzJobAccount& stock = p1.accounts.at(1);
    // The stock target is due on the last day, after the order, and the order has already used up
    // both the counted and the planned pieces.
    EXPECT_EQ(stock.wantedShortGoodQty, 4);

    // Without the count there is no stock, so the same planned piece now falls on the order's
    // required part. One piece that is 3 days late makes 3 piece-days, and 2 of the 3 required
    // pieces stay unmet.
    problem.productionLog.clear();
    const TzProductQuantity& late = gP1(gQuantityState(problem, {}, {gLoad(L"2024-03-08", L"R1", 1)}));
    EXPECT_EQ(late.accounts.at(0).lateRequiredGoodQty, 1);
    EXPECT_EQ(late.accounts.at(0).lateRequiredPieceDays, 3);
    EXPECT_EQ(late.accounts.at(0).unmetRequiredGoodQty, 2);
    EXPECT_EQ(late.accounts.at(0).state, L"unmet");
    EXPECT_EQ(late.obligations.at(0).lateRequiredPieceDays, 3);
    EXPECT_EQ(late.obligations.at(0).remainingGoodQty, 2);
}

TEST(QuantityState, MachineRestrictedOrdersAndSkippedLoads) {
    TzProblem problem = gProblem();
    problem.products[0].stockRule = TzStockRule{0, 10, 0};
    problem.orders.push_back(gR1Order(L"O1", 5, 5, L"2024-03-09"));
    // The load runs on R2, which O1 does not allow. Its 4 pieces therefore pass over the required
    // order and go to the wanted stock target, whose account has index 1.
    const TzProductQuantity& p1 = gP1(gQuantityState(problem, {}, {gLoad(L"2024-03-05", L"R2", 4)}));
    EXPECT_EQ(p1.accounts.at(0).plannedGoodQty, 0);
    EXPECT_EQ(p1.accounts.at(1).plannedGoodQty, 4);
    ASSERT_EQ(p1.starts.at(0).allocations.size(), 1u);
    EXPECT_EQ(p1.starts.at(0).allocations[0].accountIndex, 1u);

    // A position reported by a cycles line, or held by a stop, plans nothing.
    TzMachineDay day;
    day.date = L"2024-03-05";
    day.machineId = L"R1";
    day.cycleSlots = {{2, {gDemandLoad({{L"P1", L"M1", 4}})}}};
    // Stops are looked up by mold copy and then by position, so the load has to name M1-a for the
    // stop set further down to apply to it.
    day.cycleSlots[0].armLoads[0].moldQtys[0].moldInstanceIds = {L"M1-a"};
    oAddReportedCycles(problem.cyclesLinesByPosition, {L"2024-03-05", L"R1", L"A1"}, 2, 2, L"y1");
    EXPECT_TRUE(gP1(gQuantityState(problem, {day}, {})).starts.empty());
    // The reported cycles are cleared first, so that the next expectation depends on the stop
    // alone.
    problem.cyclesLinesByPosition = {};
    problem.stoppedPositions.stoppedCopies[L"M1-a"][TzPositionKey{L"2024-03-05", L"R1", L"A1", 2}] = {L"s", true, 0};
    EXPECT_TRUE(gP1(gQuantityState(problem, {day}, {})).starts.empty());
    // The entry stays in place and only its flag changes: a stopped copy holds back a position
    // only while that flag is set, and afterwards the 4 starts are planned again.
    problem.stoppedPositions.stoppedCopies[L"M1-a"].begin()->second.qInStop = false;
    EXPECT_EQ(gP1(gQuantityState(problem, {day}, {})).plannedStartsQty, 4);

    // A load for a product the problem does not list is refused, not ignored.
    EXPECT_THROW(gQuantityState(problem, {}, {{L"2024-03-05", L"R1", L"A1", 1, {}, {{L"P9", L"M1", 1}}}}),
                 std::out_of_range);
}

TEST(QuantityState, CycleRoomAndAllowedStarts) {
    // Yield 1000 keeps starts equal to good pieces, so the figures below show only the rounding to
    // whole cycles of 4.
    TzProblem problem = gProblem(1000, 4);
    problem.orders.push_back(gOrder(L"O1", 7, 7, L"2024-03-09"));
    const TzProductQuantityMap quantities = gQuantityState(problem, {}, {});
    // 7 required starts of a 4-part mold leave room 1, given to the mold's first product.
    EXPECT_EQ(gP1(quantities).maxStartsQty, 7);
    // 7 starts need two cycles, which hold 8 parts. The eighth place has no demand behind it, so
    // the allowance goes one above the maximum of 7.
    EXPECT_EQ(gP1(quantities).allowedStartsQty, 8);
    EXPECT_FALSE(qMoldCycleRoomExhausted(problem.factory.moldManager[0], quantities));

    // Slack of the product's own maximum absorbs the room.
    problem.orders[0].maxQty = 9;
    // The order may now take up to 9, so its own 2 pieces of slack can fill the free place and
    // nothing is added above the maximum.
    EXPECT_EQ(gP1(gQuantityState(problem, {}, {})).allowedStartsQty, 9);

    // So does the slack of another product of the mold, listed after one of another mold.
    problem.orders[0].maxQty = 7;
    TqMold other;
    other.name = L"M9";
    other.instanceId = L"M9-a";
    problem.factory.moldManager.oAdd(other);
    problem.products.push_back({L"PX", L"Box", L"M9", std::nullopt, L"2024-03-01"});
    // P2 shares mold M1 and has 2 wanted pieces that can take the free place, so P1 falls back to
    // its own 7. PX sits between them to show that the search for products of the mold does not
    // stop at a product of another mold.
    problem.products.push_back({L"P2", L"Lid", L"M1", std::nullopt, L"2024-03-01"});
    TzNettingOrder second = gOrder(L"O2", 2, 0, L"2024-03-09");
    second.productId = L"P2";
    problem.orders.push_back(second);
    EXPECT_EQ(gP1(gQuantityState(problem, {}, {})).allowedStartsQty, 7);

    TzProductQuantity quantity;
    quantity.plannedStartsQty = 10;
    quantity.allowedStartsQty = 12;
    // 10 + 2 reaches the allowance of 12 exactly and is accepted, while 10 + 3 exceeds it.
    EXPECT_TRUE(qProductStartsAllowed(quantity, 2));
    EXPECT_FALSE(qProductStartsAllowed(quantity, 3));
    quantity.countThroughDay = L"2024-03-02";
    // The comparison is strict, because what was made on the count day is already in the count.
    EXPECT_FALSE(qProductStartsAfterCount(quantity, L"2024-03-02"));
    EXPECT_TRUE(qProductStartsAfterCount(quantity, L"2024-03-03"));
}

TEST(QuantityState, BookingALoadLeavesTheOldMapAndSharesUntouchedEntries) {
    TzProblem problem = gProblem();
    problem.products.push_back({L"P2", L"Lid", L"M1", TzStockRule{1, 2, 0}, L"2024-03-01"});
    problem.orders.push_back(gOrder(L"O1", 5, 5, L"2024-03-09"));
    const TzProductQuantityMap before = gQuantityState(problem, {}, {gLoad(L"2024-03-06", L"R1", 2)});
    // A copy of the value, not of the map's pointer; comparing through the pointer would compare
    // the entry with itself and could not show a change.
    const TzProductQuantity p1Before = *before.at(L"P1");
    // Copying the map copies only pointers, so both maps refer to the same quantities until a
    // booking replaces an entry.
    TzProductQuantityMap after = before;
    oAddProductStarts(problem, after, L"2024-03-05", L"R1", L"A1", 0, {{L"P1", L"M1", 3}});
    EXPECT_EQ(*before.at(L"P1"), p1Before);
    // These two compare pointers, not contents: the booked product must get a new entry, and P2,
    // which the load does not make, must go on sharing the old one.
    EXPECT_NE(after.at(L"P1"), before.at(L"P1"));
    EXPECT_EQ(after.at(L"P2"), before.at(L"P2"));
    const TzProductQuantity& p1 = *after.at(L"P1");
    ASSERT_EQ(p1.starts.size(), 2u);
    // The booked start is a day earlier than the stored one and has to be placed ahead of it.
    EXPECT_EQ(p1.starts[0].date, L"2024-03-05");
    EXPECT_EQ(p1.plannedStartsQty, 5);
    EXPECT_EQ(p1.accounts.at(0).state, L"scheduled");
    // The allowance follows from demand and cycle room, so booking raises planned starts from 2 to
    // 5 and leaves the limit alone.
    EXPECT_EQ(p1.allowedStartsQty, p1Before.allowedStartsQty);
    EXPECT_THROW(oAddProductStarts(problem, after, L"2024-03-05", L"R1", L"A1", 0, {{L"P9", L"M1", 1}}),
                 std::out_of_range);
}

// The cover worked out without booking, account by account, against the booked quantity.
void oExpectCover(const TzPlannedCoverWork& work, const TzProductQuantity& booked, const std::string& label) {
    // Stops the indexing below from running past the shorter list. In a helper this assertion
    // leaves only the helper, so the calling test goes on.
    ASSERT_EQ(work.cover.size(), booked.accounts.size()) << label;
    for (std::size_t i = 0; i < booked.accounts.size(); ++i) {
        const TzJobAccount& account = booked.accounts[i];
        const TzPlannedCover& cover = work.cover[i];
        EXPECT_EQ(cover.fromStockGoodQty, account.fromStockGoodQty) << label << " account " << i;
        EXPECT_EQ(cover.plannedGoodQty, account.plannedGoodQty) << label << " account " << i;
        EXPECT_EQ(cover.plannedRequiredGoodQty, account.plannedRequiredGoodQty) << label << " account " << i;
        EXPECT_EQ(cover.plannedWantedGoodQty, account.plannedWantedGoodQty) << label << " account " << i;
    }
}

// The cover worked out without booking equals the booked quantity's, account by account, wherever
// the start falls among the planned ones (before the count, on another machine, between two
// cycles, at a yield), and it refuses what booking refuses.
TEST(QuantityState, CoverAfterAStartEqualsBookingIt) {
    TzProblem problem = gProblem(850);
    problem.products[0].stockRule = TzStockRule{2, 6, 2};
    problem.orders.push_back(gOrder(L"O1", 9, 4, L"2024-03-06"));
    problem.orders.push_back(gR1Order(L"O2", 7, 3, L"2024-03-05"));
    problem.productionLog = {gLine(L"c", L"count", L"2024-03-03", 3)};
    // The load on 2024-03-03 lies on the count day and plans nothing. The other two give 10
    // starts, or 8.5 pieces, cut to 8: 3 for the first and 5 for the second.
    const TzProductQuantityMap quantities = gQuantityState(
        problem, {},
        {gLoad(L"2024-03-05", L"R1", 4, 2), gLoad(L"2024-03-03", L"R1", 5), gLoad(L"2024-03-07", L"R2", 6)});
    const TzProductQuantity& before = *quantities.at(L"P1");
    struct Case {
        const wchar_t* date;
        const wchar_t* machineId;
        std::int32_t cycleIndex;
        std::int64_t starts;
    };
    // Inserting a start can change the pieces of later ones. With 3 starts in cycle 1 on
    // 2024-03-05, the running totals 3, 7 and 13 give 2, 5 and 11 pieces, so the last load rises
    // from 5 to 6. The cases also cover a position already in use, more starts than there is
    // demand for, an empty machine id and zero starts.
    const std::vector<Case> cases{{L"2024-03-02", L"R1", 1, 4}, {L"2024-03-05", L"R1", 1, 3},
                                  {L"2024-03-05", L"R1", 2, 3}, {L"2024-03-05", L"R1", 3, 8},
                                  {L"2024-03-04", L"R2", 1, 5}, {L"2024-03-09", L"R2", 1, 30},
                                  {L"2024-03-06", L"", 1, 1},   {L"2024-03-04", L"R1", 1, 0}};
    // One work object serves all cases, so results left over from an earlier case would show up as
    // a mismatch.
    TzPlannedCoverWork work;
    for (const Case& c : cases) {
        const TzProductStarts starts{L"P1", L"M1", c.starts};
        // Each case starts from the same quantity; carrying one booking into the next would shift
        // the positions the cases are meant to hit.
        TzProductQuantity booked = before;
        oAddPlannedStart(problem, booked, c.date, c.machineId, L"A1", c.cycleIndex, starts);
        EXPECT_EQ(gQuantityAfterPlannedStart(problem, before, c.date, c.machineId, L"A1", c.cycleIndex, starts), booked);
        oPlannedCoverAfterStart(problem, before, c.date, c.machineId, L"A1", c.cycleIndex, starts, work);
        oExpectCover(work, booked, "case " + std::to_string(&c - cases.data()));
    }

    // Added to the 10 starts already planned, this exceeds 64 bits, and all three routes have to
    // throw alike.
    const TzProductStarts tooMany{L"P1", L"M1", 9223372036854775807};
    TzProductQuantity booked = before;
    EXPECT_THROW(oAddPlannedStart(problem, booked, L"2024-03-08", L"R1", L"A1", 1, tooMany), std::out_of_range);
    EXPECT_THROW(gQuantityAfterPlannedStart(problem, before, L"2024-03-08", L"R1", L"A1", 1, tooMany), std::out_of_range);
    EXPECT_THROW(oPlannedCoverAfterStart(problem, before, L"2024-03-08", L"R1", L"A1", 1, tooMany, work),
                 std::out_of_range);
}

// A search books one start after another on copies of a product's quantity, most of them after
// every earlier start and some among them. Each booking must leave what working the product out
// afresh from all of its starts gives, and every earlier copy as it was.
TEST(QuantityState, BookingStartByStartEqualsWorkingOutAfresh) {
    TzProblem problem = gProblem(850);
    problem.products[0].stockRule = TzStockRule{2, 40, 10};
    problem.orders.push_back(gOrder(L"O1", 120, 60, L"2024-03-06"));
    problem.orders.push_back(gR1Order(L"O2", 90, 30, L"2024-03-05"));
    problem.orders.push_back(gOrder(L"O3", 50, 0, L"2024-03-09"));
    problem.productionLog = {gLine(L"c", L"count", L"2024-03-03", 3)};
    const std::vector<const wchar_t*> dates{L"2024-03-02", L"2024-03-03", L"2024-03-04", L"2024-03-05",
                                            L"2024-03-07", L"2024-03-09"};
    const std::vector<const wchar_t*> machines{L"", L"R1", L"R2"};
    for (const unsigned seed : {1u, 2u, 3u}) {
        // The seed is fixed and the raw engine output is reduced by modulo. The standard fixes the
        // engine's sequence but not that of its distributions, so a failing seed and step can be
        // repeated on another platform.
        std::mt19937 random(seed);
        const auto pick = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
        std::vector<TzStoredPlanLoadEntry> loads;
        // held[k] is the quantity after the first k loads, beginning with the one that has none;
        // the final loop relies on this pairing.
        std::vector<TzProductQuantity> held{*gQuantityState(problem, {}, {}).at(L"P1")};
        std::size_t date = 0, machine = 0;
        std::int32_t cycle = 1;
        TzPlannedCoverWork work;
        for (int step = 0; step < 160; ++step) {
            // Mostly the next cycle of the same machine day, now and then a new day or anywhere.
            const std::size_t kind = pick(10);
            // About one step in ten jumps to a random day, machine and cycle, which may lie before
            // earlier starts or repeat a position. Another one in ten moves to the next day, and
            // on the last day falls through to the next cycle.
            if (kind == 0) {
                date = pick(dates.size()), machine = pick(machines.size());
                cycle = 1 + static_cast<std::int32_t>(pick(4));
            } else if (kind == 1 && date + 1 < dates.size()) {
                ++date, cycle = 1;
            } else {
                ++cycle;
            }
            const TzStoredPlanLoadEntry load = {dates[date], machines[machine], L"A1", cycle,
                                                {{L"M1", 1, {L"M1-a"}, false}},
                                                {{L"P1", L"M1", static_cast<std::int64_t>(pick(7))}}};
            // This reference points into held and becomes invalid if the push_back below
            // reallocates. It is read only before that point, as the argument is worked out before
            // the vector grows.
            const TzProductQuantity& before = held.back();
            oPlannedCoverAfterStart(problem, before, load.date, load.machineId, load.armId, cycle, load.products[0],
                                    work);
            held.push_back(gQuantityAfterPlannedStart(problem, before, load.date, load.machineId, load.armId, cycle,
                                                      load.products[0]));
            loads.push_back(load);
            const TzProductQuantity afresh = *gQuantityState(problem, {}, loads).at(L"P1");
            // Ends the test at the first difference, since each later booking builds on this
            // quantity and would only repeat the error.
            ASSERT_EQ(held.back(), afresh) << seed << " " << step;
            oExpectCover(work, afresh, std::to_string(seed) + " " + std::to_string(step));
        }
        // Checked again after all bookings, because a later booking that wrote into storage shared
        // with an earlier copy would pass the step-by-step comparison. held has one entry more
        // than loads, so the last k takes in every load.
        for (std::size_t k = 0; k < held.size(); ++k) {
            const auto end = loads.begin() + static_cast<std::ptrdiff_t>(k);
            EXPECT_EQ(held[k], *gQuantityState(problem, {}, {loads.begin(), end}).at(L"P1")) << seed << " " << k;
        }
    }
}

}  // namespace
}  // namespace quantity_state_test
