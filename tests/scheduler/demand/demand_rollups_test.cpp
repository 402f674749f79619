// The roll-ups of a quantity state: the demand fields of a score (wrapping in 32 bits), the
// services of each arm load by owner, and the demand totals of a result summary.
#include "scheduler/demand/demand_rollups.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "support/demand_fixtures.h"

namespace demand_rollups_test {
namespace {

// P1: O1 (2, due 2024-03-05) and O2 (3 wanted, due 2024-03-05); P2 served from stock only.
TzProblem gRollupProblem() {
    TzProblem problem = gDemandProblem();
    oAddDemandMold(problem, L"M1");
    oAddDemandMold(problem, L"M2");
    oAddDemandProduct(problem, L"P1", L"M1");
    oAddDemandProduct(problem, L"P2", L"M2");
    oAddDemandOrder(problem, L"O1", L"P1", 2, 2, L"2024-03-05");
    // Wanting 3 with 0 required makes O2 wholly deferrable, while O1 is wholly required, so the
    // score fields of the two kinds can be told apart.
    oAddDemandOrder(problem, L"O2", L"P1", 3, 0, L"2024-03-05");
    oAddDemandOrder(problem, L"O3", L"P2", 4, 4, L"2024-03-09");
    // The 4 counted pieces of P2 meet O3 in full, so O3 needs no production.
    problem.productionLog = {gDemandLogLine(L"c", L"count", L"2024-03-02", L"P2", 4)};
    return problem;
}

TEST(QuantityScore, CoverageByPlannedProductionOnly) {
    const TzProblem problem = gRollupProblem();
    // One load of 5 on the 6th: O1 gets 2 late, O2 3 late and wanted.
    const auto quantities =
        gQuantityState(problem, {gDemandMachineDay(L"2024-03-06", L"K1", {{{L"P1", L"M1", 5}}})}, {});
    TzScore score;
    // These two fields have nothing to do with demand; they are set so the test can see that
    // oQuantityScore leaves them alone.
    score.scoreValue = 77;
    score.armLoadCount = 3;
    oQuantityScore(score, quantities);
    EXPECT_EQ(score.requiredDemandCoveredGoodQty, 2);
    EXPECT_EQ(score.deferrableDemandCoveredGoodQty, 3);
    // The total is 2 + 3; the 4 pieces that O3 takes from stock are left out.
    EXPECT_EQ(score.totalDemandCoveredGoodQty, 5);
    EXPECT_EQ(score.lateRequiredDemandGoodQty, 2);
    EXPECT_EQ(score.lateDeferrableDemandGoodQty, 3);
    EXPECT_EQ(score.unmetRequiredDemandGoodQty, 0);
    EXPECT_EQ(score.deferredDemandGoodQty, 0);
    EXPECT_EQ(score.scoreValue, 77);
    EXPECT_EQ(score.armLoadCount, 3);

    // An empty state sets the demand fields back to zero, so a call replaces earlier sums and does
    // not add to them.
    oQuantityScore(score, {});
    EXPECT_EQ(score, (TzScore{.scoreValue = 77, .armLoadCount = 3}));
}

TEST(QuantityScore, SumsWrapIn32Bits) {
    TzProductQuantity entry;
    TzJobAccount account;
    account.plannedRequiredGoodQty = 3'000'000'000;
    account.unmetRequiredGoodQty = 3'000'000'000;
    // Both entries are copies, so the edits below reach only the third account. That one keeps its
    // unmet 3e9, which is why the unmet sum is 9e9 while the planned required sum is 6e9.
    entry.accounts = {account, account};
    account.plannedRequiredGoodQty = 0;
    account.plannedWantedGoodQty = 2'000'000'000;
    entry.accounts.push_back(account);
    TzScore score;
    oQuantityScore(score, {{L"P", std::make_shared<const TzProductQuantity>(entry)}});
    EXPECT_EQ(score.requiredDemandCoveredGoodQty, 1'705'032'704);  // 6e9 - 2^32
    EXPECT_EQ(score.deferrableDemandCoveredGoodQty, 2'000'000'000);
    // Adding everything first and wrapping afterwards gives the same number: 8e9 - 2 * 2^32 =
    // -589934592.
    EXPECT_EQ(score.totalDemandCoveredGoodQty, -589'934'592);  // 3705032704 - 2^32
    EXPECT_EQ(score.unmetRequiredDemandGoodQty, 410'065'408);  // 9e9 - 2 * 2^32
}

TEST(LoadServices, OneServicePerOwnerOfTheLoad) {
    const TzProblem problem = gRollupProblem();
    TzFactoryScheduleCand candidate;
    // Five pieces in two cycles: the 4 of the first fill O1's 2 and then 2 of O2, and the 1 of the
    // second goes to the rest of O2.
    candidate.machineDays = {gDemandMachineDay(L"2024-03-04", L"K1", {{{L"P1", L"M1", 4}}, {{L"P1", L"M1", 1}}})};
    candidate.products = gQuantityState(problem, candidate.machineDays, {});
    // A stale service, which the refresh must replace and not extend.
    candidate.machineDays[0].cycleSlots[0].armLoads[0].services = {{L"old", L"P1", L"M1", 9}};
    oRefreshLoadServices(candidate);
    const std::vector<TzLoadService> first = {{L"O1", L"P1", L"M1", 2}, {L"O2", L"P1", L"M1", 2}};
    const std::vector<TzLoadService> second = {{L"O2", L"P1", L"M1", 1}};
    EXPECT_EQ(candidate.machineDays[0].cycleSlots[0].armLoads[0].services, first);
    EXPECT_EQ(candidate.machineDays[0].cycleSlots[1].armLoads[0].services, second);

    // P9 has no entry in candidate.products, and the refresh throws for it instead of skipping the
    // load.
    candidate.machineDays[0].cycleSlots[1].armLoads[0].products = {{L"P9", L"M1", 1}};
    EXPECT_THROW(oRefreshLoadServices(candidate), std::out_of_range);
}

TEST(DemandSummary, TotalsAndOpenedMachineDays) {
    TzProblem problem = gRollupProblem();
    oAddDemandOrder(problem, L"O4", L"P1", 10, 4, L"2024-03-09");
    std::vector<TzMachineDay> days = {gDemandMachineDay(L"2024-03-04", L"K1", {{{L"P1", L"M1", 8}}}),
                                      gDemandMachineDay(L"2024-03-04", L"K2", {{}})};
    // K2 keeps its cycle and arm load but holds no molds, so its day does not count as opened and
    // the expected count is 1.
    days[1].cycleSlots[0].armLoads[0].moldQtys.clear();
    const auto quantities = gQuantityState(problem, days, {});
    TzResultSummary summary;
    summary.jobCount = 7;
    // The 1000 must give way to the 8 pieces of the plan, while jobCount stays at 7.
    summary.plannedGoodQty = 1000;
    oSummarizeDemand(summary, quantities, days);

    TzResultSummary expected;
    expected.jobCount = 7;
    expected.targetToMakeGoodQty = 2 + 3 + 0 + 10;  // O3 is served from stock
    expected.plannedGoodQty = 8;
    expected.plannedStartsQty = 8;
    expected.fromStockGoodQty = 4;
    // O1 2, O4 its minimum 4 then O2 2 of its 3 wanted: O2 short 1, O4 short 6.
    expected.notPlacedGoodQty = 1 + 6;
    expected.wantedShortGoodQty = 1 + 6;
    // Of the 7 missing pieces, 6 count here, the amount O4 is short.
    expected.belowTargetGoodQty = 6;
    expected.openedMachineDayCount = 1;
    EXPECT_EQ(summary, expected);
}

}  // namespace
}  // namespace demand_rollups_test
