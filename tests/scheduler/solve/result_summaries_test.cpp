// The demand notes a summary calls for, the summary of one candidate, and the empty schedule
// over the plan window of a small problem.
#include "scheduler/solve/result_summaries.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "scheduler/demand/quantity_state.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/problem/problem_reader.h"
#include "scheduler/problem/validate_problem.h"

namespace result_summaries_test {
namespace {

using Json = nlohmann::ordered_json;

// The deferred note depends on the difference between the two shortages: 9 wanted and 7 below
// target leave 2 deferred pieces and give both notes, while 7 and 7 leave none and give only the
// last one.
TEST(ResultSummaries, DemandNotesInTheirOrder) {
    struct Case {
        std::int64_t unmet, wantedShort, belowTarget;
        std::vector<std::wstring> codes;
    };
    const std::vector<Case> cases = {
        {0, 0, 0, {}},
        {0, 7, 7, {L"DEMAND_BELOW_TARGET"}},
        {0, 9, 7, {L"DEMAND_DEFERRED", L"DEMAND_BELOW_TARGET"}},
        {0, 5, 0, {L"DEMAND_DEFERRED"}},
        {1, 0, 0, {L"DEMAND_UNMET_REQUIRED"}},
        {2, 9, 7, {L"DEMAND_UNMET_REQUIRED", L"DEMAND_DEFERRED", L"DEMAND_BELOW_TARGET"}},
    };
    for (const Case& c : cases) {
        TzResultSummary summary;
        summary.unmetRequiredGoodQty = c.unmet;
        summary.wantedShortGoodQty = c.wantedShort;
        summary.belowTargetGoodQty = c.belowTarget;
        // An earlier note is already in the list, so the function has to append. The loop below
        // starts at 1 to skip it.
        std::vector<TzDiagnostic> notes{{L"EARLIER", L"", L"", {}}};
        oAddDemandDiagnostics(notes, summary, L"Short.");
        std::vector<std::wstring> codes;
        for (std::size_t i = 1; i < notes.size(); ++i) {
            codes.push_back(notes[i].code);
            EXPECT_EQ(notes[i].ref, L"");
        }
        EXPECT_EQ(codes, c.codes) << c.unmet << " " << c.wantedShort << " " << c.belowTarget;
        if (c.unmet > 0) {
            EXPECT_EQ(notes[1].message, L"Short.");
        }
        // The deferred note's position depends on the unmet note: it is at 2 when that one
        // precedes it and at 1 when it does not.
        if (c.wantedShort > c.belowTarget) {
            EXPECT_EQ(notes[c.unmet > 0 ? 2 : 1].message, L"Deferrable demand remains for a later plan.");
        }
        if (c.belowTarget > 0) {
            EXPECT_EQ(notes.back().message, L"Some wanted pieces above stated minimums remain unplanned.");
        }
    }
}

// Machine R1 (arms A1, A2 without layout geometry, A3 unavailable) configured the day before
// the plan, on its two dates and the day after; mold X makes P1, of which O1 asks 4 pieces.
Json gDocument() {
    // The order's minimum equals its quantity, so all 4 pieces are required, and a schedule
    // without loads leaves exactly 4 unmet.
    Json document = Json::parse(R"({
      "schema": "zarn.scheduler.problem.v2",
      "plan": {"firstDate": "2024-03-04", "lastDate": "2024-03-05"},
      "machines": [{"machineId": "R1", "arms": [{"armId": "A1"}, {"armId": "A2"}, {"armId": "A3"}]}],
      "machineDayConfigs": [],
      "molds": [{"moldId": "X", "footprintXMm": 400, "footprintZMm": 400, "heightMm": 300, "weightKg": 20,
                 "moldInstanceIds": ["X-a"]}],
      "products": [{"productId": "P1", "name": "Tank", "moldId": "X", "heldSince": "2024-02-01"}],
      "netting": {"orders": [{"orderId": "O1", "number": "O1", "productId": "P1", "orderedQty": 4, "minQty": 4,
                              "dueDate": "2024-03-05"}]}
    })");
    // The first and last dates lie outside the plan and must give no machine day. The machine is
    // unavailable on 2024-03-05, inside the plan, which must still give a day, but a closed one.
    for (const char* date : {"2024-03-03", "2024-03-04", "2024-03-05", "2024-03-06"})
        document["machineDayConfigs"].push_back(
            {{"date", date},
             {"machineId", "R1"},
             {"cycleSlotCount", 3},
             {"qAvailable", std::string(date) != "2024-03-05"},
             {"arms", Json::array({{{"armId", "A1"}}, {{"armId", "A2"}}, {{"armId", "A3"}, {"qAvailable", false}}})}});
    return document;
}

// The document goes through the reader as text, so the tests work on a problem built the same way
// as one read from JSON.
TzProblem gProblem(const Json& document) { return zarncli::gSchedulerProblemFromJsonText(document.dump()); }

TEST(ResultSummaries, TheEmptyScheduleHasAnEmptyMachineDayForEveryDayOfThePlan) {
    const TzProblem problem = gProblem(gDocument());
    const TzResult result = gEmptyScheduleResult(problem);
    // Partial goes together with ok being true: required demand is left open, but the problem
    // itself is valid.
    EXPECT_EQ(result.resultCode, TzResultCode::Partial);
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.diagnostics.empty());
    ASSERT_EQ(result.factoryScheduleCands.size(), 1u);
    const TzFactoryScheduleCand& cand = result.factoryScheduleCands[0];
    EXPECT_EQ(cand.candId, L"manual-empty");
    EXPECT_EQ(cand.rank, 1);
    EXPECT_EQ(cand.tradeoffLabel, L"Manual empty");
    // Four dates are configured and two are in the plan. The assertion stops the test here if the
    // count is wrong, before the days are indexed.
    ASSERT_EQ(cand.machineDays.size(), 2u);
    const std::vector<std::wstring> ids{cand.machineDays[0].machineDayId, cand.machineDays[1].machineDayId};
    EXPECT_EQ(ids, (std::vector<std::wstring>{L"2024-03-04|R1|manual_empty", L"2024-03-05|R1|manual_empty"}));
    EXPECT_TRUE(cand.machineDays[0].qOpen);
    // The day follows the configuration's availability, and although closed it keeps its 3 slots
    // and its arm bounds, as the loop below checks.
    EXPECT_FALSE(cand.machineDays[1].qOpen);
    for (const TzMachineDay& day : cand.machineDays) {
        EXPECT_EQ(day.cycleSlotCount, 3);
        EXPECT_TRUE(day.cycleSlots.empty());
        EXPECT_TRUE(day.activeArmRanges.empty());
        // Arm A3 is unavailable and gets no bounds, which leaves A1 and A2. A2 may run up to cycle
        // 3, the day's slot count, although it has no layout geometry.
        ASSERT_EQ(day.armCycleBounds.size(), 2u);
        EXPECT_EQ(day.armCycleBounds[1].armId, L"A2");
        EXPECT_EQ(day.armCycleBounds[1].cycleLimit, 3);
    }
    EXPECT_EQ(result.summary.factoryScheduleCandCount, 1);
    EXPECT_EQ(result.summary.unmetRequiredGoodQty, 4);
    // One of the two days is open, yet none counts as opened, because no load has been placed on
    // it.
    EXPECT_EQ(result.summary.openedMachineDayCount, 0);
    EXPECT_EQ(result.score, cand.score);
    EXPECT_TRUE(result.candidates.empty());
    EXPECT_TRUE(result.beamTraces.empty());
    // The summary of the candidate alone is the result's.
    EXPECT_EQ(gPlanSummary(problem, cand), result.summary);
}

