/*
 * Turns what a reader produced into one line of text, so that two readings can be compared with a
 * single string check, and checks that validation gives one stated refusal. The longer text
 * contains the shorter one, so a difference in jobs, quantities or issues shows in both.
 */
#include "selfcheck/schedule/machines/netting_outcome_probes.h"

#include <vector>

#include "foundation/utf8.h"
#include "scheduler/problem/validate_problem.h"
#include "service/schedule/schedule_quantities_json.h"

namespace zarncli {

// One job J1 of 8 pieces without issues gives "|J1:8"; an issue adds its code, as in
// "!NETTING_MEMBER_INVALID".
std::wstring gJobsAndIssuesText(const TzProblem& problem) {
    std::wstring text;
    for (const TzJob& job : problem.jobs) text += L"|" + job.jobId + L":" + std::to_wstring(job.targetToMakeGoodQty);
    for (const TzDiagnostic& issue : problem.declarationIssues) text += L"!" + issue.code;
    return text;
}

std::wstring gNettingOutcomeText(const TzProblem& problem) {
    std::wstring text = gWideFromUtf8(gServeScheduleNettingJson(problem.netting));
    for (const TzJob& job : problem.jobs) text += L"|" + job.jobId + (job.demandKind != 0 ? L":stock" : L":order");
    return text + gJobsAndIssuesText(problem);
}

void oExpectSingleDiagnostic(const TzProblem& problem, std::wstring_view code, std::wstring_view sentence,
                             TqCliErrorList& errors) {
    std::vector<TzDiagnostic> diagnostics;
    const bool qValid = qValidateProblem(problem, diagnostics);
    oExpectBool(L"invalid problem refused", qValid, false, errors);
    oExpectInt(L"exactly one diagnostic", static_cast<std::int64_t>(diagnostics.size()), 1, errors);
    // The miss is already recorded, and front() needs an entry to exist.
    if (diagnostics.size() != 1) return;
    oExpectText(L"diagnostic code", diagnostics.front().code, code, errors);
    oExpectText(L"diagnostic sentence", diagnostics.front().message, sentence, errors);
}

}  // namespace zarncli
