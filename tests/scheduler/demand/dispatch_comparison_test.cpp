// The dispatched plan test: owners worse off than the last dispatch line in force, urgency by
// the first open required obligation, and the one droppable cycle of a surplus product.
#include "scheduler/demand/dispatch_comparison.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/demand_fixtures.h"

namespace dispatch_comparison_test {
namespace {

// Dispatch positions count cycles from 1.
TzProductionLogLine gProtecting(const std::wstring& date, const std::vector<std::int32_t>& cycleNumbers) {
    TzProductionLogLine line = gDemandDispatchLine(L"p", {});
    line.date = date;
    for (const std::int32_t cycle : cycleNumbers) line.positions.push_back({L"A1", cycle, 0, 0, L""});
    return line;
}

TzFactoryScheduleCand gCandidate(const TzProblem& problem, std::vector<TzMachineDay> days,
                                 std::vector<TzProductionLogLine> dispatchLines = {}) {
    TzFactoryScheduleCand candidate;
    candidate.firstDate = problem.firstDate;
    candidate.products = gQuantityState(problem, days, {});
    candidate.machineDays = std::move(days);
    candidate.dispatchLines = std::move(dispatchLines);
    return candidate;
}

TEST(DispatchedPlanTest, NoDispatchLineNoTest) {
    TzProblem problem = gDemandProblem();
    oAddDemandMold(problem, L"M1");
    oAddDemandProduct(problem, L"P1", L"M1");
    oAddDemandOrder(problem, L"O1", L"P1", 5, 5, L"2024-03-05");
    EXPECT_FALSE(gDispatchedPlanTest(problem, gCandidate(problem, {})).has_value());
    // A withdrawn dispatch is out of force as well.
    TzProductionLogLine correction = gDemandLogLine(L"c", L"count", L"2024-03-02", L"P1", 0);
    correction.replaces = L"d1";
    problem.productionLog = {gDemandDispatchLine(L"d1", {}), correction};
    EXPECT_FALSE(gDispatchedPlanTest(problem, gCandidate(problem, {})).has_value());
}

TEST(DispatchedPlanTest, WorseOwnersAgainstTheLastDispatch) {
    TzProblem problem = gDemandProblem();
    oAddDemandMold(problem, L"M1");
    oAddDemandMold(problem, L"M2");
    oAddDemandProduct(problem, L"P1", L"M1");
    oAddDemandProduct(problem, L"P2", L"M2", TzStockRule{0, 5, 0});
    oAddDemandOrder(problem, L"O1", L"P1", 2, 2, L"2024-03-04");  // made 3 days late: 6 piece-days
    oAddDemandOrder(problem, L"O2", L"P1", 4, 4, L"2024-03-06");  // 4 unmet
    oAddDemandOrder(problem, L"O3", L"P2", 1, 1, L"2024-03-09");  // on time
    const std::vector<TzMachineDay> days = {gDemandMachineDay(L"2024-03-07", L"K1", {{{L"P1", L"M1", 2}}}),
                                            gDemandMachineDay(L"2024-03-08", L"K1", {{{L"P2", L"M2", 1}}})};
    // The earlier dispatch would call O1 better; the later one is the reference. O1's unmet
    // pieces dropped there but its late piece-days rose.
    problem.productionLog = {gDemandDispatchLine(L"d1", {{L"O1", 0, 9, 99}}),
                             gDemandDispatchLine(L"d2", {{L"O1", 5, 2, 1}})};
    const auto test = gDispatchedPlanTest(problem, gCandidate(problem, days));
    ASSERT_TRUE(test.has_value());
    EXPECT_EQ(test->referenceLineId, L"d2");
    EXPECT_TRUE(test->newPlanCalledFor);
    EXPECT_TRUE(test->urgent);
    ASSERT_EQ(test->worseOwners.size(), 3u);

    const TzWorseOwner& late = test->worseOwners[0];
    EXPECT_EQ(late.now, (TzDispatchOwner{L"O1", 0, 2, 6}));
    EXPECT_EQ(late.reference, (TzDispatchOwner{L"O1", 5, 2, 1}));
    EXPECT_EQ(late.missingGoodQty, 2);
    EXPECT_EQ(late.dueDate, L"2024-03-04");
    EXPECT_TRUE(late.urgent);

    // Missing from the dispatch line: a zero reference.
    const TzWorseOwner& unmet = test->worseOwners[1];
    EXPECT_EQ(unmet.reference, (TzDispatchOwner{L"O2", 0, 0, 0}));
    EXPECT_EQ(unmet.missingGoodQty, 4);
    EXPECT_TRUE(unmet.urgent);

    // A stock rest required only by the plan's end is not urgent.
    const TzWorseOwner& stock = test->worseOwners[2];
    EXPECT_EQ(stock.now.ownerId, L"stock:P2");
    EXPECT_EQ(stock.productId, L"P2");
    EXPECT_EQ(stock.demandKind, 1);
    EXPECT_EQ(stock.dueDate, L"2024-03-10");
    EXPECT_FALSE(stock.urgent);
    EXPECT_EQ(stock.missingGoodQty, 5);
}

// P1 makes 3 pieces in each of two cycles for an order of 2: a surplus of 4.
struct TzSurplusCase {
    const char* name;
    std::vector<TzProductionLogLine> dispatchLines;
    std::optional<std::int32_t> droppedCycle;
};

TEST(DispatchedPlanTest, SurplusCycleToDrop) {
    const std::vector<TzSurplusCase> cases = {
        {"latest cycle", {}, 2},
        {"latest cycle dispatched", {gProtecting(L"2024-03-05", {2})}, 1},
        {"dispatched on another date", {gProtecting(L"2024-03-06", {1, 2})}, 2},
        {"every cycle dispatched", {gProtecting(L"2024-03-05", {1, 2})}, std::nullopt},
    };
    TzProblem problem = gDemandProblem();
    oAddDemandMold(problem, L"M1");
    oAddDemandProduct(problem, L"P1", L"M1");
    oAddDemandOrder(problem, L"O1", L"P1", 2, 2, L"2024-03-09");
    problem.productionLog = {gDemandDispatchLine(L"d1", {})};
    const TzMachineDay day = gDemandMachineDay(L"2024-03-05", L"K1", {{{L"P1", L"M1", 3}}, {{L"P1", L"M1", 3}}});
    for (const TzSurplusCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto test = gDispatchedPlanTest(problem, gCandidate(problem, {day}, c.dispatchLines));
        ASSERT_TRUE(test.has_value());
        ASSERT_EQ(test->surplus.size(), 1u);
        EXPECT_EQ(test->surplus[0].surplusGoodQty, 4);
        EXPECT_EQ(test->newPlanCalledFor, c.droppedCycle.has_value());
        ASSERT_EQ(test->surplus[0].cycle.has_value(), c.droppedCycle.has_value());
        if (c.droppedCycle) {
            EXPECT_EQ(test->surplus[0].cycle->cycleIndex, *c.droppedCycle);
        }
    }

    // Starts before the candidate's first date are not offered either.
    TzFactoryScheduleCand later = gCandidate(problem, {day});
    later.firstDate = L"2024-03-06";
    EXPECT_FALSE(gDispatchedPlanTest(problem, later)->surplus[0].cycle.has_value());
}

TEST(DispatchedPlanTest, SharedCycleIsNotDropped) {
    TzProblem problem = gDemandProblem();
    oAddDemandMold(problem, L"M1");
    oAddDemandMold(problem, L"M2");
    oAddDemandProduct(problem, L"P1", L"M1");
    oAddDemandProduct(problem, L"P2", L"M2");
    oAddDemandOrder(problem, L"O1", L"P1", 2, 2, L"2024-03-09");
    oAddDemandOrder(problem, L"O2", L"P2", 3, 3, L"2024-03-09");
    problem.productionLog = {gDemandDispatchLine(L"d1", {})};
    // P1's latest cycle also makes the only pieces of P2.
    const TzMachineDay day =
        gDemandMachineDay(L"2024-03-05", L"K1", {{{L"P1", L"M1", 3}}, {{L"P1", L"M1", 3}, {L"P2", L"M2", 3}}});
    const auto test = gDispatchedPlanTest(problem, gCandidate(problem, {day}));
    ASSERT_TRUE(test.has_value());
    ASSERT_EQ(test->surplus.size(), 1u);
    EXPECT_EQ(test->surplus[0].productId, L"P1");
    EXPECT_FALSE(test->surplus[0].cycle.has_value());
    EXPECT_FALSE(test->newPlanCalledFor);
    EXPECT_TRUE(test->worseOwners.empty());
}

}  // namespace
}  // namespace dispatch_comparison_test
