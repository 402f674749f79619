/*
 * Words validation outcomes as short texts that a section can compare in one step, and runs a
 * section so that it ends in one record even when a standard exception leaves it.
 */
#include "selfcheck/schedule/sharing/sharing_suite_helpers.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "foundation/utf8.h"
#include "scheduler/problem/validate_problem.h"

namespace zarncli {

// Codes follow the order of the argument list and appear once each, however often they were
// raised: two SHARING_RULE_INVALID entries in a refused problem give
// "invalid|SHARING_RULE_INVALID". Codes not asked for are left out.
std::wstring gValidationVerdictWithCodes(const TzProblem& problem, std::initializer_list<const wchar_t*> codes) {
    std::vector<TzDiagnostic> diagnostics;
    std::wstring text = qValidateProblem(problem, diagnostics) ? L"valid" : L"invalid";
    for (const wchar_t* code : codes) {
        const bool qCarried = std::any_of(diagnostics.begin(), diagnostics.end(),
                                          [code](const TzDiagnostic& diagnostic) { return diagnostic.code == code; });
        if (qCarried) text += std::wstring(L"|") + code;
    }
    return text;
}

std::wstring gSharingValidationCodes(const TzProblem& problem) {
    return gValidationVerdictWithCodes(problem, {L"ATTRIBUTE_INVALID", L"SHARING_RULE_INVALID"});
}

void oRunGuardedSharingSection(std::vector<TqCliScheduleTestResult>& results, std::wstring caseName,
                               void (*run)(TqCliErrorList& errors)) {
    TqCliScheduleTestResult result;
    result.caseName = std::move(caseName);
    try {
        // The section writes straight into the record, so failures found before an exception are
        // kept.
        run(result.errors);
    } catch (const std::exception& error) {
        result.errors.push_back(gWideFromUtf8(error.what()));
    }
    // The record has to be finished before it is moved into the list.
    oFinishScheduleTestResult(result);
    results.push_back(std::move(result));
}

std::vector<std::wstring> gSharingExplanationRuleIds(const std::vector<TzSharingExplanation>& explanations) {
    std::vector<std::wstring> ids;
    ids.reserve(explanations.size());
    for (const TzSharingExplanation& explanation : explanations) ids.push_back(explanation.ruleId);
    return ids;
}

}  // namespace zarncli
