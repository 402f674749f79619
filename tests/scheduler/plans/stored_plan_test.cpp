/*
 * Checks how a schedule candidate becomes a stored plan and how a planning window is moved on a
 * problem. In the first test, small builders assemble machine days from arm loads, and the
 * resulting plan is compared field by field with entries written out by hand. The second test
 * changes a problem in place and reads back its dates and its jobs' due dates. Both rely on order,
 * since the expected vectors list entries and due dates in the order of the input.
 */
#include "scheduler/plans/stored_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/demand_fixtures.h"
#include "support/mold_loads.h"

namespace stored_plan_test {
namespace {

TzArmLoad Load(const std::wstring& arm, const std::vector<std::pair<std::wstring, std::int32_t>>& molds,
               std::vector<TzProductStarts> products = {}) {
    TzArmLoad load;
    load.armId = arm;
    load.moldQtys = gMoldLoad(molds);
    load.products = std::move(products);
    // The layout key and the service below are filled in although no expected entry lists them.
    load.layoutRecordKey = L"layout|" + arm;
    load.services.push_back({L"owner", L"P1", L"K", 3});
    return load;
}

TzMachineDay Day(const std::wstring& date, const std::wstring& machine, std::vector<TzCycleSlot> slots) {
    TzMachineDay day;
    day.date = date;
    day.machineId = machine;
    day.cycleSlots = std::move(slots);
    return day;
}

TEST(StoredPlan, OneEntryPerLoadedArmInCandidateOrder) {
    TzFactoryScheduleCand candidate;
    candidate.firstDate = L"2026-05-01";
    candidate.lastDate = L"2026-05-07";
    // Its day holds only an empty load, and afterCycle is 0, yet the release must reach the plan.
    const TzCrewRelease onEmptyDay{L"2026-05-03", L"M9", L"A", L"k9", 0};
    const TzCrewRelease afterCycle{L"2026-05-01", L"M1", L"B", L"k1", 2};
    candidate.crewReleases = {onEmptyDay, afterCycle};
    // With no machine days, the plan still carries both dates and the releases.
    EXPECT_EQ(gStoredPlan(candidate), (TzStoredPlan{L"2026-05-01", L"2026-05-07", {}, {onEmptyDay, afterCycle}}));

    const std::vector<TzProductStarts> starts{{L"P1", L"K", 4}, {L"P2", L"L", 2}};
    TzMoldQty named{L"K", 2, {L"k1", L"k2"}, true};
    TzArmLoad withNames = Load(L"A", {});
    // Set directly because gMoldLoad takes only names and quantities, while this one also carries
    // instance ids and a flag that must survive.
    withNames.moldQtys = {named};
    // Days and cycles are out of order on purpose: May 2 before May 1, cycle 3 before cycle 1. The
    // expected list keeps that order, so sorting would fail. Loads without molds give no entry,
    // even the one with starts.
    candidate.machineDays = {
        Day(L"2026-05-02", L"M2", {{1, {Load(L"A", {{L"K", 1}}, starts), Load(L"B", {{L"L", 1}})}}}),
        Day(L"2026-05-01", L"M1", {{3, {Load(L"A", {}, starts), withNames}}, {1, {Load(L"B", {{L"K", 1}, {L"L", 2}})}}}),
        Day(L"2026-05-03", L"M9", {{1, {Load(L"A", {})}}}),
    };
    const TzStoredPlan plan = gStoredPlan(candidate);
    const std::vector<TzStoredPlanLoadEntry> expected{
        {L"2026-05-02", L"M2", L"A", 1, gMoldLoad({{L"K", 1}}), starts},
        {L"2026-05-02", L"M2", L"B", 1, gMoldLoad({{L"L", 1}}), {}},
        {L"2026-05-01", L"M1", L"A", 3, {named}, {}},
        {L"2026-05-01", L"M1", L"B", 1, gMoldLoad({{L"K", 1}, {L"L", 2}}), {}},
    };
    EXPECT_EQ(plan.loads, expected);
    EXPECT_EQ(plan.crewReleases, candidate.crewReleases);
    EXPECT_EQ(plan.firstDate, L"2026-05-01");
    EXPECT_EQ(plan.lastDate, L"2026-05-07");
}

TEST(PlanWindow, MovesTheWindowAndRedatesStockJobs) {
    TzProblem problem = gDemandProblem();
    const auto stockLine = [](const std::wstring& product, std::int32_t onHand, std::int32_t safety) {
        TzNettingStockLine line;
        line.productId = product;
        line.onHandGoodQty = onHand;
        line.safetyGoodQty = safety;
        return line;
    };
    // P1 is short on its first line (4 of 5), and its second line (9 of 0) must not hide that. P2
    // holds exactly its safety quantity, which counts as covered.
    problem.netting.stock = {stockLine(L"P1", 4, 5), stockLine(L"P2", 5, 5), stockLine(L"P1", 9, 0)};
    const auto job = [](const std::wstring& id, const std::wstring& product, std::int32_t kind) {
        TzJob made;
        made.jobId = id;
        made.productId = product;
        made.demandKind = kind;
        made.dueDate = L"2024-03-06";
        return made;
    };
    problem.jobs = {job(L"short", L"P1", 1), job(L"covered", L"P2", 1), job(L"order", L"P1", 0),
                    job(L"no stock line", L"P3", 1)};
    oSetPlanWindow(problem, L"2024-04-01", L"2024-04-30");
    EXPECT_EQ(problem.firstDate, L"2024-04-01");
    EXPECT_EQ(problem.lastDate, L"2024-04-30");
    std::vector<std::wstring> dues;
    for (const TzJob& j : problem.jobs) dues.push_back(j.dueDate);
    // The short job moves to the first day and the covered one to the last. The kind 0 job and the
    // job without a stock line keep March 6, although it lies outside the new window.
    EXPECT_EQ(dues, (std::vector<std::wstring>{L"2024-04-01", L"2024-04-30", L"2024-03-06", L"2024-03-06"}));
}

}  // namespace
}  // namespace stored_plan_test
