// Reopening a stored plan: the three outcomes, loads outside the plan's dates, the diagnostic
// of layout solves, the removals of a repeated reopening in their order, a long chain of
// repetitions, and the round trip of the solver's own plans.
#include "scheduler/plans/stored_plan_reopening.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "scheduler/plans/mold_availability.h"
#include "scheduler/plans/stored_plan.h"
#include "scheduler/problem/problem_reader.h"
#include "scheduler/solve/schedule_solve.h"
#include "support/generated_schedule_problems.h"
#include "support/schedule_result_dump.h"
#include "support/schedule_soundness.h"
#include "support/stored_plan_fixtures.h"

namespace stored_plan_reopening_test {
namespace {

using zarntest::gStoredLoad;

// Every plan built here runs from 2024-03-04 to 2024-03-10, so the loads on 2024-03-03 and
// 2024-03-11 lie one day outside. The loads keep the order in which they are given.
TzStoredPlan gPlan(std::vector<TzStoredPlanLoadEntry> loads) {
    return {L"2024-03-04", L"2024-03-10", std::move(loads), {}};
}

// Built on the first call and then shared by the tests as a constant. A test that needs a
// different problem copies it or builds its own from the document.
const TzProblem& gProblem() {
    static const TzProblem problem = zarntest::gStoredPlanProblem();
    return problem;
}

// Keeps the order of the entries, so a comparison checks the order of the removals as well as
// their reasons.
std::vector<std::wstring> gReasonCodes(const std::vector<TzTakenOffEntry>& entries) {
    std::vector<std::wstring> codes;
    for (const TzTakenOffEntry& entry : entries) codes.push_back(entry.reasonCode);
    return codes;
}

TEST(StoredPlanReopening, APlanThatHoldsReopensWithTheSolveCountsLast) {
    const TzStoredPlan plan = gPlan({gStoredLoad(L"A", 2, {{L"M3", 1}}), gStoredLoad(L"A", 1, {{L"M3", 1}}),
                                     gStoredLoad(L"B", 1, {{L"M4", 1}})});
    // The third argument decides whether faulty molds may be taken off. With false, the first one
    // would refuse the whole plan.
    const TzResult result = gLoadScheduleFromStoredPlan(gProblem(), plan, false, {});
    ASSERT_FALSE(result.qStoredPlanRejected) << result.storedPlanRejection.message;
    // A plan that holds need not be complete, so Partial is a success here too, but the ok flag is
    // set for Ok alone.
    EXPECT_TRUE(result.resultCode == TzResultCode::Ok || result.resultCode == TzResultCode::Partial);
    EXPECT_EQ(result.ok, result.resultCode == TzResultCode::Ok);
    EXPECT_TRUE(result.takenOff.empty());
    ASSERT_EQ(result.factoryScheduleCands.size(), 1u);
    const TzFactoryScheduleCand& candidate = result.factoryScheduleCands[0];
    EXPECT_EQ(candidate.candId, L"stored-plan");
    EXPECT_EQ(candidate.rank, 1);
    EXPECT_EQ(result.score, candidate.score);
    // The slots are ordered by cycle although the plan named cycle 2 first.
    ASSERT_EQ(candidate.machineDays.size(), 1u);
    ASSERT_EQ(candidate.machineDays[0].cycleSlots.size(), 2u);
    EXPECT_EQ(candidate.machineDays[0].cycleSlots[0].cycleIndex, 1);
    ASSERT_FALSE(result.diagnostics.empty());
    const TzDiagnostic& last = result.diagnostics.back();
    EXPECT_EQ(last.code, L"STORED_PLAN_LAYOUT_SOLVES");
    EXPECT_EQ(last.message, L"Layout oracle calls while loading the stored plan.");
    // The two counts add up to 3, the number of loads in the plan.
    EXPECT_EQ(last.ref, L"independent=2|constrained=1");
}

TEST(StoredPlanReopening, TheOutcomesOfAnInvalidProblemARefusalAndATakeOff) {
    TzProblem invalid = gProblem();
    // A single declaration issue is enough to make the copied problem invalid. The shared problem
    // stays as it was.
    invalid.declarationIssues.push_back({L"MOLD_UNKNOWN", L"A declared mold is unknown.", L"M9", {}});
    const TzStoredPlanLoadEntry outside = gStoredLoad(L"A", 1, {{L"M3", 1}}, {}, L"2024-03-11");
    // Z is a mold the problem does not know, while M4 can be placed. The pair shows whether one
    // bad mold costs the load its good one.
    const TzStoredPlanLoadEntry unknown = gStoredLoad(L"A", 1, {{L"Z", 1}, {L"M4", 1}});

    const TzResult invalidResult = gLoadScheduleFromStoredPlan(invalid, gPlan({outside}), false, {});
    EXPECT_EQ(invalidResult.resultCode, TzResultCode::InvalidProblem);
    EXPECT_FALSE(invalidResult.ok);
    // An invalid problem and a refused plan return the same result code. This flag tells them
    // apart: it is false here and true for the refusal below.
    EXPECT_FALSE(invalidResult.qStoredPlanRejected);
    EXPECT_TRUE(invalidResult.factoryScheduleCands.empty());
    EXPECT_FALSE(invalidResult.diagnostics.empty());
    // The load outside the dates is listed even though the problem is invalid and no candidate is
    // returned.
    EXPECT_EQ(gReasonCodes(invalidResult.takenOff), std::vector<std::wstring>{L"outside_plan_dates"});

    // Without takeOff the load outside the dates is still taken off, and stays in the refusal.
    const TzResult refused = gLoadScheduleFromStoredPlan(gProblem(), gPlan({outside, unknown}), false, {});
    EXPECT_EQ(refused.resultCode, TzResultCode::InvalidProblem);
    EXPECT_TRUE(refused.qStoredPlanRejected);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.factoryScheduleCands.empty());
    EXPECT_EQ(refused.storedPlanRejection.reasonCode, L"EDIT_MOLD_UNKNOWN");
    ASSERT_EQ(refused.takenOff.size(), 1u);
    const TzTakenOffEntry& entry = refused.takenOff[0];
    EXPECT_EQ(entry.reasonCode, L"outside_plan_dates");
    EXPECT_EQ(entry.message, L"The load is outside the plan's dates.");
    EXPECT_EQ(entry.date, L"2024-03-11");
    EXPECT_EQ(entry.molds, outside.molds);

