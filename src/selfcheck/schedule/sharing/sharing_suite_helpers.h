#pragma once
// Two small readers the mold-sharing suites compare through: the verdict of a problem's
// validation with the sharing codes among its diagnostics, as one short text, and the rule ids
// of a list of sharing explanations. Neither catches anything nor changes the problem.
#include <initializer_list>
#include <string>
#include <vector>

#include "devtools/expect_checks.h"
#include "scheduler/problem/problem.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

// "valid" or "invalid" as the validation answers, then "|ATTRIBUTE_INVALID" and
// "|SHARING_RULE_INVALID", in this order, each when at least one diagnostic carries it. Every
// other code stays out of the text.
std::wstring gSharingValidationCodes(const TzProblem& problem);

// "valid" or "invalid" as the validation of the problem answers, then "|" and each of `codes`,
// in the order given, that at least one of its diagnostics carries (each named once).
std::wstring gValidationVerdictWithCodes(const TzProblem& problem, std::initializer_list<const wchar_t*> codes);

// Runs one section of the sharing suites into a record named `caseName`: a standard exception
// that leaves it becomes one more failure text (its message alone); the record is appended,
// passed when no text was added. Any other exception leaves.
void oRunGuardedSharingSection(std::vector<TqCliScheduleTestResult>& results, std::wstring caseName,
                               void (*run)(TqCliErrorList& errors));

// The explanations' rule ids, in list order, an empty id included.
std::vector<std::wstring> gSharingExplanationRuleIds(const std::vector<TzSharingExplanation>& explanations);

}  // namespace zarncli
