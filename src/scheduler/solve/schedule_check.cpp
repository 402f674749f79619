/*
 * Checks one manual edit in a fixed order: validation, sharing rules, thermal windows, then the
 * layout of the arm load. The steps append to one diagnostics list in the result, and a refusal by
 * the sharing, thermal, quantity or layout step is then moved to the front, ahead of warnings
 * collected earlier. gCheckSchedule validates the problem before it hands over to
 * gCheckScheduleForValidatedProblem, which relies on that having been done. The thermal assessment
 * must be in the result before oJudgeCheckLayout runs, because it can lower the fit signal.
 */
#include "scheduler/solve/schedule_check.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

#include "foundation/length_text.h"
#include "scheduler/problem/validate_manual_edit.h"
#include "scheduler/problem/validate_problem.h"
#include "scheduler/solve/layout_bridge.h"
#include "scheduler/solve/process_compatibility.h"

namespace {

// The diagnostics from `first` on move, in their order, before all others.
void oMoveToFront(std::vector<TzDiagnostic>& diagnostics, std::size_t first) {
    // With [a, b, c, d] and `first` 2 the list becomes [c, d, a, b]. When `first` equals the size,
    // nothing moves.
    std::rotate(diagnostics.begin(), diagnostics.begin() + static_cast<std::ptrdiff_t>(first), diagnostics.end());
}

void oRefuse(TzCheckResult& result, TzResultCode code) {
    result.resultCode = code;
    result.ok = false;
    result.fitSignal = TzFitSignal::Red;
}

// Call this only for an edit that passed validation: an arm that cannot be found is treated as a
// logic error, not as a finding for the diagnostics.
const TzMachineArm& gEditArm(const TzProblem& problem, const TzManualEdit& edit,
                             const TzMachineDayConfigIndex* configs = nullptr) {
    const TzMachineDayConfig* config = gMachineDayConfig(problem, configs, edit.date, edit.machineId);
    if (config != nullptr) {
        for (const TzMachineArm& arm : config->arms) {
            if (arm.armId == edit.armId) return arm;
        }
    }
    throw std::logic_error("a validated edit names an arm its machine day does not have");
}

std::wstring gMillimetreText(std::int64_t micrometres) {
    return zarncli::gLengthText(micrometres, TqLengthUnit::Millimetres, 3, true);
}

// Step 4 to 6: the thermal findings of the load. False when the thermal state refuses it.
bool qAddThermalFindings(TzCheckResult& result, const TzManualEdit& edit) {
    const TzLoadThermalAssessment& assessment = result.thermalAssessment;
    const std::vector<TzTimingDiagnostic> thermal = gLoadThermalDiagnostics(assessment);
    std::vector<TzDiagnostic>& diagnostics = result.diagnostics;
    if (assessment.thermalState == TzThermalState::Fail) {
        // The size before the loop marks where the thermal errors begin, so that exactly these
        // move ahead of the sharing warnings already in the list.
        const std::size_t first = diagnostics.size();
        for (const TzTimingDiagnostic& finding : thermal) {
            // A refusal reports errors only; findings of lower severity are left out of it.
            if (finding.severity != TzTimingDiagnosticSeverity::Error) continue;
            oAddDiagnostic(diagnostics,
                           finding.code == L"PROCESS_FORBIDDEN" ? L"EDIT_PROCESS_FORBIDDEN" : L"EDIT_PROCESS_WINDOW_CONFLICT",
                           finding.message, finding.reference);
        }
        oMoveToFront(diagnostics, first);
        oRefuse(result, TzResultCode::Partial);
        return false;
    }
    if (assessment.thermalState == TzThermalState::Pass) {
        oAddDiagnostic(diagnostics, L"SCHEDULE_CHECK_PROCESS_WINDOW", gLoadThermalSummary(assessment), edit.machineId);
    }
    // An unverified state does not stop the check. Its findings all get one code here, while in
    // the other states that reach this point they keep their own, and oJudgeCheckLayout later
    // turns a green signal yellow.
    const bool qUnverified = assessment.thermalState == TzThermalState::Unverified;
    for (const TzTimingDiagnostic& finding : thermal) {
        oAddDiagnostic(diagnostics, qUnverified ? std::wstring(L"EDIT_PROCESS_WINDOW_UNVERIFIED") : finding.code,
                       finding.message, finding.reference);
    }
    return true;
}

}  // namespace

