// What the scheduler makes of the molds it is given: a mold without one of its physical
// dimensions or its weight makes the solve refuse the problem with the code that names the
// fault, and two molds whose declared sharing attributes differ may share an arm in a manual
// edit when historical practice recorded the pair on the machine, with a warning.
#include <string>

#include "scheduler/demand/sharing_attributes.h"
#include "scheduler/edits/manual_edit_wrappers.h"
#include "scheduler/solve/schedule_solve.h"
#include "selfcheck/schedule/edit_invariants/edit_invariant_fixtures.h"
#include "selfcheck/schedule/edit_invariants/edit_invariant_sections.h"
#include "selfcheck/schedule/edit_invariants/edit_reason_checks.h"

namespace zarncli {
namespace {

struct TqIncompleteMoldCase {
    void (*clear)(TqMold& mold);
    const wchar_t* code;
};

const TqIncompleteMoldCase kIncompleteMoldCases[] = {
    {[](TqMold& mold) { mold.footprintXUm = 0; }, L"MOLD_DIMENSIONS_INVALID"},
    {[](TqMold& mold) { mold.footprintZUm = 0; }, L"MOLD_DIMENSIONS_INVALID"},
    {[](TqMold& mold) { mold.heightUm = 0; }, L"MOLD_DIMENSIONS_INVALID"},
    {[](TqMold& mold) { mold.weightKg = 0.0; }, L"MOLD_WEIGHT_INVALID"},
};

}  // namespace

void oEditInvariantIncompleteMolds(const TqEditInvariantTransform& transform, TqCliErrorList& errors) {
    for (const TqIncompleteMoldCase& incomplete : kIncompleteMoldCases) {
        TzProblem problem = gTransformedEditInvariantProblem(transform, 1, 0, 1);
        incomplete.clear(problem.factory.moldManager[0]);
        const TzResult result = gSolveSchedule(problem, nullptr);
        if (result.resultCode != TzResultCode::InvalidProblem || !qScheduleHasDiagnostic(result, incomplete.code)) {
            errors.push_back(L"an incomplete mold bypassed scheduler input validation");
        }
    }
}

void oEditInvariantHistoricalPairing(const TqEditInvariantTransform& transform, TqCliErrorList& errors) {
    TzProblem problem = gTransformedEditInvariantProblem(transform, 1, 0, 2);
    problem.scheduleRuleProfile.id = L"pelk_history_v1";
    problem.scheduleRuleProfile.compatibilityStrategy = TzCompatibilityStrategy::HistoricalPractice;
    // MOLD-Y differs from MOLD-X only in its special feature, which the neutral rules compare.
    TqMold moldY = gEditInvariantMoldSpec(L"MOLD-Y", 1);
    moldY.otherFeatures = L"metal-insert";
    problem.factory.moldManager.oAddCopiesFromSpec(moldY);
    if (TqMold* moldX = problem.factory.moldManager.gMoldByMoldId(L"MOLD-X")) moldX->otherFeatures = L"none";
    oAddEditInvariantSecondJob(problem, L"JOB-Y", L"PRODUCT-Y", L"MOLD-Y");
    problem.historicalCompatibilityPairs.push_back(
        {L"MOLD-X", L"MOLD-Y", L"M1", 8, L"", L"", L"test:historical-manual-pair"});
    oResolveSharingAttributes(problem);

    TzFactoryScheduleCand candidate = gEditInvariantStartingPlan(problem);
    if (!gApplyJobAssignment(candidate, problem, gCliJobAssignment(L"M1", L"A", 1, 1, L"PRODUCT-X", L"MOLD-X"), false)
             .accepted) {
        errors.push_back(L"historical manual pairing setup failed");
        return;
    }
    const TzScheduleEditResult paired = gCheckJobAssignment(
        candidate, problem, gCliJobAssignment(L"M1", L"A", 1, 1, L"PRODUCT-Y", L"MOLD-Y"), false);
    if (!paired.accepted) errors.push_back(L"historical manual pairing was rejected");
    oExpectScheduleEditReason(paired, L"HISTORICAL_COMPATIBILITY_RULE_CONFLICT", errors);
}

}  // namespace zarncli
