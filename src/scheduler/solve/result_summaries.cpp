/*
 * Builds results and summaries on top of the counts that gSummary takes from the problem. The
 * demand figures come from a candidate's products and machine days, so the candidate has to be
 * complete before it is summarized.
 */
#include "scheduler/solve/result_summaries.h"

#include "scheduler/demand/demand_rollups.h"
#include "scheduler/demand/job_exceptions.h"
#include "scheduler/edits/schedule_view_refresh.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/problem/validate_problem.h"
#include "scheduler/solve/machine_day_from_cand.h"

TzResult gFreshResult(const TzProblem& problem) {
    TzResult result;
    result.summary = gSummary(problem);
    return result;
}

TzResultSummary gPlanSummary(const TzProblem& problem, const TzFactoryScheduleCand& cand) {
    TzResultSummary summary = gSummary(problem);
    oSummarizeDemand(summary, cand.products, cand.machineDays);
    summary.factoryScheduleCandCount = 1;
    summary.sharingRuleWarningCount = cand.sharingRuleWarningCount;
    return summary;
}

void oAddDemandDiagnostics(std::vector<TzDiagnostic>& diagnostics, const TzResultSummary& summary,
                           std::wstring_view unmetMessage) {
    if (summary.unmetRequiredGoodQty >= 1) oAddDiagnostic(diagnostics, L"DEMAND_UNMET_REQUIRED", unmetMessage, L"");
    // belowTargetGoodQty is the wanted shortfall of the owners that state a minimum.
    if (summary.wantedShortGoodQty > summary.belowTargetGoodQty)
        oAddDiagnostic(diagnostics, L"DEMAND_DEFERRED", L"Deferrable demand remains for a later plan.", L"");
    // This note and the deferred one can both appear: a wanted shortfall of 10 with 4 below target
    // adds both, while 4 and 4 adds only this one.
    if (summary.belowTargetGoodQty >= 1)
        oAddDiagnostic(diagnostics, L"DEMAND_BELOW_TARGET", L"Some wanted pieces above stated minimums remain unplanned.",
                       L"");
}

TzResult gEmptyScheduleResult(const TzProblem& problem) {
    TzResult result = gFreshResult(problem);
    if (!qValidateProblem(problem, result.diagnostics)) {
        result.resultCode = TzResultCode::InvalidProblem;
        return result;
    }
    result.resultCode = TzResultCode::Partial;
    result.ok = true;
    TzFactoryScheduleCand cand;
    cand.candId = L"manual-empty";
    cand.rank = 1;
    cand.tradeoffLabel = L"Manual empty";
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
        // Both ends of the window are included. The dates are compared as text, so their text
        // order must be their calendar order.
        if (config.date < problem.firstDate || config.date > problem.lastDate) continue;
        cand.machineDays.push_back(gConfiguredMachineDay(config, L"|manual_empty"));
    }
    // The refresh has to come first: the summary, the score and the job exceptions read
    // cand.products and cand.score, which no other step here sets.
    oRefreshScheduleViews(cand, problem);
    oSummarizeDemand(result.summary, cand.products, cand.machineDays);
    result.score = cand.score;
    result.jobExceptions = gComputedJobExceptions(problem, cand.products);
    // The move gives the candidate away, so everything read from it has to be read before this
    // line.
    result.factoryScheduleCands.push_back(std::move(cand));
    result.summary.factoryScheduleCandCount = 1;
    return result;
}
