/*
 * Builds a scheduling problem from JSON text and takes it through two paths, a fresh solve and the
 * reopening of a hand-written stored plan, then compares the totals both report. The one parsed
 * problem serves both paths, so a difference between them cannot come from the input. The text is
 * put together first, the reader turns it into jobs, and the job count is checked before anything
 * is solved. Failures gather in the single record's error list, which also takes the message of a
 * standard exception.
 */
#include "selfcheck/schedule/setup_counts/netting_residual_suite.h"

#include <algorithm>
#include <exception>
#include <string>

#include "devtools/expect_checks.h"
#include "foundation/utf8.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/problem/problem_reader.h"
#include "scheduler/solve/schedule_solve.h"

namespace zarncli {
namespace {

// The id is placed between quotes without escaping, so it must hold no quote or backslash. The
// order's quantity of 1500000000 still fits a signed 32-bit number, whose limit is 2147483647.
std::string gResidualOrder(const char* orderId) {
    const std::string id = std::string("\"") + orderId + "\"";
    return "{\"orderId\":" + id + ",\"number\":" + id +
           ",\"productId\":\"P\",\"orderedQty\":1500000000,\"dueDate\":\"2026-08-14\",\"priority\":100}";
}

// Each quantity in the text fits 32 bits by itself, and the limit is passed when they are added: 3
// orders of 1500000000 make 4500000000. A sum wrapped to 32 bits would read 205032704. Supply
// matches exactly, 3 mold copies times 1500000000 parts, so one cycle leaves neither shortage nor
// surplus.
std::string gResidualProblemText() {
    return std::string(
               "{\"schema\":\"zarn.scheduler.problem.v2\",\"basePlan\":\"automatic\","
               "\"plan\":{\"schema\":\"zarn.schedule.plan.v3\",\"firstDate\":\"2026-08-12\","
               "\"lastDate\":\"2026-08-12\",\"loads\":[]},"
               "\"moldTransferLagSlots\":0,\"moldToMoldClearance\":{\"minMm\":0,\"targetMm\":0},"
               "\"layoutSearchProfile\":{\"mode\":\"fast\",\"maxSequenceVariants\":1,\"timeBudgetMs\":10000,"
               "\"qUsePolarRings\":true,\"qDeterministic\":true,\"qLoadOnly\":true},"
               "\"machineDayConfigs\":[{\"date\":\"2026-08-12\",\"machineId\":\"TQ-1\",\"qAvailable\":true,"
               "\"cycleSlotCount\":3,\"arms\":[{\"armId\":\"A1\",\"armType\":\"Straight\",\"qAvailable\":true,"
               "\"straightSpiderDiameterMm\":2600,\"spiderDiameterMm\":2600,\"rotationEnvelopeDiameterMm\":2600,"
               "\"centerDeadHeightMm\":0}]}],"
               "\"molds\":[{\"moldId\":\"QUAD\",\"footprintShape\":\"circle\",\"diameterMm\":700,\"heightMm\":100,"
               "\"weightKg\":50,\"moldInstanceIds\":[\"QUAD-1\",\"QUAD-2\",\"QUAD-3\"],"
               "\"partsPerCycle\":1500000000}],"
               "\"products\":[{\"productId\":\"P\",\"name\":\"P\",\"heldSince\":\"2026-06-24\",\"moldId\":\"QUAD\"}],"
               "\"netting\":{\"orders\":[") +
           gResidualOrder("A") + "," + gResidualOrder("B") + "," + gResidualOrder("C") + "]}}";
}

// Joining target and planned quantity in one text makes a failed check show both numbers.
std::wstring gTotalsText(const TzResult& result) {
    return std::to_wstring(result.summary.targetToMakeGoodQty) + L"/" + std::to_wstring(result.summary.plannedGoodQty);
}

// The one cycle that meets the whole demand, as a stored plan of the problem's window.
TzStoredPlan gResidualPlan(const TzProblem& problem) {
    TzStoredPlan plan;
    plan.firstDate = problem.firstDate;
    plan.lastDate = problem.lastDate;
    TzStoredPlanLoadEntry load;
    load.date = L"2026-08-12";
    load.machineId = L"TQ-1";
    load.armId = L"A1";
    load.cycleIndex = 1;
    load.molds = {{L"QUAD", 3, {}, false}};
    // The quantity is 3 copies times 1500000000 parts and needs the 64-bit literal. It must change
    // together with the order quantities and the parts per cycle in the problem text.
    load.products = {{L"P", L"QUAD", 4500000000LL}};
    plan.loads.push_back(std::move(load));
    return plan;
}

void oExpectResidualTotals(TqCliErrorList& errors) {
    const TzProblem problem = gSchedulerProblemFromJsonText(gResidualProblemText());
    // Without exactly one job for each of the three orders, the expected totals below would say
    // nothing, so the section stops here.
    if (!problem.declarationIssues.empty() || problem.jobs.size() != 3) {
        errors.push_back(L"three jobs were expected");
        return;
    }
    const TzResult solved = gSolveSchedule(problem, nullptr);
    oExpectText(L"the solve's totals", gTotalsText(solved), L"4500000000/4500000000", errors);
    oExpectText(L"every required piece made: the solve is ok", gResultCodeName(solved.resultCode), L"ok", errors);
    oExpectBool(L"the solve is ok", solved.ok, true, errors);
    oExpectBool(L"no unmet notice",
                std::any_of(solved.diagnostics.begin(), solved.diagnostics.end(),
                            [](const TzDiagnostic& d) { return d.code == L"DEMAND_UNMET_REQUIRED"; }),
                false, errors);
    // A rejected plan adds its line but does not stop the section, so the totals are compared and
    // may add a second one.
    const TzResult reopened = gLoadScheduleFromStoredPlan(problem, gResidualPlan(problem), false, {});
    oExpectBool(L"the stored plan loads", reopened.qStoredPlanRejected, false, errors);
    oExpectText(L"the stored views' totals", gTotalsText(reopened), L"4500000000/4500000000", errors);
}

}  // namespace

std::vector<TqCliScheduleTestResult> gScheduleNettingResidualTests() {
    TqCliScheduleTestResult result;
    result.caseName = L"K3-H1 C7 demand totals past 2^31 in the solve and in the stored views";
    try {
        oExpectResidualTotals(result.errors);
    } catch (const std::exception& error) {
        result.errors.push_back(gWideFromUtf8(error.what()));
    }
    // Placed after the catch so that the record is finished whether the checks ran through or
    // threw, with its error list already complete.
    oFinishScheduleTestResult(result);
    return {result};
}

}  // namespace zarncli