void oJudgeCheckLayout(TzCheckResult& result, const TzProblem& problem, const TqLayoutResult& layout) {
    result.fitWitness = gFitWitnessFromLayout(layout);
    result.fitSignal = gFitSignalFromLayout(layout);
    // A layout that fits cannot make up for unverified thermal windows. Yellow still counts as ok
    // below, since only Red refuses.
    if (result.fitSignal == TzFitSignal::Green && result.thermalAssessment.thermalState == TzThermalState::Unverified) {
        result.fitSignal = TzFitSignal::Yellow;
    }
    // Both conditions are needed: a feasible layout with a red signal is refused, and so is an
    // infeasible one whatever its signal.
    result.ok = layout.feasible && result.fitSignal != TzFitSignal::Red;
    result.resultCode = result.ok ? TzResultCode::Ok : TzResultCode::Partial;
    result.clearanceUm = layout.clearanceMetrics.minimumActual;
    result.targetClearanceUm = layout.clearanceMetrics.target;
    result.minClearanceUm = layout.clearanceMetrics.minAllowed;
    const std::wstring codeName = gLayoutResultCodeKey(layout.resultCode);
    std::vector<TzDiagnostic>& diagnostics = result.diagnostics;
    if (result.ok) {
        oAddDiagnostic(diagnostics, L"SCHEDULE_CHECK_LAYOUT_FEASIBLE",
                       L"Manual edit arm load is layout-feasible through QuorlixEngine.", codeName);
        if (!layout.clearanceMetrics.qMeetsTarget) {
            // The limits quoted in the sentence are put in order first: a negative minimum becomes
            // 0 and the target is at least the minimum. A minimum of 3000 with a target of 2000
            // quotes 3000 for both.
            const std::int64_t minimumUm = std::max<std::int64_t>(problem.moldToMoldClearance.minAllowedUm, 0);
            const std::int64_t targetUm = std::max(minimumUm, problem.moldToMoldClearance.targetUm);
            oAddDiagnostic(diagnostics, L"EDIT_LAYOUT_MINIMUM_SPACING",
                           gEditSentence(L"The molds fit only at the minimum mold clearance of {minimum} mm, not at "
                                         L"the target of {target} mm.",
                                         {{L"{minimum}", gMillimetreText(minimumUm)},
                                          {L"{target}", gMillimetreText(targetUm)}}),
                           L"");
        }
        return;
    }
    // This wording stands for every claim other than the two tested below.
    const wchar_t* message = L"Manual edit arm load fit is inconclusive.";
    if (result.fitWitness.claim == TzFitClaim::ProvenWeight) {
        message = L"Manual edit arm load exceeds the arm weight limit.";
    } else if (result.fitWitness.claim == TzFitClaim::UnverifiedGeometry) {
        message = L"Manual edit arm load does not fit as represented; the real molds may fit.";
    }
    oAddDiagnostic(diagnostics, L"SCHEDULE_CHECK_LAYOUT_FAILED", message, codeName);
    oMoveToFront(diagnostics, diagnostics.size() - 1);
}

TzCheckResult gCheckSchedule(const TzCheckRequest& request) {
    std::vector<TzDiagnostic> diagnostics;
    // Diagnostics of a validation that passes stay in the local list and do not reach the result;
    // those of a failed one are moved into it below.
    if (qValidateProblem(request.problem, diagnostics)) {
        return gCheckScheduleForValidatedProblem(request.problem, request.edit);
    }
    TzCheckResult result;
    oRefuse(result, TzResultCode::InvalidProblem);
    result.diagnostics = std::move(diagnostics);
    return result;
}

