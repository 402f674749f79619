// The split of one cycle's starts among the products of a mold: open demand in obligation
// order, then each product's headroom, then the rest to the mold's first product.
#include "scheduler/demand/cycle_products.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "support/demand_fixtures.h"

namespace cycle_products_test {
namespace {

struct TzSplitCase {
    const char* name;
    std::int32_t partsPerCycle;
    std::int32_t copies;
    const wchar_t* machineId;
    std::vector<TzProductStarts> expected;
};

// P1 and P2 of mold M1: P1 has only a wanted rest (O1: 2, none required), P2 a minimum (O2: 3)
// that may run on K1 only.
TzProblem gTwoProductProblem(std::int32_t partsPerCycle) {
    TzProblem problem = gDemandProblem();
    oAddDemandMold(problem, L"M1", partsPerCycle);
    oAddDemandProduct(problem, L"P1", L"M1");
    oAddDemandProduct(problem, L"P2", L"M1");
    oAddDemandOrder(problem, L"O1", L"P1", 2, 0, L"2024-03-05");
    TzNettingOrder& restricted = oAddDemandOrder(problem, L"O2", L"P2", 3, 3, L"2024-03-09");
    restricted.qAllowedMachineIds = true;
    restricted.allowedMachineIds = {L"K1"};
    return problem;
}

TEST(CycleProducts, OpenDemandThenHeadroomThenFirstProduct) {
    const std::vector<TzSplitCase> cases = {
        // The minimum of P2 goes first though P2 comes later in the list; then P1's wanted rest.
        {"minimum before wanted rest", 1, 4, L"K1", {{L"P1", L"M1", 1}, {L"P2", L"M1", 3}}},
        {"demand beyond the capacity", 1, 2, L"K1", {{L"P2", L"M1", 2}}},
        {"demand then the rest to the first", 2, 4, L"K1", {{L"P1", L"M1", 5}, {L"P2", L"M1", 3}}},
        // O2 may not run on K2: P1 takes its demand, P2 only its headroom.
        {"restricted order elsewhere", 1, 4, L"K2", {{L"P1", L"M1", 2}, {L"P2", L"M1", 2}}},
        {"no machine serves everyone", 1, 4, L"", {{L"P1", L"M1", 1}, {L"P2", L"M1", 3}}},
        {"no copies", 1, 0, L"K1", {}},
    };
    for (const TzSplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TzProblem problem = gTwoProductProblem(c.partsPerCycle);
        const auto quantities = gQuantityState(problem, {}, {});
        EXPECT_EQ(gCycleProducts(problem, quantities, c.machineId, {{L"M1", c.copies, {}, false}}), c.expected);
    }
}

TEST(CycleProducts, NeedCountsStartsAtTheYield) {
    // P2 at yield 900 made 9 good pieces from 10 starts; O1 needs 2 more, which takes 3 starts
    // (13 reach 11 good). P1, first in the list, has no demand and gets the one start left.
    TzProblem problem = gDemandProblem();
    oAddDemandMold(problem, L"M1", 1, 900);
    oAddDemandProduct(problem, L"P1", L"M1");
    oAddDemandProduct(problem, L"P2", L"M1");
    oAddDemandOrder(problem, L"O1", L"P2", 11, 11, L"2024-03-09");
    const auto quantities =
        gQuantityState(problem, {gDemandMachineDay(L"2024-03-04", L"K1", {{{L"P2", L"M1", 10}}})}, {});
    ASSERT_EQ(quantities.at(L"P2")->plannedGoodQty, 9);
    const std::vector<TzProductStarts> expected = {{L"P1", L"M1", 1}, {L"P2", L"M1", 3}};
    EXPECT_EQ(gCycleProducts(problem, quantities, L"K1", {{L"M1", 4, {}, false}}), expected);
}

TEST(CycleProducts, OneProductAndMoldsWithoutProducts) {
    TzProblem problem = gDemandProblem();
    oAddDemandMold(problem, L"M1", 2);
    oAddDemandMold(problem, L"M2");
    oAddDemandProduct(problem, L"P1", L"M1");
    oAddDemandOrder(problem, L"O1", L"P1", 3, 3, L"2024-03-09");
    const auto quantities = gQuantityState(problem, {}, {});
    // 3 starts for the minimum, the fourth still to the only product; each mold on its own.
    const std::vector<TzProductStarts> expected = {{L"P1", L"M1", 4}, {L"P1", L"M1", 2}};
    EXPECT_EQ(gCycleProducts(problem, quantities, L"K1",
                             {{L"M1", 2, {}, false}, {L"M2", 3, {}, false}, {L"M1", 1, {}, false}}),
              expected);

    // A product the map lacks, and a mold the problem lacks.
    oAddDemandProduct(problem, L"P9", L"M9");
    EXPECT_THROW(gCycleProducts(problem, quantities, L"K1", {{L"M9", 1, {}, false}}), std::out_of_range);
    EXPECT_THROW(gCycleProducts(problem, gQuantityState(problem, {}, {}), L"K1", {{L"M9", 1, {}, false}}),
                 std::out_of_range);
}

}  // namespace
}  // namespace cycle_products_test
