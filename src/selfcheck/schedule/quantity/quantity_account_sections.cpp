// Sections 1 to 3 of the quantity account suite: demand notices against the summary, the legacy
// twins, and the assignment beyond a product's allowance, directly and through a serve host.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "devtools/cli_files.h"
#include "devtools/layout_cases.h"
#include "foundation/json_scanners.h"
#include "foundation/utf8.h"
#include "scheduler/edits/manual_edit_wrappers.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/solve/schedule_solve.h"
#include "selfcheck/schedule/quantity/quantity_account_suite.h"
#include "selfcheck/schedule/quantity/quantity_fixtures.h"
#include "selfcheck/schedule/quantity/quantity_frames.h"
#include "selfcheck/schedule/timing/timing_fixtures.h"
#include "service/layout_result_json.h"

namespace zarncli {
namespace {

// Matches the whole code, not a part of it, and answers false for a result without diagnostics.
bool qQuantityAccountHasCode(const TzResult& result, std::wstring_view code) {
    return std::any_of(result.diagnostics.begin(), result.diagnostics.end(),
                       [&](const TzDiagnostic& diagnostic) { return diagnostic.code == code; });
}

// Reads and solves the case afresh on each call, so no result carries over from one check to the
// next.
TzResult gQuantityAccountSolve(const std::wstring& fileName) {
    return gSolveSchedule(gQuantityCaseFromLibrary(fileName).problem, nullptr);
}

// Gives the raw document text, which the serve request needs, where gQuantityCaseFromLibrary gives
// the problem already read.
std::string gQuantityAccountCaseText(const std::string& fileName) {
    return gReadFileUtf8(gWideFromUtf8(gUtf8FromWide(gDefaultScheduleCasesPath()) + "/" + fileName));
}

}  // namespace

// Checks each notice in both directions: a missing notice fails, and so does one that the
// summary's figures do not call for.
void oQuantityAccountNoticesSection(TqCliErrorList& errors) {
    const TzResult rounding = gQuantityAccountSolve(L"k3_qty_max_blocks_rounding.json");
    oExpectBool(L"per-order whole-cycle notice retired",
                qQuantityAccountHasCode(rounding, L"JOB_TARGET_UNREACHABLE_WITHIN_MAXIMUM"), false, errors);
    for (const wchar_t* fileName : {L"k3_qty_min_met.json", L"k3_qty_min_unmet.json", L"k3_qty_min_zero.json",
                                    L"k3_qty_min_zero_legacy_twin.json", L"k3_qty_max_blocks_rounding.json"}) {
        const TzResult result = gQuantityAccountSolve(fileName);
        const std::int64_t belowTarget = result.summary.belowTargetGoodQty;
        // Deferral is the part of the wanted shortage beyond the below-target quantity. With 5
        // wanted short and 3 below target both notices are due; with 3 and 3 only the below-target
        // notice is.
        oExpectBool(L"deferred notice predicate", qQuantityAccountHasCode(result, L"DEMAND_DEFERRED"),
                    result.summary.wantedShortGoodQty > belowTarget, errors);
        oExpectBool(L"below-target notice predicate", qQuantityAccountHasCode(result, L"DEMAND_BELOW_TARGET"),
                    belowTarget > 0, errors);
    }
}

// Solves both documents of each pair independently and compares the texts of their scores and
// first plans.
void oQuantityAccountLegacyTwinsSection(TqCliErrorList& errors) {
    for (const std::wstring base : {L"k3_qty_min_zero", L"k3_qty_min_is_target"}) {
        const TzResult current = gQuantityAccountSolve(base + L".json");
        const TzResult twin = gQuantityAccountSolve(base + L"_legacy_twin.json");
        // Scores are compared before the plan check, so a pair without plans still has its scores
        // tested.
        oExpectText(base, gQuantityScoreText(current.score), gQuantityScoreText(twin.score), errors);
        const bool qBothPlans = !current.factoryScheduleCands.empty() && !twin.factoryScheduleCands.empty();
        oExpectBool(L"twins have plans", qBothPlans, true, errors);
        // front() needs a plan on both sides. Skipping this pair still lets the next one run.
        if (!qBothPlans) continue;
        oExpectText(L"twin whole plan", gTimingTestCandidateEvidence(current.factoryScheduleCands.front()),
                    gTimingTestCandidateEvidence(twin.factoryScheduleCands.front()), errors);
    }
}

// Tests one assignment through the edit functions first, then opens a second case through a serve
// host and asks for its targets.
void oQuantityAccountAllowanceSection(TqCliErrorList& errors) {
    const TqCliScheduleCase allowance = gQuantityCaseFromLibrary(L"k3_manual_assignment_exceeds_allowance.json");
    const TzResult reopened =
        gLoadScheduleFromStoredPlan(allowance.problem, allowance.plan, false, allowance.problem.productionLog);
    // Without a stored plan there is nothing to edit, so the whole section ends here, the serve
    // checks included.
    if (reopened.factoryScheduleCands.empty()) throw std::runtime_error("allowance fixture has no stored plan");
    const TzFactoryScheduleCand& base = reopened.factoryScheduleCands.front();
    const TzJobAssignment assignment{L"2026-06-25", L"TQ-1", L"A1", L"PJ1", L"M1", 2, 1, 1};
    // The selection check must accept the very assignment that the three full operations refuse
    // below. This shows that their refusal comes from a later test than the selection's own.
    oExpectBool(L"selection passes remaining bound",
                gCheckJobAssignmentSelection(base, allowance.problem, assignment).accepted, true, errors);
    // Apply may write to its plan, so it works on a copy and base stays unchanged as the reference
    // for the final comparison.
    TzFactoryScheduleCand resident = base;
    TzFactoryScheduleCand previewed;
    // A braced list is evaluated from left to right, so check, preview and apply run in that
    // order.
    const TzScheduleEditResult outcomes[] = {
        gCheckJobAssignment(base, allowance.problem, assignment, false),
        gPreviewJobAssignment(base, allowance.problem, assignment, previewed, false),
        gApplyJobAssignment(resident, allowance.problem, assignment, false),
    };
    for (const TzScheduleEditResult& outcome : outcomes) {
        oExpectBool(L"allowance refuses mutation", outcome.accepted, false, errors);
        oExpectText(L"allowance refusal code", outcome.reasonCode, L"product_maximum_exceeded", errors);
    }
    // A refusal code alone would not reveal a plan changed before the refusal, so the resident's
    // full evidence is compared with base.
    oExpectText(L"refused apply leaves resident intact", gTimingTestCandidateEvidence(resident),
                gTimingTestCandidateEvidence(base), errors);

    TqZarnServeHost host;
    const std::string text = gQuantityAccountCaseText("k3_manual_assignment_plan_target.json");
    // The plan is lifted out of the case text and placed beside the problem, and the expectations
    // are left out of the request.
    const std::string open =
        "{\"id\":1,\"method\":\"schedule.open\",\"params\":{\"documentId\":\"closed\",\"basePlan\":\"stored\","
        "\"problem\":" +
        gJsonWithoutRootMembers(text, {"plan", "expect"}) + ",\"plan\":" + gJsonScopeText(text, "plan", '{', '}', true) +
        "}}";
    const std::string opened = host.gHandle(gServeJsonMinified(open));
    // The error member is looked up as optional here; an empty text means that the answer carries
    // none.
    oExpectBool(L"closed fixture opened", gJsonScopeText(opened, "error", '{', '}', false).empty(), true, errors);
    // Names the document opened just above, at revision 1. Only the absence of an error is
    // checked, not which targets are listed.
    const std::string targets = host.gHandle(
        "{\"id\":2,\"method\":\"schedule.targets\",\"params\":{\"documentId\":\"closed\",\"revision\":1,\"sequence\":1,"
        "\"selection\":{\"kind\":\"product\",\"productId\":\"PJ1\",\"moldId\":\"M1\",\"cycleCount\":1}}}");
    oExpectBool(L"remaining target offers the mold check", gJsonScopeText(targets, "error", '{', '}', false).empty(),
                true, errors);
}

}  // namespace zarncli
