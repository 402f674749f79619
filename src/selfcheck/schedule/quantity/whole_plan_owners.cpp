/*
 * Compares how one plan scores under two statements of the same demand, with the score text as the
 * oracle. Three of the four steps build a problem, take a candidate made by hand or by the solver,
 * refresh it and compare the outcome; the other sets score fields directly. A refresh writes into
 * the candidate it is given, so the two sides of a comparison use separate copies. The steps share
 * only the error list and run as a single section.
 */
#include "selfcheck/schedule/quantity/whole_plan_owners.h"

#include <string>
#include <utility>

#include "devtools/expect_checks.h"
#include "scheduler/demand/netting_derivation.h"
#include "scheduler/demand/schedule_score.h"
#include "scheduler/edits/edited_score_fields.h"
#include "scheduler/edits/schedule_view_refresh.h"
#include "scheduler/solve/schedule_solve.h"
#include "selfcheck/schedule/quantity/quantity_fixtures.h"
#include "selfcheck/schedule/runner/schedule_test_sections.h"

namespace zarncli {
namespace {

// Machines M0 and M1 on the due date and M2 on the day after it.
void oThreeMachineDays(TzProblem& problem) {
    // Taken by value, because clear() on the next line destroys the element a reference would
    // point to.
    const TzMachineDayConfig first = problem.machineDayConfigs.at(0);
    problem.machineDayConfigs.clear();
    const wchar_t* dates[] = {L"2026-06-25", L"2026-06-25", L"2026-06-26"};
    for (int index = 0; index < 3; ++index) {
        TzMachineDayConfig config = first;
        config.machineId = L"M" + std::to_wstring(index);
        config.date = dates[index];
        problem.machineDayConfigs.push_back(config);
    }
    problem.lastDate = L"2026-06-26";
}

// One part of a split order: the model with its own id and quantities. The maximum equals the
// ordered quantity, so neither part can take up pieces meant for the other.
TzNettingOrder gSplitOrder(const TzNettingOrder& model, const wchar_t* orderId, std::int32_t ordered,
                           std::int32_t minimum) {
    TzNettingOrder order = model;
    order.orderId = orderId;
    order.number = orderId;
    order.orderedQty = ordered;
    order.minQty = minimum;
    order.maxQty = ordered;
    return order;
}

// The demand of J1 split into a required order of `minimum` and a deferrable order of the rest.
TzProblem gSplitDemandProblem(const TzProblem& problem, std::int32_t minimum) {
    TzProblem split = problem;
    const TzNettingOrder model = problem.orders.at(0);
    split.orders.clear();
    // An empty part is left out. With 6 pieces, a minimum of 3 gives R with 3 required and D with
    // 3 deferrable; a minimum of 0 gives only R with nothing required, and 6 gives only R with
    // everything required.
    if (minimum > 0) split.orders.push_back(gSplitOrder(model, L"R", minimum, minimum));
    if (minimum < 6) split.orders.push_back(gSplitOrder(model, minimum > 0 ? L"D" : L"R", 6 - minimum, 0));
    // The copied jobs and netting record still describe the unsplit order, so both are derived
    // again from the new orders.
    TzNettingDerivation derivation = gNettingDerivation(split);
    split.jobs = std::move(derivation.jobs);
    split.netting = std::move(derivation.netting);
    return split;
}

// Machine day k: two copies of M1 in cycle 1 of arm A1, two starts of P1, no services.
TzMachineDay gTwoPieceMachineDay(int k) {
    TzArmLoad load;
    load.armId = L"A1";
    load.moldQtys.push_back(TzMoldQty{L"M1", 2, {}, false});
    load.products.push_back(TzProductStarts{L"P1", L"M1", 2});
    TzCycleSlot slot;
    slot.cycleIndex = 1;
    slot.armLoads.push_back(load);
    TzMachineDay day;
    // Date and machine id must match what oThreeMachineDays sets up: days 0 and 1 on the due date,
    // day 2 after it.
    day.date = k < 2 ? L"2026-06-25" : L"2026-06-26";
    day.machineId = L"M" + std::to_wstring(k);
    day.qOpen = true;
    day.cycleSlotCount = 1;
    day.cycleSlots.push_back(slot);
    return day;
}

// Plans 0, 2, 4 or 6 pieces, two on each machine day, and scores them once against the whole order
// and once against its split. Both candidates hold identical days, so a difference in score can
// come only from how the demand is charged.
void oSplitDemandOwners(TqCliErrorList& errors) {
    for (const std::int32_t minimum : {0, 3, 6}) {
        for (const int planned : {0, 2, 4, 6}) {
            TzProblem problem = gQuantityTestProblem(6, minimum, -1, 1, 4, 1);
            oThreeMachineDays(problem);
            const TzProblem split = gSplitDemandProblem(problem, minimum);
            TzFactoryScheduleCand whole;
            TzFactoryScheduleCand parts;
            for (int k = 0; 2 * k < planned; ++k) {
                whole.machineDays.push_back(gTwoPieceMachineDay(k));
                parts.machineDays.push_back(gTwoPieceMachineDay(k));
            }
            oRefreshScheduleViews(whole, problem);
            oRefreshScheduleViews(parts, split);
            oExpectText(L"two-legacy-jobs whole-plan oracle", gQuantityScoreText(whole.score),
                        gQuantityScoreText(parts.score), errors);
            // Worked case: days 0 and 1 make 4 pieces in time, which cover the 3 required and 1
            // deferrable. Day 2 makes the last 2 late, and both are deferrable.
            if (minimum == 3 && planned == 6) {
                oExpectInt(L"whole plan late required", whole.score.lateRequiredDemandGoodQty, 0, errors);
                oExpectInt(L"whole plan late deferrable", whole.score.lateDeferrableDemandGoodQty, 2, errors);
            }
        }
    }
}

// Sets the fields by hand, so no plan or problem takes part. The 3 used cycle slots and 7 arm
// loads are there to show that they leave the value at the 300 charged for one late required
// piece.
void oScoreValueFromFields(TqCliErrorList& errors) {
    TzScore score;
    score.requiredDemandCoveredGoodQty = 1;
    score.lateRequiredDemandGoodQty = 1;
    score.usedCycleSlotCount = 3;
    score.armLoadCount = 7;
    score.qOverHeatingKnown = true;
    score.qIdleOvenKnown = true;
    oRefreshScoreValueFromFields(score);
    oExpectInt(L"loads and used cycles add nothing, a late piece is charged", score.scoreValue, 300, errors);
}

// Of 5 ordered pieces only 4 can be made: a shot gives 4, and a second would reach 8, above the
// maximum of 6. The missing piece must cost the same as a separate job for 1 piece that nothing
// serves.
void oCappedBand(TqCliErrorList& errors) {
    const TzProblem problem = gQuantityTestProblem(5, 4, 6, 4, 1, 12);
    const TzResult result = gSolveSchedule(problem, nullptr);
    oExpectBool(L"unreachable oracle has a plan", !result.factoryScheduleCands.empty(), true, errors);
    if (result.factoryScheduleCands.empty()) return;
    TzFactoryScheduleCand whole = result.factoryScheduleCands.front();
    oRefreshEditedScheduleScoreFields(whole, problem);
    TzProblem split = problem;
    // Only the jobs are split, 4 and 1 adding up to the 5 ordered. The orders stay as they are, so
    // deriving the jobs again here would undo the split.
    split.jobs.at(0).targetToMakeGoodQty = 4;
    TzJob wanted = split.jobs.at(0);
    wanted.jobId = L"D";
    wanted.targetToMakeGoodQty = 1;
    // A minimum of 0 makes the extra piece wanted but not required.
    wanted.minToMakeGoodQty = 0;
    wanted.maxToMakeGoodQty = 1;
    split.jobs.push_back(wanted);
    TzFactoryScheduleCand parts = whole;
    oRefreshEditedScheduleScoreFields(parts, split);
    oExpectInt(L"capped band score", whole.score.scoreValue, 3900, errors);
    oExpectText(L"whole-plan wanted quantity oracle", gQuantityScoreText(whole.score), gQuantityScoreText(parts.score),
                errors);
}

void oTwoDayParity(TqCliErrorList& errors) {
    TzProblem problem = gQuantityTestProblem(12, -1, -1, 1, 1, 6);
    oAddQuantityTestSecondDay(problem);
    const TzResult result = gSolveSchedule(problem, nullptr);
    // A plan with a different number of days would not exercise the refresh across a day boundary,
    // so the comparison is skipped after the failure is recorded.
    const bool qTwoDays =
        !result.factoryScheduleCands.empty() && result.factoryScheduleCands.front().machineDays.size() == 2;
    oExpectBool(L"legacy two-day plan", qTwoDays, true, errors);
    if (!qTwoDays) return;
    TzFactoryScheduleCand refreshed = result.factoryScheduleCands.front();
    oRefreshScheduleViews(refreshed, problem);
    // Compared with the score the solver reports for its result, not with the one stored in the
    // candidate.
    oExpectText(L"legacy whole-plan parity", gQuantityScoreText(refreshed.score), gQuantityScoreText(result.score),
                errors);
}

void oWholePlanOwnerSteps(TqCliErrorList& errors) {
    oSplitDemandOwners(errors);
    oScoreValueFromFields(errors);
    oCappedBand(errors);
    oTwoDayParity(errors);
}

}  // namespace

void oAddWholePlanOwnerResult(std::vector<TqCliScheduleTestResult>& results, const std::wstring& title) {
    const std::vector<TqScheduleTestSection> section = {{title.c_str(), oWholePlanOwnerSteps}};
    // The records are moved behind those already in the list, which stay untouched.
    for (TqCliScheduleTestResult& result : gRunScheduleTestSections(L"K3-1 checkpoint ", section)) {
        results.push_back(std::move(result));
    }
}

}  // namespace zarncli
