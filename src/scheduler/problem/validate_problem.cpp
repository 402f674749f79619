/*
 * Runs the whole validation of a problem and works out how long a mold transfer takes. The verdict
 * is built from the flags that the sections return, not from the length of the list, because the
 * rule profile check can append an entry without failing. The sections run regardless of each
 * other's results, but the carrier openings are reached only when all before them passed. The
 * transfer calculation is independent of that run and takes the first source that gives an answer.
 */
#include "scheduler/problem/validate_problem.h"

#include <set>

#include "scheduler/problem/cycle_recipes.h"
#include "scheduler/problem/validate_carrier_openings.h"
#include "scheduler/problem/validate_jobs.h"
#include "scheduler/problem/validate_machine_days.h"
#include "scheduler/problem/validate_molds.h"
#include "scheduler/problem/validate_sharing_rules.h"
#include "scheduler/problem/validate_topologies.h"

namespace {

bool qTransferBasisAccepted(TzTimingBasis basis) {
    // A basis outside these four is refused, TzTimingBasis::None among them, so stated transfer
    // minutes must say where they come from.
    return basis == TzTimingBasis::Measured || basis == TzTimingBasis::Standard || basis == TzTimingBasis::Estimated ||
           basis == TzTimingBasis::Default;
}

bool qEditPolicyValid(const TzEditPolicy& policy) {
    // The end is counted from the same midnight as the start and may pass 1440: a start of 1320
    // accepts ends from 1321 to 2760, so a day may run over midnight but last no more than 24
    // hours. The 64-bit copies keep start + 1440 from overflowing.
    const std::int64_t start = policy.machineDayStartMinute;
    const std::int64_t end = policy.machineDayEndMinute;
    return start >= 0 && start <= 1439 && end > start && end <= start + 1440;
}

// The problem-wide settings; false when one of them is refused.
bool qValidateSettings(const TzProblem& problem, std::vector<TzDiagnostic>& diagnostics) {
    bool qValid = true;
    // Adds the finding and clears the flag together, so a check made through it cannot report a
    // problem and still pass.
    const auto oFail = [&](const wchar_t* code, const wchar_t* message, const std::wstring& reference) {
        oAddDiagnostic(diagnostics, code, message, reference);
        qValid = false;
    };
    if (problem.machineDayConfigs.empty())
        oFail(L"NO_MACHINE_DAY_CONFIGS", L"At least one machineDayConfig is required.", L"");
    for (const TzMachineDayConfig& config : problem.machineDayConfigs)
        oValidateDateText(qValid, diagnostics, config.date, L"Machine-day date", config.date + L"|" + config.machineId);
    for (const TzJob& job : problem.jobs)
        oValidateDateText(qValid, diagnostics, job.dueDate, L"Job dueDate", job.jobId);

    std::set<std::wstring> machineIds;
    for (const TqMachine& machine : problem.factory.machineManager.machines) {
        // Machines without an ID are passed over here; otherwise the second of them would be
        // reported as a duplicate of an empty ID.
        if (machine.machineId.empty()) continue;
        if (!machineIds.insert(machine.machineId).second)
            oFail(L"MACHINE_ID_DUPLICATE", L"Every machine must have a unique machineId.", machine.machineId);
    }
    if (problem.moldTransferLagSlots < 0)
        oFail(L"MOLD_TRANSFER_LAG_INVALID", L"moldTransferLagSlots must be zero or positive.",
              std::to_wstring(problem.moldTransferLagSlots));
    // The setting is optional and judged only when present. Zero minutes are accepted, and one
    // finding covers both a negative value and a refused basis.
    if (problem.moldTransferMinutes && (problem.moldTransferMinutes->defaultMinutes < 0 ||
                                        !qTransferBasisAccepted(problem.moldTransferMinutes->basis)))
        oFail(L"MOLD_TRANSFER_MINUTES_INVALID",
              L"Transfer minutes must be whole nonnegative minutes with a measured, standard, estimated or default "
              L"basis.",
              L"");
    if (!qEditPolicyValid(problem.editPolicy))
        oFail(L"EDIT_POLICY_MACHINE_DAY_TIME_INVALID",
              L"editPolicy machine-day minutes must start from 0 to 1439 and end after the start and at most 1440 "
              L"minutes later.",
              L"");
    return qValid;
}

}  // namespace