TzCheckResult gCheckScheduleForValidatedProblem(const TzProblem& problem, const TzManualEdit& edit,
                                                const TzMachineDayConfigIndex* configs) {
    TzCheckResult result;
    // This is a reference into the result, so whatever the steps append is returned on every path,
    // early returns included.
    std::vector<TzDiagnostic>& diagnostics = result.diagnostics;
    if (!qValidateManualEdit(problem, edit, diagnostics, configs)) {
        oRefuse(result, TzResultCode::InvalidProblem);
        return result;
    }
    if (!qValidateManualEditProcessCompatibility(problem, edit, diagnostics, true)) {
        // The refusal is the last diagnostic added, and asking for warnings may have put others
        // before it.
        oMoveToFront(diagnostics, diagnostics.size() - 1);
        oRefuse(result, TzResultCode::Partial);
        return result;
    }
    result.thermalAssessment = gAssessLoadThermalWindows(problem, edit.machineId, edit.moldQtys, edit.date, configs);
    result.fitRepresentations = gFitRepresentationsForLoad(problem, edit.moldQtys);
    // The thermal assessment and fit representations are already stored, so a result refused here
    // still carries them.
    if (!qAddThermalFindings(result, edit)) return result;

    std::vector<TqMold> molds;
    std::vector<std::int32_t> counts;
    bool refused = false;
    // False has two meanings, told apart by `refused`. Too few copies is a refusal with a red
    // signal; an arm without layout geometry or a load without entries leaves the check ok, with
    // the signal unset and no layout solved.
    if (!qBuildManualEditLayoutInput(molds, counts, problem, edit, diagnostics, refused, nullptr, configs)) {
        if (refused) {
            oMoveToFront(diagnostics, diagnostics.size() - 1);
            oRefuse(result, TzResultCode::Partial);
        } else {
            result.resultCode = TzResultCode::SkeletonOnly;
            result.ok = true;
            result.fitSignal = TzFitSignal::Unset;
            oAddDiagnostic(diagnostics, L"SCHEDULE_CHECK_LAYOUT_INPUT_MISSING",
                           L"Manual edit target parsed and validated, but layout input is incomplete.", L"");
        }
        return result;
    }
    const TqLayoutResult layout = gSolveSchedulerLayout(problem, gEditArm(problem, edit, configs).armSpec, molds, counts);
    oJudgeCheckLayout(result, problem, layout);
    return result;
}

// Fills `molds` and `counts` in parallel, one element per entry of the edit. Both are appended to
// without being cleared, so the caller passes them in empty, and after a false return they may
// hold the entries handled before the failure.
bool qBuildManualEditLayoutInput(std::vector<TqMold>& molds, std::vector<std::int32_t>& counts,
                                 const TzProblem& problem, const TzManualEdit& edit,
                                 std::vector<TzDiagnostic>& diagnostics, bool& refused,
                                 TzAvailableCopyCounts* copyCounts, const TzMachineDayConfigIndex* configs) {
    // Reset first, so that the false returns for a missing arm geometry and an empty load are not
    // taken for a refusal.
    refused = false;
    const TzMachineArm& arm = gEditArm(problem, edit, configs);
    if (!arm.qLayoutCapable) {
        oAddDiagnostic(diagnostics, L"EDIT_LAYOUT_ARM_MISSING", L"Manual edit target arm does not define layoutArm geometry.",
                       edit.date + L'|' + edit.machineId + L'|' + edit.armId);
        return false;
    }
    // Summed in 64 bits: copies asked over several entries of one mold count together.
    std::map<std::wstring, std::int64_t> askedById;
    for (const TzMoldQty& entry : edit.moldQtys) askedById[entry.moldId] += entry.qty;
    const TqMoldManager& moldManager = problem.factory.moldManager;
    for (const TzMoldQty& entry : edit.moldQtys) {
        // The summed quantity is compared, not the entry's own. Entries of 2 and 3 for one mold
        // with 4 copies available would each pass alone, but 5 exceeds 4 and the first of them
        // already refuses.
        if (gAvailableCopies(copyCounts, moldManager, entry.moldId) < askedById[entry.moldId]) {
            oAddDiagnostic(diagnostics, L"EDIT_MOLD_QTY_EXCEEDS_MOLD_CAP", L"Manual edit qty exceeds available mold count.",
                           entry.moldId);
            refused = true;
            return false;
        }
        const TqMold* mold = moldManager.gMoldByMoldId(entry.moldId);
        if (mold == nullptr) throw std::logic_error("a validated edit names a mold the problem does not hold");
        molds.push_back(*mold);
        counts.push_back(entry.qty);
    }
    // A load without entries returns false with `refused` still false, which the check reports as
    // incomplete layout input.
    return !molds.empty();
}