    // The same plan with take-off allowed: Z leaves its load with its own reason code, and the
    // load stays with M4 alone.
    const TzResult reopened = gLoadScheduleFromStoredPlan(gProblem(), gPlan({outside, unknown}), true, {});
    ASSERT_FALSE(reopened.qStoredPlanRejected);
    EXPECT_EQ(gReasonCodes(reopened.takenOff), (std::vector<std::wstring>{L"outside_plan_dates", L"EDIT_MOLD_UNKNOWN"}));
    const TzArmLoad& kept = reopened.factoryScheduleCands.at(0).machineDays.at(0).cycleSlots.at(0).armLoads.at(0);
    ASSERT_EQ(kept.moldQtys.size(), 1u);
    EXPECT_EQ(kept.moldQtys[0].moldId, L"M4");
}

TEST(StoredPlanReopening, AProtectedLoadOutsideTheDatesIsNotTakenOff) {
    const TzStoredPlanLoadEntry outside = gStoredLoad(L"A", 1, {{L"M3", 1}}, {}, L"2024-03-11");
    // Take-off is allowed, and the dispatch D1 names the same load on the same date. That protects
    // the load from the removal for its date, which the earlier test shows for an unprotected
    // load.
    const TzResult result =
        gLoadScheduleFromStoredPlan(gProblem(), gPlan({outside}), true, {zarntest::gDispatchOf(L"D1", {outside}, L"2024-03-11")});
    // Its machine day is not configured, which the dispatch check refuses.
    ASSERT_TRUE(result.qStoredPlanRejected);
    EXPECT_EQ(result.storedPlanRejection.reasonCode, L"dispatch_position_unavailable");
    // The list is empty although the load lies outside the dates, so the refusal comes from the
    // dispatch and not from a removal.
    EXPECT_TRUE(result.takenOff.empty());
}

TEST(StoredPlanReopening, ARepeatedReopeningReturnsItsResultWithThisCallsLaterEntriesBehind) {
    // Each load meets a different fault: a date before the plan, an unknown mold beside a good
    // one, and a mold whose layout fails. The first two are found without a layout, and only the
    // third makes the reopening start again.
    const TzStoredPlan plan = gPlan({gStoredLoad(L"A", 1, {{L"M3", 1}}, {}, L"2024-03-03"),
                                     gStoredLoad(L"A", 1, {{L"Z", 1}, {L"M4", 1}}),
                                     gStoredLoad(L"B", 1, {{L"BIG", 1}})});
    const TzResult result = gLoadScheduleFromStoredPlan(gProblem(), plan, true, {});
    ASSERT_FALSE(result.qStoredPlanRejected) << result.storedPlanRejection.message;
    // The first pass's load outside the dates, the repeated pass's own take-off (made again
    // there), then the layout failure that caused the repetition.
    EXPECT_EQ(gReasonCodes(result.takenOff), (std::vector<std::wstring>{L"outside_plan_dates", L"EDIT_MOLD_UNKNOWN",
                                                                        L"SCHEDULE_CHECK_LAYOUT_FAILED"}));
    EXPECT_EQ(result.takenOff[2].armId, L"B");
    // The entry keeps the molds of the removed load, so the caller can still see what was lost.
    EXPECT_EQ(result.takenOff[2].molds, gStoredLoad(L"B", 1, {{L"BIG", 1}}).molds);
    // Only the repeated pass's solves are counted: one for M4, none for BIG.
    EXPECT_EQ(result.diagnostics.back().ref, L"independent=1|constrained=0");
    ASSERT_EQ(result.factoryScheduleCands.size(), 1u);
    // One layout remains, for the load with M4. The removed BIG leaves none behind.
    EXPECT_EQ(result.factoryScheduleCands[0].armCycleLayouts.size(), 1u);
}

// Many molds that fit no arm, all stored at one position: each pass lays out the first of them,
// which fails, and takes the others off as duplicates; the repetition drops the failed one.
TEST(StoredPlanReopening, AReopeningRepeatedManyTimesEndsWithEveryRemovalInRecursionOrder) {
    // The fixture is extended as JSON before it is read, so the added molds go through the same
    // reading as the others.
    nlohmann::ordered_json document = zarntest::gStoredPlanDocument();
    nlohmann::ordered_json big;
    for (const auto& mold : document["molds"]) {
        // BIG serves as the template, so every copy has the measurements that fail the layout and
        // differs only in its ids.
        if (mold["moldId"] == "BIG") big = mold;
    }
    constexpr int kMolds = 52;
    std::vector<TzStoredPlanLoadEntry> loads;
    for (int i = 1; i <= kMolds; ++i) {
        const std::string id = "BIG" + std::to_string(i);
        nlohmann::ordered_json mold = big;
        mold["moldId"] = id;
        mold["moldInstanceIds"] = {id + "#1"};
        document["molds"].push_back(mold);
        // Each mold gets a product of its own, for example PBIG7 for BIG7.
        document["products"].push_back({{"productId", "P" + id}, {"name", id}, {"moldId", id}, {"heldSince", "2024-03-01"}});
        // All these loads are for arm A in cycle 1, so they compete for one position. Widening the
        // id character by character works because it is plain ASCII.
        loads.push_back(gStoredLoad(L"A", 1, {{std::wstring(id.begin(), id.end()), 1}}));
    }
    // This load stands apart from the others and can be laid out, so a schedule is left once all
    // the failing molds are gone.
    loads.push_back(gStoredLoad(L"B", 2, {{L"M3", 1}}));
    const TzProblem problem = zarntest::gStoredPlanProblem(document);

    std::int32_t repeats = 0;
    const TzResult result = gLoadScheduleFromStoredPlan(problem, gPlan(loads), true, {}, &repeats);
    ASSERT_FALSE(result.qStoredPlanRejected) << result.storedPlanRejection.message;
    // The first pass fails on BIG1, the next on BIG2, and so on to BIG52. Each failure causes one
    // repetition, and the 52nd repetition has only the load on arm B left.
    EXPECT_EQ(repeats, kMolds);
    // One entry for each mold and no more. The first pass also takes 51 loads off as duplicates,
    // but a repeated pass makes its removals again, so those entries must not be kept from the
    // pass before.
    ASSERT_EQ(result.takenOff.size(), static_cast<std::size_t>(kMolds));
    for (int i = 0; i < kMolds; ++i) {
        SCOPED_TRACE(i);
        // Entry 0 is BIG52 and entry 51 is BIG1, since each pass adds its own failure behind the
        // entries of the repetition it started.
        EXPECT_EQ(result.takenOff[i].reasonCode, L"SCHEDULE_CHECK_LAYOUT_FAILED");
        // The deepest repetition's removal comes first, the first pass's last.
        EXPECT_EQ(result.takenOff[i].molds.at(0).moldId, L"BIG" + std::to_wstring(kMolds - i));
    }
    const TzFactoryScheduleCand& candidate = result.factoryScheduleCands.at(0);
    ASSERT_EQ(candidate.machineDays.size(), 1u);
    EXPECT_EQ(candidate.machineDays[0].cycleSlots.at(0).armLoads.at(0).armId, L"B");
}

// Loads of a candidate as (date, machine, arm, cycle, molds, starts), in position order.
using TqPlacedLoad = std::tuple<std::wstring, std::wstring, std::wstring, std::int32_t, std::vector<TzMoldQty>,
                                std::vector<TzProductStarts>>;

// Reads the loads through the stored form, so a solved and a reopened candidate are compared by
// what a plan would keep, whatever order their loads come in.
std::vector<TqPlacedLoad> gPlacedLoads(const TzFactoryScheduleCand& candidate) {
    std::vector<TqPlacedLoad> loads;
    for (const TzStoredPlanLoadEntry& load : gStoredPlan(candidate).loads) {
        loads.emplace_back(load.date, load.machineId, load.armId, load.cycleIndex, load.molds, load.products);
    }
    // Only date, machine, arm and cycle decide the order. Molds and starts are left out because
    // the position already identifies a load, and a difference in them should show up in the
    // comparison itself.
    std::sort(loads.begin(), loads.end(), [](const TqPlacedLoad& a, const TqPlacedLoad& b) {
        return std::tie(std::get<0>(a), std::get<1>(a), std::get<2>(a), std::get<3>(a)) <
               std::tie(std::get<0>(b), std::get<1>(b), std::get<2>(b), std::get<3>(b));
    });
    return loads;
}

TEST(StoredPlanReopening, TheSolversOwnPlanReopensAsSolved) {
    int reopened = 0;
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        // Small problems keep the solve short; arms with and without layout geometry as generated.
        zarntest::TqGeneratedScheduleOutline outline = zarntest::gGeneratedScheduleOutline(seed);
        outline.dates = 1;
        outline.cycleSlots = std::min(outline.cycleSlots, 3);
        if (outline.molds.size() > 4) outline.molds.resize(4);
        // With one date left, only day 0 exists. Entries for later days would point outside the
        // shortened problem, so they are dropped with the dates.
        std::erase_if(outline.unavailableDays, [](const std::pair<std::int32_t, std::int32_t>& day) { return day.second > 0; });
        const TzProblem problem = zarncli::gSchedulerProblemFromJsonText(zarntest::gGeneratedScheduleDocument(outline));
        const TzResult solved = gSolveSchedule(problem, nullptr);
        // A seed without a candidate has no plan to reopen and is passed over. The count at the
        // end keeps this from emptying the test.
        if (solved.factoryScheduleCands.empty()) continue;
        const TzFactoryScheduleCand& original = solved.factoryScheduleCands[0];
        const TzStoredPlan plan = gStoredPlan(original);

        // Take-off is not allowed, so a plan the solver made must hold as it is. The problem's own
        // production log is passed, so the reopening checks the plan against the production the
        // problem already records.
        const TzResult result = gLoadScheduleFromStoredPlan(problem, plan, false, problem.productionLog);
        ASSERT_FALSE(result.qStoredPlanRejected) << std::string(result.storedPlanRejection.message.begin(),
                                                                result.storedPlanRejection.message.end());
        // An empty plan is still reopened and compared, but it does not count as a plan that
        // tested the placing of loads.
        if (!plan.loads.empty()) ++reopened;
        EXPECT_EQ(result.resultCode, solved.resultCode);
        EXPECT_TRUE(result.takenOff.empty());
        const TzFactoryScheduleCand& candidate = result.factoryScheduleCands.at(0);
        EXPECT_EQ(gPlacedLoads(candidate), gPlacedLoads(original));
        EXPECT_EQ(gStoredPlan(candidate).crewReleases, plan.crewReleases);
        EXPECT_TRUE(gCheckScheduleMoldAvailability(candidate, problem).accepted);
        for (const std::string& fault : zarntest::gScheduleCandidateFaults(problem, candidate)) ADD_FAILURE() << fault;
        // Reopens the same plan once more and compares the complete dumps, so a result that varies
        // between two equal calls fails.
        EXPECT_EQ(zarntest::gScheduleResultDump(gLoadScheduleFromStoredPlan(problem, plan, false, problem.productionLog)),
                  zarntest::gScheduleResultDump(result));
    }
    // At least two of the four seeds must give a plan with loads. Otherwise the loop could pass
    // without having placed anything.
    EXPECT_GE(reopened, 2);
}

}  // namespace
}  // namespace stored_plan_reopening_test
