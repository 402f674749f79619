/*
 * Solves fixture plans and checks that their sharing notes stay in step with the plan while it is
 * refreshed, edited, copied back or reopened from its stored form. The lifecycle check is a chain
 * of parts, where a fixture without a plan stops the chain, while a failed expectation only adds a
 * text to the error list and lets the part go on. Each later state starts from a copy of a plan,
 * so an edit to one copy leaves the others as they were. The reduced-quantity check stands apart:
 * it derives the expected count and place from the solved loads and compares the warning with
 * them.
 */
#include <algorithm>
#include <string>
#include <utility>

#include "devtools/schedule_rechecks.h"
#include "scheduler/demand/sharing_attributes.h"
#include "scheduler/edits/manual_edit_wrappers.h"
#include "scheduler/edits/schedule_view_refresh.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/problem/validate_problem.h"
#include "scheduler/solve/candidate_mold_quantities.h"
#include "scheduler/solve/schedule_solve.h"
#include "selfcheck/schedule/sharing/named_schedule_case.h"
#include "selfcheck/schedule/sharing/sharing_sections.h"

namespace zarncli {
namespace {

// Each entry with exactly this code counts, repeats included, so a refresh that appended its notes
// again would show up as 4 instead of 2.
std::int64_t gNoteCount(const TzFactoryScheduleCand& cand, std::wstring_view code) {
    return std::count_if(cand.diagnostics.begin(), cand.diagnostics.end(),
                         [code](const TzDiagnostic& diagnostic) { return diagnostic.code == code; });
}

constexpr std::wstring_view kWarningNote = L"SHARING_RULE_WARNING";
constexpr std::wstring_view kConflictNote = L"HISTORICAL_COMPATIBILITY_RULE_CONFLICT";

// Part A: the two warning notes of one load through refreshes, its removal, undo and redo.
// False when the solve gave no plan, which ends the section.
bool qSharingWarningsThroughEdits(TqCliErrorList& errors) {
    const TqCliScheduleCase warnings = gNamedScheduleCase(L"k2_rule_warnings");
    // This refers into `warnings`, which therefore has to live as long as the problem is used.
    const TzProblem& problem = warnings.problem;
    const TzResult solved = gSolveSchedule(problem, nullptr);
    if (solved.factoryScheduleCands.empty()) {
        errors.push_back(L"the warning fixture produced no plan");
        return false;
    }
    // The edit below works on this copy; the solve result itself is const.
    TzFactoryScheduleCand applied = solved.factoryScheduleCands.front();
    oExpectInt(L"the applied plan carries its two notes", gNoteCount(applied, kWarningNote), 2, errors);
    // The counter goes by occurrence and not by note: the one load has two notes, yet the expected
    // count is 1.
    oExpectInt(L"the occurrence count follows the loads", applied.sharingRuleWarningCount, 1, errors);

    // The total size is kept as well, because counting a single code would not show notes of
    // another code piling up.
    const std::size_t notesBefore = applied.diagnostics.size();
    oRefreshScheduleViews(applied, problem);
    oRefreshScheduleViews(applied, problem);
    oExpectInt(L"repeated refreshes never duplicate", gNoteCount(applied, kWarningNote), 2, errors);
    oExpectInt(L"repeated refreshes keep the same note list", static_cast<std::int64_t>(applied.diagnostics.size()),
               static_cast<std::int64_t>(notesBefore), errors);

    // The snapshot has to be taken before the removal, since `applied` is the plan being edited
    // and the undo check needs its earlier state.
    const TzFactoryScheduleCand beforeRemoval = applied;
    const TzScheduleEditResult removal =
        gApplyAssignmentUnschedule(applied, problem, gFirstServedRun(applied, L"SO-WB"), false);
    oExpectBool(L"the removal applies", removal.accepted, true, errors);
    oExpectInt(L"removal drops the pair's notes", gNoteCount(applied, kWarningNote), 0, errors);
    oExpectInt(L"removal drops the occurrence", applied.sharingRuleWarningCount, 0, errors);

    // Undo is played by returning to the snapshot and refreshing it. The snapshot already holds
    // two notes, so the refresh has to end with two again, neither none nor four.
    TzFactoryScheduleCand undone = beforeRemoval;
    oRefreshScheduleViews(undone, problem);
    oExpectInt(L"undo restores the notes", gNoteCount(undone, kWarningNote), 2, errors);
    oExpectInt(L"undo restores the occurrence", undone.sharingRuleWarningCount, 1, errors);
    // Redo starts from the edited plan, and the refresh must not bring back the notes of the pair
    // that was removed.
    TzFactoryScheduleCand redone = applied;
    oRefreshScheduleViews(redone, problem);
    oExpectInt(L"redo keeps the removal", gNoteCount(redone, kWarningNote), 0, errors);
    return true;
}

// Part B: the stored plan of the same load reopens with both notes. False when it gives no plan.
bool qSharingWarningsReopened(TqCliErrorList& errors) {
    const TqCliScheduleCase stored = gNamedScheduleCase(L"k2_rule_warnings_stored");
    const TzResult reopened =
        gLoadScheduleFromStoredPlan(stored.problem, stored.plan, false, stored.problem.productionLog);
    oExpectBool(L"the stored plan loads", !reopened.qStoredPlanRejected, true, errors);
    // A rejected plan leaves two failure texts, the expectation above and this one; a plan that
    // loads without a candidate leaves only this one. Either way front() is not reached on an
    // empty list.
    if (reopened.qStoredPlanRejected || reopened.factoryScheduleCands.empty()) {
        errors.push_back(L"the stored warning fixture produced no plan");
        return false;
    }
    oExpectInt(L"reopening rebuilds the notes", gNoteCount(reopened.factoryScheduleCands.front(), kWarningNote), 2,
               errors);
    // The occurrence count is read from the result's summary here, whereas Part A reads it from
    // the candidate.
    oExpectInt(L"reopening rebuilds the occurrence count", reopened.summary.sharingRuleWarningCount, 1, errors);
    return true;
}

// Part C: the conflict note of an overridden pair through its removal and a fresh refresh.
void oSharingConflictThroughRemoval(TqCliErrorList& errors) {
    const TqCliScheduleCase history = gNamedScheduleCase(L"k2_rule_history_override");
    const TzProblem& problem = history.problem;
    const TzResult solved = gSolveSchedule(problem, nullptr);
    if (solved.factoryScheduleCands.empty()) {
        errors.push_back(L"the history fixture produced no plan");
        return;
    }
    TzFactoryScheduleCand applied = solved.factoryScheduleCands.front();
    oExpectInt(L"the overridden pair carries its conflict warning", gNoteCount(applied, kConflictNote), 1, errors);
    const TzScheduleEditResult removal =
        gApplyAssignmentUnschedule(applied, problem, gFirstServedRun(applied, L"SO-HB"), false);
    oExpectBool(L"the conflict removal applies", removal.accepted, true, errors);
    oExpectInt(L"removing the pair drops its conflict warning", gNoteCount(applied, kConflictNote), 0, errors);
    // This starts from the solver's own candidate, because the pair is already gone from
    // `applied`. No stored plan is loaded: the reopening is a refresh of the unedited plan.
    TzFactoryScheduleCand reopened = solved.factoryScheduleCands.front();
    oRefreshScheduleViews(reopened, problem);
    oExpectInt(L"reopening restores the conflict warning", gNoteCount(reopened, kConflictNote), 1, errors);
}

// The count rule of the reduced-quantity section: one copy per arm, a warning only, over every
// copy of every mold.
TzSharingRule gFillCountRule() {
    TzSharingRule rule;
    // The reduced-quantity check finds its note by this id, so the two texts must stay equal.
    rule.ruleId = L"fill-count";
    rule.kind = TzSharingRuleKind::MaximumCountPerArm;
    rule.effect = TzSharingEffect::Warn;
    rule.missing = TzSharingMissing::Pass;
    rule.count = 1;
    rule.reasonCode = L"plate_limit";
    return rule;
}

}  // namespace

void oSharingNotesLifecycle(TqCliErrorList& errors) {
    if (!qSharingWarningsThroughEdits(errors)) return;
    if (!qSharingWarningsReopened(errors)) return;
    oSharingConflictThroughRemoval(errors);
}

void oSharingReducedCountWarning(TqCliErrorList& errors) {
    TzProblem problem = std::move(gNamedScheduleCase(L"intermediate_mold_qty_filler").problem);
    // The rule joins the profile before the attributes are resolved, the problem is validated and
    // the plan is solved, so that all three steps see it.
    problem.scheduleRuleProfile.sharingRules.push_back(gFillCountRule());
    oResolveSharingAttributes(problem);
    std::vector<TzDiagnostic> diagnostics;
    oExpectBool(L"the reduced-quantity problem is valid", qValidateProblem(problem, diagnostics), true, errors);
    const TzResult solved = gSolveSchedule(problem, nullptr);
    if (solved.factoryScheduleCands.empty()) {
        errors.push_back(L"the reduced-quantity fixture produced no plan");
        return;
    }
    const TzFactoryScheduleCand& first = solved.factoryScheduleCands.front();

    // The last load that carries FILL-A, in the plan's own order, is the one accepted.
    std::int64_t total = 0;
    std::wstring occurrence;
    for (const TzMachineDay& day : first.machineDays) {
        for (const TzCycleSlot& slot : day.cycleSlots) {
            for (const TzArmLoad& load : slot.armLoads) {
                if (gMoldQtyInLoadByMoldId(load.moldQtys, L"FILL-A") < 1) continue;
                // The sum starts afresh for each matching load and takes in all its molds, as the
                // rule does: two copies of FILL-A beside one of another mold give 3.
                total = 0;
                for (const TzMoldQty& entry : load.moldQtys) total += entry.qty;
                // The text has to match the note's own form, date, machine, cycle index and arm:
                // date D, machine M, cycle 2 and arm A give "D|M|2|A".
                occurrence =
                    day.date + L"|" + day.machineId + L"|" + std::to_wstring(slot.cycleIndex) + L"|" + load.armId;
            }
        }
    }
    // More than one copy is needed, because a total of 1 keeps within the rule's count of 1 and
    // would give no warning to examine.
    oExpectBool(L"the plan carries a reduced FILL-A load", total > 1, true, errors);

    const TzDiagnostic* note = nullptr;
    for (const TzDiagnostic& diagnostic : first.diagnostics) {
        // The code is compared first, so `sharing` is read on warning notes only. The loop does
        // not stop at a match, so the last note of the rule is kept, in line with the last load
        // chosen above.
        if (diagnostic.code == kWarningNote && diagnostic.sharing->ruleId == L"fill-count") note = &diagnostic;
    }
    oExpectBool(L"the accepted load carries its own count warning", note != nullptr, true, errors);
    if (note == nullptr) return;
    oExpectInt(L"the note counts the placed copies", note->sharing->counted, total, errors);
    oExpectTextListEquals(L"the note names its occurrence", note->sharing->loads, {occurrence}, errors);

    // Zero means that no refused candidate carried FILL-A, and the check that a larger attempt was
    // refused then fails.
    std::int64_t largestRefused = 0;
    for (const TzArmLoadCandidate& candidate : solved.candidates) {
        if (candidate.accepted || gMoldQtyInLoadByMoldId(candidate.moldQtys, L"FILL-A") < 1) continue;
        largestRefused = std::max<std::int64_t>(largestRefused, candidate.moldQty);
    }
    oExpectBool(L"a larger attempt was refused before the reduced one", largestRefused > total, true, errors);
    // If 4 copies were refused and 3 placed, the note must say 3; a note carried over from the
    // refused attempt would say 4 and fail here.
    oExpectBool(L"the note was recomputed for the placed quantity",
                note->sharing->counted == total && note->sharing->counted < largestRefused, true, errors);
}

}  // namespace zarncli
