// Sections 1 to 5 of the copy-removal suite: drops (job assignments) that need mold M's one copy
// while it idles on, sits inside the transfer lag of, or is still mounted on another arm, and a
// busy arm that holds the copy at the day's opening.
#include <algorithm>
#include <vector>

#include "scheduler/edits/manual_edit_wrappers.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "selfcheck/schedule/copy_removal/copy_removal_sections.h"
#include "selfcheck/schedule/transfer/transfer_utilities.h"

namespace zarncli {
namespace {

// Product P-J1 with mold M on P arm A from the cycle, one copy.
TzJobAssignment gCopyRemovalDrop(std::int32_t beginCycle, std::int32_t cycleCount) {
    return {kCopyRemovalDate, L"P", L"A", L"P-J1", L"M", beginCycle, cycleCount, 1};
}

}  // namespace

bool qCopyRemovalAcceptedWith(const TzScheduleEditResult& edit, TzFitSignal signal) {
    return edit.accepted && edit.fitSignal == signal;
}

// The arm is fixed to A, the arm on which gCopyRemovalStoredPlan puts its loads.
TzCrewRelease gCopyRemovalRelease(const wchar_t* machineId, const wchar_t* copy, std::int32_t afterCycle) {
    return {kCopyRemovalDate, machineId, L"A", copy, afterCycle};
}

// M-1 works on Q in cycles 1 to 3 and then idles. P wants it from cycle 5, so a removal after
// cycle 3 leaves cycle 4 for the transfer. The signal is yellow rather than green because the edit
// takes a copy off another arm.
void oCopyRemovalTestIdleCopy(TqCliErrorList& errors) {
    const TzProblem problem = gCopyRemovalCase(kCopyRemovalRinglessCaseFile).problem;
    TzFactoryScheduleCand candidate = gCopyRemovalCandidate(kCopyRemovalDate, problem, {kCopyRemovalBaseRun}, {});
    const TzScheduleEditResult edit = gApplyJobAssignment(candidate, problem, gCopyRemovalDrop(5, 2), false);
    oExpectBool(L"accepted yellow", qCopyRemovalAcceptedWith(edit, TzFitSignal::Yellow), true, errors);
    oExpectText(L"the removal", gCopyRemovalNoteText(edit.reasons),
                L"M-1 is removed from Q arm A after cycle 3 on 2026-05-25.", errors);
    // The drop is applied, not just checked, so the removal must also stand in the candidate as a
    // crew release: Q, arm A, M-1, after cycle 3.
    oExpectBool(L"the plan's one crew release",
                qTransferTestSameCrewReleases(candidate.crewReleases, {gCopyRemovalRelease(L"Q", L"M-1", 3)}), true,
                errors);
}

void oCopyRemovalTestShiftStartWarning(TqCliErrorList& errors) {
    TzProblem problem = gCopyRemovalCase(kCopyRemovalRinglessCaseFile).problem;
    // The rule is switched on in this section's own copy of the problem.
    problem.scheduleRuleProfile.moldChangesOnlyAtShiftStart = true;
    const TzFactoryScheduleCand candidate = gCopyRemovalCandidate(kCopyRemovalDate, problem, {kCopyRemovalBaseRun}, {});
    const TzScheduleEditResult edit = gCheckJobAssignment(candidate, problem, gCopyRemovalDrop(5, 2), false);
    // The removal after cycle 3 makes cycle 4 the first one with a changed plate, which is where
    // the second sentence gets its number. Both the order of the reasons and the single blank
    // between them are part of the comparison.
    oExpectText(L"the removal and K6-2's warning", gCopyRemovalNoteText(edit.reasons),
                L"M-1 is removed from Q arm A after cycle 3 on 2026-05-25. Q arm A changes its mold plate at cycle 4 "
                L"on 2026-05-25, inside a shift; this plant changes plates only at a shift's start.",
                errors);
}

// The counterpart of the idle copy: the stored plan itself releases M-1 after cycle 4, and the
// drop wants it in cycle 5. A release after cycle 3 is early enough for cycle 5, one after cycle 4
// is not, so the two sections together pin the edge of the lag.
void oCopyRemovalTestCopyInsideLag(TqCliErrorList& errors) {
    const TzProblem problem = gCopyRemovalCase(kCopyRemovalRinglessCaseFile).problem;
    const TzFactoryScheduleCand candidate = gCopyRemovalCandidate(kCopyRemovalDate, problem, {kCopyRemovalBaseRun},
                                                                  {gCopyRemovalRelease(L"Q", L"M-1", 4)});
    const TzScheduleEditResult edit = gCheckJobAssignment(candidate, problem, gCopyRemovalDrop(5, 1), false);
    oExpectText(L"refused", gEditRefusalText(edit),
                L"mold_copy_in_transfer: No free copy of M on 2026-05-25, cycle 5: the mold transfer lag has not "
                L"passed.",
                errors);
}

// The lag is zero here, so the transfer time cannot be the ground for the refusal. Q runs N in
// cycle 4, the very cycle in which P asks for M, and M-1 is still mounted on that arm; the code
// must therefore be mold_copy_held and not mold_copy_in_transfer.
void oCopyRemovalTestHeldCopy(TqCliErrorList& errors) {
    const TzProblem problem = gCopyRemovalNoLagProblem();
    const TzFactoryScheduleCand candidate =
        gCopyRemovalCandidate(kCopyRemovalDate, problem, {kCopyRemovalBaseRun, {L"Q", 4, 4, L"N", L"JN"}}, {});
    // Replayed or not, the refusal must read the same. The candidate is const, so both rounds
    // judge the same plan.
    for (const bool qReplay : {false, true}) {
        const TzScheduleEditResult edit = gCheckJobAssignment(candidate, problem, gCopyRemovalDrop(4, 2), qReplay);
        oExpectText(qReplay ? L"refused, replayed" : L"refused", gEditRefusalText(edit),
                    L"mold_copy_held: No free copy of M on 2026-05-25, cycle 4: M-1 is still mounted on Q arm A.",
                    errors);
    }
}

void oCopyRemovalTestBusyArmAtOpening(TqCliErrorList& errors) {
    TqCliScheduleCase scheduleCase = gCopyRemovalCase(L"k1c2_transfer_circular.json");
    // A reference into the case's plan: erasing here changes the plan that is opened below. With
    // the loads of every arm A gone, X arm A is free to take the drop, while the loads on other
    // arms stay.
    std::vector<TzStoredPlanLoadEntry>& loads = scheduleCase.plan.loads;
    loads.erase(std::remove_if(loads.begin(), loads.end(),
                               [](const TzStoredPlanLoadEntry& load) { return load.armId == L"A"; }),
                loads.end());
    // Unlike the other sections of this suite, this one opens the plan with the case's production
    // log.
    const TzResult opened = gLoadScheduleFromStoredPlan(scheduleCase.problem, scheduleCase.plan, false,
                                                        scheduleCase.problem.productionLog);
    // The drop puts M2 on X arm A in cycles 1 and 2. Cycle 1 has no cycle before it, so the
    // removal from arm B is worded "before the shift" instead of "after cycle" with a number.
    const TzScheduleEditResult edit =
        gCheckJobAssignment(gCopyRemovalOpenedCandidate(opened), scheduleCase.problem,
                            {L"2026-09-07", L"X", L"A", L"PRODUCT-M2", L"M2", 1, 2, 1}, false);
    oExpectBool(L"accepted yellow", qCopyRemovalAcceptedWith(edit, TzFitSignal::Yellow), true, errors);
    // A refused edit is shown by its code and message, so that the failure line tells why the drop
    // did not go through.
    oExpectText(L"the removal, else the refusal",
                edit.accepted ? gCopyRemovalNoteText(edit.reasons) : gEditRefusalText(edit),
                L"M2-1 is removed from X arm B before the shift on 2026-09-07.", errors);
}

}  // namespace zarncli
