// The netting outcome probes: the jobs-and-issues text in list order, and the single-diagnostic
// expectation that compares no code unless exactly one diagnostic came back.
#include "selfcheck/schedule/machines/netting_outcome_probes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarncli {
namespace netting_outcome_probes_test {
namespace {

// Kind 0 shows as "order" and kind 1 as "stock" in the outcome text.
TzJob Job(const std::wstring& id, std::int32_t quantity, std::int32_t kind) {
    TzJob job;
    job.jobId = id;
    job.targetToMakeGoodQty = quantity;
    job.demandKind = kind;
    return job;
}

TEST(NettingOutcomeProbes, JobsThenIssuesInListOrder) {
    TzProblem problem;
    EXPECT_EQ(gJobsAndIssuesText(problem), L"");
    problem.jobs = {Job(L"SO-2", 6, 0), Job(L"stock:P-1", -1, 1)};
    problem.declarationIssues = {TzDiagnostic{L"NETTING_ID_INVALID", L"first message", L"", {}},
                                 TzDiagnostic{L"NETTING_ID_INVALID", L"another message", L"", {}}};
    // Each job adds its id and quantity after a bar, and each issue adds only its code after an
    // exclamation mark. Equal codes are repeated, messages are left out and a negative quantity is
    // printed as it is.
    EXPECT_EQ(gJobsAndIssuesText(problem), L"|SO-2:6|stock:P-1:-1!NETTING_ID_INVALID!NETTING_ID_INVALID");
    const std::wstring outcome = gNettingOutcomeText(problem);
    // The kinds of all jobs come first and the quantities follow directly.
    EXPECT_NE(outcome.find(L"|SO-2:order|stock:P-1:stock|SO-2:6"), std::wstring::npos) << outcome;
}

TEST(NettingOutcomeProbes, TwoDiagnosticsCompareNoCode) {
    TzProblem problem;
    problem.declarationIssues = {
        TzDiagnostic{L"NETTING_UNREADABLE", L"The problem states netting more than once.", L"", {}},
        TzDiagnostic{L"NETTING_ID_INVALID", L"x", L"", {}}};
    TqCliErrorList errors;
    // The code and message equal those of the first diagnostic, yet the count alone is reported.
    oExpectSingleDiagnostic(problem, L"NETTING_UNREADABLE", L"The problem states netting more than once.", errors);
    ASSERT_EQ(errors.size(), 1u);
    // rfind from position 0 tests for a prefix, so the text after "got " is left open.
    EXPECT_EQ(errors.front().rfind(L"exactly one diagnostic: expected 1, got ", 0), 0u) << errors.front();
}

}  // namespace
}  // namespace netting_outcome_probes_test
}  // namespace zarncli
