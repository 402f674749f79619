// Dispatch sections of the quantity account suite on the frozen-edits fixture: a version whose
// load competes for a copy of the dispatched day, a hand edit that needs a copy the dispatched day
// holds, and Generate seeded with the candidate opened under the dispatch.
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "scheduler/edits/manual_edit_wrappers.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/solve/schedule_solve.h"
#include "selfcheck/schedule/quantity/dispatch_keys.h"
#include "selfcheck/schedule/quantity/dispatch_sections.h"
#include "selfcheck/schedule/quantity/quantity_frames.h"

namespace zarncli {

// The reference points into the result, so a caller has to keep the result in a variable for as
// long as it uses the candidate; passing a temporary would leave it dangling.
const TzFactoryScheduleCand& gDispatchFirstCandidate(const TzResult& result) {
    if (result.factoryScheduleCands.empty()) throw std::out_of_range("vector");
    return result.factoryScheduleCands.front();
}

TzJobAssignment gHeldCopyAssignment() { return {L"2026-06-25", L"1000B", L"A1", L"M2", L"M2", 4, 1, 1}; }

void oDispatchCompetingVersionSection(TqCliErrorList& errors) {
    TqCliScheduleCase dispatchCase = gFrozenEditsDispatchCase();
    TzProblem& problem = dispatchCase.problem;
    TzStoredPlan& version = dispatchCase.plan;
    // Opened before the version and the configs are changed below, so that it records the
    // dispatched day as issued.
    const TzResult issued = gLoadScheduleFromStoredPlan(problem, version, false, problem.productionLog);
    if (problem.productionLog.empty() || problem.productionLog.front().loads.empty() || version.loads.empty()) {
        throw std::out_of_range("vector");
    }
    // A copy of a load the dispatch itself lists, moved to 1000B at cycle 2, so that both ask for
    // the same mold.
    TzStoredPlanLoadEntry competing = problem.productionLog.front().loads.back();
    competing.machineId = L"1000B";
    competing.cycleIndex = 2;
    // The right side is built in full before the old list is replaced, so reading its last load
    // here is sound. The new version no longer lists the dispatched day's own loads; they have to
    // come back from the log line.
    version.loads = {competing, version.loads.back()};
    if (problem.machineDayConfigs.size() < 2) throw std::out_of_range("vector");
    // Closes the day of the version's other load, which the last check expects to be June 26.
    problem.machineDayConfigs[1].qAvailable = false;
    const TzResult opened = gLoadScheduleFromStoredPlan(problem, version, true, problem.productionLog);
    oExpectBool(L"version accepted", opened.qStoredPlanRejected, false, errors);
    oExpectBool(L"line loads and pieces retained",
                gDispatchDayLineKeys(gDispatchFirstCandidate(opened).machineDays) ==
                    gDispatchDayLineKeys(gDispatchFirstCandidate(issued).machineDays),
                true, errors);
    // Two entries are due: the competing load on 1000B and the load on the closed June 26. The two
    // checks after this one tell them apart, since the count alone would also accept two entries
    // for the same cause.
    oExpectInt(L"competing load and closed day listed", static_cast<std::int64_t>(opened.takenOff.size()), 2, errors);
    oExpectBool(L"competing machine listed",
                std::any_of(opened.takenOff.begin(), opened.takenOff.end(),
                            [](const TzTakenOffEntry& entry) { return entry.machineId == L"1000B"; }),
                true, errors);
    oExpectBool(L"closed day listed",
                std::any_of(opened.takenOff.begin(), opened.takenOff.end(),
                            [](const TzTakenOffEntry& entry) { return entry.date == L"2026-06-26"; }),
                true, errors);
}

void oDispatchHeldCopySection(TqCliErrorList& errors) {
    const TqCliScheduleCase dispatchCase = gFrozenEditsDispatchCase();
    const TzProblem& problem = dispatchCase.problem;
    const TzResult issued = gLoadScheduleFromStoredPlan(problem, dispatchCase.plan, false, problem.productionLog);
    const TzScheduleEditResult refused =
        gCheckJobAssignment(gDispatchFirstCandidate(issued), problem, gHeldCopyAssignment(), false);
    oExpectBool(L"held-copy assignment refused", refused.accepted, false, errors);
    // The problem still holds its production log; just the opening gets an empty one. The two
    // assignment checks therefore differ in the candidate alone, which shows that the protection
    // travels with the opened candidate.
    const TzResult undispatched = gLoadScheduleFromStoredPlan(problem, dispatchCase.plan, false, {});
    const TzScheduleEditResult accepted =
        gCheckJobAssignment(gDispatchFirstCandidate(undispatched), problem, gHeldCopyAssignment(), false);
    // The refusal's code and text are put into this message, so a failure here also shows what the
    // first check answered.
    oExpectBool(L"the same assignment without a dispatch: " + refused.reasonCode + L" " + refused.message,
                accepted.accepted, true, errors);
}

void oDispatchGenerateKeepsDaySection(TqCliErrorList& errors) {
    const TqCliScheduleCase dispatchCase = gFrozenEditsDispatchCase();
    const TzProblem& problem = dispatchCase.problem;
    const TzResult issued = gLoadScheduleFromStoredPlan(problem, dispatchCase.plan, false, problem.productionLog);
    // The seed lives inside issued and is read again after the solve, as the standard the
    // generated day is held to.
    const TzFactoryScheduleCand& seed = gDispatchFirstCandidate(issued);
    const TzResult generated = gSolveSchedule(problem, &seed);
    oExpectBool(
        L"whole day retained",
        gDispatchDayLineKeys(gDispatchFirstCandidate(generated).machineDays) == gDispatchDayLineKeys(seed.machineDays),
        true, errors);
}

void oDispatchProtectedHandEditSection(TqCliErrorList& errors) {
    const TqCliScheduleCase dispatchCase = gFrozenEditsDispatchCase();
    const TzProblem& problem = dispatchCase.problem;
    const TzResult issued = gLoadScheduleFromStoredPlan(problem, dispatchCase.plan, false, problem.productionLog);
    // Names M1 on 2600A, arm A1, at cycle 1, a position the dispatch covers.
    const TzAssignmentUnschedule takeOff{L"2026-06-25", L"2600A", L"A1", L"M1", 1, 1, 1};
    // The candidate was opened under the log, as in the held-copy section, so the refusal can come
    // from the dispatch.
    const TzScheduleEditResult check =
        gCheckAssignmentUnschedule(gDispatchFirstCandidate(issued), problem, takeOff, false);
    oExpectBool(L"hand edit refused", check.accepted, false, errors);
    // A refusal alone could have another cause, so the reason code is checked too, and then the
    // message for the line id l1-1.
    oExpectText(L"dispatch refusal code", check.reasonCode, L"dispatch_protected", errors);
    oExpectBool(L"dispatch named", check.message.find(L"Dispatch l1-1") != std::wstring::npos, true, errors);
}

}  // namespace zarncli