TEST(ResultSummaries, AnEmptyScheduleOverAWindowWithoutConfiguredDatesAndOfAnInvalidProblem) {
    Json document = gDocument();
    document["plan"] = {{"firstDate", "2024-03-10"}, {"lastDate", "2024-03-12"}};
    const TzProblem problem = gProblem(document);
    std::vector<TzDiagnostic> validation;
    // A plan window without a configured date is still a valid problem, so the result below is an
    // ordinary empty schedule and not an error.
    ASSERT_TRUE(qValidateProblem(problem, validation));
    TzResult result = gEmptyScheduleResult(problem);
    EXPECT_EQ(result.resultCode, TzResultCode::Partial);
    EXPECT_TRUE(result.ok);
    ASSERT_EQ(result.factoryScheduleCands.size(), 1u);
    // The candidate itself is still there; only its list of days is empty.
    EXPECT_TRUE(result.factoryScheduleCands[0].machineDays.empty());

    // The document is built afresh so that the changed plan window does not carry over, and the
    // missing height is the only difference from the valid one.
    document = gDocument();
    document["molds"][0].erase("heightMm");
    const TzProblem invalid = gProblem(document);
    // The list is emptied first because it is compared below with the result's diagnostics and
    // must hold only those of the invalid problem.
    validation.clear();
    ASSERT_FALSE(qValidateProblem(invalid, validation));
    result = gEmptyScheduleResult(invalid);
    EXPECT_EQ(result.resultCode, TzResultCode::InvalidProblem);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.diagnostics, validation);
    // Unlike the window without dates, an invalid problem gives no candidate at all, and its
    // summary is the one made from the problem alone.
    EXPECT_TRUE(result.factoryScheduleCands.empty());
    EXPECT_EQ(result.summary, gSummary(invalid));
}

TEST(ResultSummaries, ThePlanSummaryCountsOpenedDaysAndTheCandidatesWarnings) {
    const TzProblem problem = gProblem(gDocument());
    // The candidate is copied out of the temporary result, so it can be changed here and outlives
    // that result.
    TzFactoryScheduleCand cand = gEmptyScheduleResult(problem).factoryScheduleCands[0];
    TzArmLoad load;
    load.armId = L"A1";
    load.moldQtys = {{L"X", 1, {}, false}};
    // One piece of P1 is made with one copy of X, which leaves 4 - 1 = 3 required pieces unmet.
    load.products = {{L"P1", L"X", 1}};
    cand.machineDays[0].cycleSlots = {{1, {load}}};
    cand.sharingRuleWarningCount = 2;
    // The product quantities have to be worked out again after the load is placed, since those
    // that came with the empty candidate do not include the new piece.
    cand.products = gQuantityState(problem, cand.machineDays, cand.storedLoads);
    const TzResultSummary summary = gPlanSummary(problem, cand);
    // The load in cycle 1 makes the first day count as opened, while the second stays empty and
    // does not count.
    EXPECT_EQ(summary.openedMachineDayCount, 1);
    EXPECT_EQ(summary.unmetRequiredGoodQty, 3);
    EXPECT_EQ(summary.sharingRuleWarningCount, 2);
    EXPECT_EQ(summary.factoryScheduleCandCount, 1);
    EXPECT_EQ(summary.beamTraceCount, 0);
    // The job count depends on the problem and not on the candidate, so placing a load leaves it
    // unchanged.
    EXPECT_EQ(summary.jobCount, gSummary(problem).jobCount);
}

}  // namespace
}  // namespace result_summaries_test