void oValidateDateText(bool& qValid, std::vector<TzDiagnostic>& diagnostics, const std::wstring& date,
                       std::wstring_view label, const std::wstring& reference) {
    // The flag is cleared but not set to true here, so one flag can gather the results of many
    // calls.
    if (date.empty() || qDateWritten(date)) return;
    qValid = false;
    oAddDiagnostic(diagnostics, L"DATE_INVALID", std::wstring(label) + L" must be written YYYY-MM-DD.", reference);
}

bool qValidateProblem(const TzProblem& problem, std::vector<TzDiagnostic>& diagnostics, TzValidationUse use) {
    // The reader's issues go in ahead of the findings made here, and a single one is enough to
    // make the problem invalid.
    diagnostics.insert(diagnostics.end(), problem.declarationIssues.begin(), problem.declarationIssues.end());
    bool qValid = problem.declarationIssues.empty();
    if (!qValidateSettings(problem, diagnostics)) qValid = false;

    // Every section is examined whatever the others found, so one answer lists every finding.
    using TzSectionValidator = bool (*)(const TzProblem&, std::vector<TzDiagnostic>&);
    if (!qValidateMolds(problem, diagnostics)) qValid = false;
    // Called outside the loop because its third parameter does not fit the validator pointer type.
    // The slot bound is applied for Build and left out for RatesOnly.
    if (!qValidateMachineDays(problem, diagnostics, use == TzValidationUse::Build)) qValid = false;
    for (const TzSectionValidator validator :
         {&qValidateMoldCycleRecipes, &qValidateMachineMoldCycleOverrides, &qValidateMachineTopologies,
          &qValidateScheduleRuleProfile, &qValidateHistoricalCompatibilityPairs, &qValidateJobs}) {
        if (!validator(problem, diagnostics)) qValid = false;
    }
    // Openings are judged against topologies, arms and molds that must already be sound.
    return qValid && qValidateCarrierOpenings(problem, diagnostics);
}

// The sources are tried in order: same machine, stated minutes, then lag slots times the cycle
// length. With no stated minutes, a lag of 2 and a nominal cycle of 90 minutes, the answer is 180
// with the Default basis.
TzTransferMinutes gMoldTransferMinutes(const TzProblem& problem, const std::wstring& holdingMachineId,
                                       const TzMachineDayConfig& config) {
    // Comes first, so staying on the same machine costs nothing even when transfer minutes are
    // stated.
    if (holdingMachineId == config.machineId) return {0, TzTimingBasis::Measured};
    if (problem.moldTransferMinutes)
        return {std::int64_t{problem.moldTransferMinutes->defaultMinutes}, problem.moldTransferMinutes->basis};
    // A lag of zero needs no cycle length, so the answer is 0 even where that length is unknown.
    if (problem.moldTransferLagSlots == 0) return {0, TzTimingBasis::Default};
    std::int64_t cycleMinutes = config.nominalCycleMinutes;
    // A nominal value below 1 counts as not given, and the day's timing estimate takes its place.
    if (cycleMinutes < 1) cycleMinutes = gMachineDayTimingEstimate(problem, config).cycleMinutes;
    // Absent minutes are not the same as 0: the transfer takes time, but how much cannot be told.
    if (cycleMinutes < 1) return {std::nullopt, TzTimingBasis::Default};
    return {std::int64_t{problem.moldTransferLagSlots} * cycleMinutes, TzTimingBasis::Default};
}
