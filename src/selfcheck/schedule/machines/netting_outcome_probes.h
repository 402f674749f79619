#pragma once
// What the machine checkpoint suite reads of a problem that a reader produced, as texts that two
// readings can be compared by, and the expectation that validation refuses a problem for exactly
// one stated reason.
#include <string>
#include <string_view>

#include "devtools/expect_checks.h"
#include "scheduler/problem/problem.h"

namespace zarncli {

// "|<job id>:<quantity>" for every job in job order, then "!<code>" for every declaration issue.
std::wstring gJobsAndIssuesText(const TzProblem& problem);

// The netting record as the document service writes it, then "|<job id>:order" or ":stock" for
// every job, then gJobsAndIssuesText. What the netting writer throws passes through.
std::wstring gNettingOutcomeText(const TzProblem& problem);

// Validation refuses the problem ("invalid problem refused") with exactly one diagnostic
// ("exactly one diagnostic"); only then are its code and message compared ("diagnostic code",
// "diagnostic sentence").
void oExpectSingleDiagnostic(const TzProblem& problem, std::wstring_view code, std::wstring_view sentence,
                             TqCliErrorList& errors);

}  // namespace zarncli
