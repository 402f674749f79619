/*
 * Gives the setup-count suites their case files and the small changes they make to problems and
 * plans. Reading goes in two steps: a missing file is reported by its path first, and a file that
 * yields no usable case is left for the caller to report. The other functions edit the problem or
 * plan they are given, so callers pass copies they may change.
 */
#include "selfcheck/schedule/setup_counts/setup_count_sections.h"

#include <filesystem>

#include "devtools/layout_cases.h"
#include "scheduler/demand/netting_derivation.h"

namespace zarncli {

std::wstring gSetupCountCasePath(const wchar_t* fileName) {
    return (std::filesystem::path(gDefaultScheduleCasesPath()) / fileName).wstring();
}

bool qSetupCountCaseExists(const std::wstring& path, TqCliErrorList& errors) {
    std::error_code error;
    // Only a clear "not found" counts as missing. The error code keeps the query from throwing,
    // and another failure, such as denied access, passes here and is left to the reading.
    if (std::filesystem::status(path, error).type() != std::filesystem::file_type::not_found) return true;
    errors.push_back(L"missing case file: " + path);
    return false;
}

bool qReadSetupCountCase(const std::wstring& path, TqCliScheduleCase& scheduleCase) {
    std::vector<TqCliScheduleCase> cases = gScheduleCasesFromPath(path);
    if (cases.empty() || !cases.front().parseError.empty()) return false;
    // Reached only for a usable first case, so on failure the caller's object is left as it was.
    scheduleCase = std::move(cases.front());
    return true;
}

TzMachineDayConfig oAddSeedTestDay(TzProblem& problem) {
    TzMachineDayConfig config;
    config.date = problem.firstDate;
    config.machineId = L"M";
    config.qAvailable = true;
    config.cycleSlotCount = 1;
    TzMachineArm arm;
    arm.armId = L"A1";
    config.arms.push_back(arm);
    // The problem stores its own copy, so later changes to the returned configuration do not reach
    // it.
    problem.machineDayConfigs.push_back(config);
    return config;
}

bool qReadStoppedRingCase(TqCliScheduleCase& ring, TqCliErrorList& errors) {
    const std::wstring path = gSetupCountCasePath(kStoppedRingCaseFile);
    if (!qSetupCountCaseExists(path, errors)) return false;
    if (qReadSetupCountCase(path, ring)) return true;
    errors.push_back(L"the stopped ring case is missing");
    return false;
}

TzMachineDayConfig oCarryStoppedRingOneDay(TzProblem& problem, TzStoredPlan& plan) {
    plan.lastDate = kStoppedRingNextDay;
    problem.lastDate = kStoppedRingNextDay;
    // A copy, not a reference, since appending to the same list may move its elements. An empty
    // list makes at() throw.
    TzMachineDayConfig next = problem.machineDayConfigs.at(0);
    next.date = kStoppedRingNextDay;
    next.cycleSlotCount = 1;
    next.carrierOpeningStates.clear();
    problem.machineDayConfigs.push_back(next);
    for (TzNettingOrder& order : problem.orders) {
        if (order.orderId != L"JOB-M6") continue;
        // All three quantities rise by one, so the distances between minimum, ordered and maximum
        // stay the same.
        ++order.orderedQty;
        ++order.minQty;
        ++order.maxQty;
    }
    // Runs after the window, the days and the order have changed, so the derivation sees them all.
    // Jobs and netting are replaced, while new diagnostics are added behind the issues already
    // there.
    TzNettingDerivation derivation = gNettingDerivation(problem);
    problem.jobs = std::move(derivation.jobs);
    problem.netting = std::move(derivation.netting);
    problem.declarationIssues.insert(problem.declarationIssues.end(), derivation.diagnostics.begin(),
                                     derivation.diagnostics.end());
    return next;
}

void oAppendStoppedRingNextLoad(TzStoredPlan& plan) {
    TzStoredPlanLoadEntry load;
    // Date, machine and arm must match the day added by the carrying step.
    load.date = kStoppedRingNextDay;
    load.machineId = L"X";
    load.armId = L"C";
    load.cycleIndex = 1;
    load.molds = {{L"M6", 1, {}, false}};
    load.products = {{L"PRODUCT-M6", L"M6", 1}};
    plan.loads.push_back(std::move(load));
}

}  // namespace zarncli
