/*
 * Checks yield bookkeeping on two library cases, one through plan edits and one through
 * validation. The first section reopens a stored plan once, then turns each "previews" entry into
 * an assignment, previews it and applies it to a fresh copy of that plan. An accepted copy is
 * wrapped as a one-candidate result, so that the shared quantity contract can judge it against the
 * entry's own expectation. The second section only searches the validation findings for one code.
 * Both append to the error list they are given.
 */
#include "selfcheck/schedule/quantity/yield_account_suite.h"

#include <algorithm>
#include <string>

#include "factory/case_factory.h"
#include "foundation/json_scanners.h"
#include "scheduler/demand/demand_rollups.h"
#include "scheduler/edits/manual_edit_wrappers.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/problem/validate_problem.h"
#include "selfcheck/schedule/expect/quantity_contract_expect.h"
#include "selfcheck/schedule/quantity/quantity_fixtures.h"
#include "selfcheck/schedule/quantity/quantity_frames.h"
#include "selfcheck/schedule/runner/schedule_test_sections.h"

namespace zarncli {
namespace {

// An entry of "expect.previews" without its own "expect": the product assignment it describes,
// always of one copy.
TzJobAssignment gYieldAccountAssignment(const std::string& entry) {
    // The nested "expect" is cut out first, so that a key inside it cannot be taken for a member
    // of the assignment.
    const std::string members = gJsonWithoutRootMembers(entry, {"expect"});
    TzJobAssignment assignment;
    assignment.date = gOptionalJsonString(members, "date", L"");
    assignment.machineId = gOptionalJsonString(members, "machineId", L"");
    assignment.armId = gOptionalJsonString(members, "armId", L"");
    assignment.productId = gOptionalJsonString(members, "productId", L"");
    assignment.moldId = gOptionalJsonString(members, "moldId", L"");
    qJsonInt(members, "beginCycleIndex", assignment.beginCycleIndex);
    qJsonInt(members, "cycleCount", assignment.cycleCount);
    assignment.copyCount = 1;
    return assignment;
}

// The applied copy as a result of its own, for the quantity contract to read its account.
TzResult gYieldAccountAppliedResult(const TzFactoryScheduleCand& applied) {
    // Only the candidate, the score and the demand summary are filled; the other fields keep their
    // defaults. The summary is built from the applied copy's own products and machine days, so it
    // reflects the edit and not the reopened base.
    TzResult result;
    result.factoryScheduleCands.push_back(applied);
    result.score = applied.score;
    oSummarizeDemand(result.summary, applied.products, applied.machineDays);
    return result;
}

void oYieldAccountManualSection(TqCliErrorList& errors) {
    const TqCliScheduleCase yieldCase = gYieldCaseFromLibrary(L"k3_yield_manual_assignment");
    const TzResult reopened =
        gLoadScheduleFromStoredPlan(yieldCase.problem, yieldCase.plan, false, yieldCase.problem.productionLog);
    // The loop below calls front() on the candidates, which is undefined on an empty vector, so
    // this return must stay ahead of it.
    if (reopened.qStoredPlanRejected || reopened.factoryScheduleCands.empty()) {
        errors.push_back(L"k3_yield_manual_assignment has no empty base");
        return;
    }
    const std::string previews = gJsonScopeText(yieldCase.expectJson, "previews", '[', ']', false);
    for (const std::string& entry : gJsonObjectTexts(previews)) {
        const TzJobAssignment assignment = gYieldAccountAssignment(entry);
        const std::string expect = gJsonScopeText(entry, "expect", '{', '}', true);
        bool qOk = false;
        qJsonBool(expect, "ok", qOk);
        // A new copy for each entry keeps one entry's pieces from counting against the product's
        // maximum in the next.
        TzFactoryScheduleCand applied = reopened.factoryScheduleCands.front();
        TzFactoryScheduleCand previewed;
        // The preview has to come before the apply: both take the same copy, and afterwards it
        // would already hold the assignment.
        const TzScheduleEditResult preview =
            gPreviewJobAssignment(applied, yieldCase.problem, assignment, previewed, false);
        const TzScheduleEditResult apply = gApplyJobAssignment(applied, yieldCase.problem, assignment, false);
        oExpectBool(L"manual preview", preview.accepted, qOk, errors);
        oExpectBool(L"manual apply", apply.accepted, qOk, errors);
        if (qOk) {
            // The mismatch has been recorded by the two checks above; going on would compare the
            // score of an edit that was refused.
            if (!preview.accepted || !apply.accepted) continue;
            oExpectText(L"preview and applied scores", gQuantityScoreText(applied.score),
                        gQuantityScoreText(previewed.score), errors);
            TqCliScheduleCase entryCase = yieldCase;
            entryCase.expectJson = expect;
            oExpectQuantityContract(entryCase, gYieldAccountAppliedResult(applied), errors);
        } else {
            // The reason codes are compared even if an attempt was wrongly accepted, so such an
            // entry can add further texts.
            oExpectText(L"oversized preview refused", preview.reasonCode, L"product_maximum_exceeded", errors);
            oExpectText(L"oversized apply refused", apply.reasonCode, L"product_maximum_exceeded", errors);
        }
    }
}

void oYieldAccountRetiredNoticeSection(TqCliErrorList& errors) {
    const TqCliScheduleCase blocksCase = gYieldCaseFromLibrary(L"k3_yield_max_blocks");
    std::vector<TzDiagnostic> diagnostics;
    qValidateProblem(blocksCase.problem, diagnostics);
    // Other findings of the validation do not matter here; only the presence of this one code
    // fails the section.
    const bool qRetiredNotice = std::any_of(diagnostics.begin(), diagnostics.end(), [](const TzDiagnostic& d) {
        return d.code == L"JOB_TARGET_UNREACHABLE_WITHIN_MAXIMUM";
    });
    oExpectBool(L"per-job whole-cycle notice retired", qRetiredNotice, false, errors);
}

}  // namespace

std::vector<TqCliScheduleTestResult> gScheduleYieldAccountTests() {
    return gRunScheduleTestSections(
        L"K3-2a ",
        {
            {L"manual assignments read each fixture's complete prospective account", oYieldAccountManualSection},
            {L"the per-job whole-cycle yield notice is retired", oYieldAccountRetiredNoticeSection},
        });
}

}  // namespace zarncli
