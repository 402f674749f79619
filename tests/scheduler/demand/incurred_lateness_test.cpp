// Incurred lateness: late deliveries by date, and stock pieces allocated to an order followed
// first in, first out back to the cycles line or count that brought them.
#include "scheduler/demand/incurred_lateness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/demand_fixtures.h"

namespace incurred_lateness_test {
namespace {

struct TzLatenessCase {
    const char* name;
    std::int32_t orderedQty;  // order O1 of P1, due 2024-03-03
    std::vector<TzProductionLogLine> log;
    TzIncurredLateness expected;
};

TzProductionLogLine gLine(const wchar_t* kind, const wchar_t* date, std::int32_t goodQty,
                          const wchar_t* orderId = L"") {
    static int next = 0;
    return gDemandLogLine(L"l" + std::to_wstring(++next), kind, date, L"P1", goodQty, orderId);
}

TEST(IncurredLateness, FollowsStockFirstInFirstOut) {
    const std::vector<TzLatenessCase> cases = {
        // The delivery takes 8 of the 10 counted pieces; the order's 8 from stock are the 2 left
        // of the count (before the due date) and the 6 made late.
        {"count, late cycles, delivery",
         20,
         {gLine(L"count", L"2024-03-02", 10), gLine(L"cycles", L"2024-03-05", 6), gLine(L"delivery", L"2024-03-06", 8)},
         {0, 6, 0}},
        {"late delivery before the count",
         20,
         {gLine(L"delivery", L"2024-03-04", 5, L"O1"), gLine(L"count", L"2024-03-05", 0)},
         {5, 0, 0}},
        {"late delivery after the count",
         20,
         {gLine(L"count", L"2024-03-02", 0), gLine(L"delivery", L"2024-03-04", 5, L"O1")},
         {5, 0, 0}},
        {"count after the due date only", 4, {gLine(L"count", L"2024-03-05", 10)}, {0, 0, 4}},
        // Cycles first on the count day: the count keeps 5 of the 8 dated pieces.
        {"cycles on the count day",
         5,
         {gLine(L"count", L"2024-03-05", 5), gLine(L"cycles", L"2024-03-05", 8)},
         {0, 5, 0}},
        // The delivery of 10 empties the 3 on hand and the rest is dropped, so the later count's
        // 2 pieces are all new.
        {"delivery beyond what is on hand",
         5,
         {gLine(L"count", L"2024-03-02", 3), gLine(L"delivery", L"2024-03-03", 10), gLine(L"count", L"2024-03-05", 2)},
         {0, 0, 2}},
        {"on time production", 5, {gLine(L"cycles", L"2024-03-03", 5)}, {0, 0, 0}},
    };
    for (const TzLatenessCase& c : cases) {
        SCOPED_TRACE(c.name);
        TzProblem problem = gDemandProblem();
        oAddDemandMold(problem, L"M1");
        oAddDemandProduct(problem, L"P1", L"M1");
        oAddDemandOrder(problem, L"O1", L"P1", c.orderedQty, 0, L"2024-03-03");
        problem.productionLog = c.log;
        const auto quantities = gQuantityState(problem, {}, {});
        const auto lateness = gIncurredLateness(problem, *quantities.at(L"P1"));
        ASSERT_EQ(lateness.size(), 1u);
        EXPECT_EQ(lateness.at(L"O1"), c.expected);
    }
}

TEST(IncurredLateness, OrderOwnersOnly) {
    TzProblem problem = gDemandProblem();
    oAddDemandMold(problem, L"M1");
    oAddDemandProduct(problem, L"P1", L"M1", TzStockRule{2, 4, 0});
    oAddDemandProduct(problem, L"P2", L"M1");
    oAddDemandOrder(problem, L"O2", L"P2", 6, 0, L"2024-03-03");
    // A delivery to O2 booked against another product is still late for O2.
    problem.productionLog = {gDemandLogLine(L"c", L"count", L"2024-03-05", L"P1", 10),
                             gDemandLogLine(L"d", L"delivery", L"2024-03-04", L"P1", 3, L"O2")};
    const auto quantities = gQuantityState(problem, {}, {});
    EXPECT_TRUE(gIncurredLateness(problem, *quantities.at(L"P1")).empty());
    const auto lateness = gIncurredLateness(problem, *quantities.at(L"P2"));
    EXPECT_EQ(lateness.at(L"O2"), (TzIncurredLateness{3, 0, 0}));
}

}  // namespace
}  // namespace incurred_lateness_test
