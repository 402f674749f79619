/*
 * Runs four guarded sections and returns one record for each, in table order. Two sections live in
 * other files; the two here cover the validation of strategy and rule list, and the life of a
 * conflict note. The note section works on successive copies of one solved plan: refresh, removal,
 * undo and redo each start from the state left before, so the order of its statements matters. It
 * then starts again from a stored plan, independent of the solved one.
 */
#include "selfcheck/schedule/sharing/hybrid_suite.h"

#include <string>
#include <utility>

#include "devtools/schedule_rechecks.h"
#include "scheduler/edits/manual_edit_wrappers.h"
#include "scheduler/edits/schedule_view_refresh.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/solve/schedule_solve.h"
#include "selfcheck/schedule/sharing/hybrid_decision_table.h"
#include "selfcheck/schedule/sharing/hybrid_fixtures.h"
#include "selfcheck/schedule/sharing/hybrid_sections.h"
#include "selfcheck/schedule/sharing/named_schedule_case.h"
#include "selfcheck/schedule/sharing/sharing_suite_helpers.h"

namespace zarncli {
namespace {

// One rule, overridable by practice, over an attribute of the profile problem.
constexpr std::string_view kHybridValidatorRules =
    R"([{"ruleId":"a","kind":"sameValue","attribute":"alpha","effect":"reject","missing":"reject",)"
    R"("practicedOverride":true,"reasonCode":"r"}])";

// Section 2: the strategy and the rule list under it, as the validation states them.
void oHybridValidatorCases(TqCliErrorList& errors) {
    // The leading comma lets the rule list be appended straight after the strategy member.
    const std::string rulesA = std::string(R"(,"sharingRules":)") + std::string(kHybridValidatorRules);
    struct TqStrategyCase {
        const wchar_t* label;
        std::string members;
        const wchar_t* expected;
    };
    // The expected texts tell two situations apart. An empty list is valid and only noted as
    // empty, while an object in place of the list is invalid and leaves no rules, so both codes
    // appear. A list holding one malformed rule, here of kind sameShape, does not count as empty.
    const TqStrategyCase cases[] = {
        {L"the hybrid with rules is valid", R"("compatibilityStrategy":"hybrid")" + rulesA, L"valid"},
        {L"the hybrid with an empty list is valid and says so once",
         R"("compatibilityStrategy":"hybrid","sharingRules":[])", L"valid|SHARING_RULES_EMPTY"},
        {L"a rule list that is not a list stays an invalid declaration",
         R"("compatibilityStrategy":"hybrid","sharingRules":{"ruleId":"a"})",
         L"invalid|SHARING_RULE_INVALID|SHARING_RULES_EMPTY"},
        {L"a malformed rule under the hybrid is refused as it is today",
         R"("compatibilityStrategy":"hybrid","sharingRules":[{"ruleId":"a","kind":"sameShape","attribute":"alpha",)"
         R"("reasonCode":"r"}])",
         L"invalid|SHARING_RULE_INVALID"},
    };
    for (const TqStrategyCase& entry : cases) {
        oExpectText(entry.label, gHybridValidationCodes(gK2HybridProfileProblem(entry.members)), entry.expected,
                    errors);
    }
    // The rules appended here are the ones that passed as valid under the hybrid, so the strategy
    // key alone must cause the refusal.
    const TzProblem unknown = gK2HybridProfileProblem(R"("compatibilityStrategy":"practicedOnly")" + rulesA);
    oExpectText(L"an unsupported key is still unknown", gHybridValidationCodes(unknown),
                L"invalid|COMPATIBILITY_STRATEGY_UNKNOWN", errors);
    // The message is compared word for word, so a new strategy key or a changed wording in the
    // validator needs the same change here.
    oExpectText(L"the unknown message names the three keys",
                gHybridValidationMessage(unknown, L"COMPATIBILITY_STRATEGY_UNKNOWN"),
                L"compatibilityStrategy must be declaredRules, historicalPractice or hybrid.", errors);
    // Neither this strategy nor the next brings the code SHARING_RULES_EMPTY when the list is left
    // out; the hybrid with an empty list does.
    oExpectText(L"the declared rules need no rule set",
                gHybridValidationCodes(gK2HybridProfileProblem(R"("compatibilityStrategy":"declaredRules")")), L"valid",
                errors);
    oExpectText(L"the practiced strategy needs no rule set",
                gHybridValidationCodes(gK2HybridProfileProblem(R"("compatibilityStrategy":"historicalPractice")")),
                L"valid", errors);
}

// Before the "@" stand the machine, the two molds and the overridden rule; after it stands the key
// of the load, 2026-06-25|TQ-1|1|A1. A second note would add an entry and a second load would add
// another "@" part, so either one fails the comparison.
const std::vector<std::wstring> kOneConflictNote = {L"TQ-1|HA|HB|feature-same@2026-06-25|TQ-1|1|A1"};

std::vector<std::wstring> gCandidateConflictKeys(const TzFactoryScheduleCand& cand) {
    return gHistoricalConflictNoteKeys(cand.diagnostics);
}

std::int64_t gConflictNoteCount(const TzFactoryScheduleCand& cand) {
    return static_cast<std::int64_t>(gCandidateConflictKeys(cand).size());
}

// Section 4: the one conflict note of an overridden load, on the solved plan and on a reopened
// stored one.
void oHybridConflictLifecycle(TqCliErrorList& errors) {
    const TqCliScheduleCase solvedCase = gNamedScheduleCase(L"k2_hybrid_override_record");
    // A reference into `solvedCase`, which must therefore stay alive until the end of the
    // function.
    const TzProblem& problem = solvedCase.problem;
    const TzResult solved = gSolveSchedule(problem, nullptr);
    // Taking the front of an empty list is undefined, so a missing plan is reported and the
    // section ends, the stored plan's checks included.
    if (solved.factoryScheduleCands.empty()) {
        errors.push_back(L"the hybrid override fixture produced no plan");
        return;
    }
    TzFactoryScheduleCand applied = solved.factoryScheduleCands.front();
    oExpectTextListEquals(L"the applied plan names the overridden rule once", gCandidateConflictKeys(applied),
                          kOneConflictNote, errors);
    oExpectInt(L"the applied occurrence count", applied.sharingRuleWarningCount, 1, errors);
    // Copied before the refreshes and the removal change `applied`; this value is what the undo
    // step goes back to.
    const TzFactoryScheduleCand undoState = applied;
    // Refreshed twice in a row, because a refresh that added to the old notes instead of
    // rebuilding them would show up as a duplicate.
    oRefreshScheduleViews(applied, problem);
    oRefreshScheduleViews(applied, problem);
    oExpectTextListEquals(L"repeated refreshes never duplicate the note", gCandidateConflictKeys(applied),
                          kOneConflictNote, errors);
    oExpectInt(L"repeated refreshes keep one occurrence", applied.sharingRuleWarningCount, 1, errors);

    // Changes `applied` in place by taking out the first run that serves SO-HB. HA then has no
    // partner on the load, so both the note and the count must go.
    const TzScheduleEditResult removal =
        gApplyAssignmentUnschedule(applied, problem, gFirstServedRun(applied, L"SO-HB"), false);
    oExpectBool(L"the removal applies", removal.accepted, true, errors);
    oExpectInt(L"removing the pair drops its conflict note", gConflictNoteCount(applied), 0, errors);
    oExpectInt(L"removing the pair drops the occurrence", applied.sharingRuleWarningCount, 0, errors);
    // Undo is played by copying the earlier state and refreshing it; no undo function is called.
    // The note must come back although the removal has dropped it from `applied`.
    TzFactoryScheduleCand undone = undoState;
    oRefreshScheduleViews(undone, problem);
    oExpectTextListEquals(L"undo restores the note", gCandidateConflictKeys(undone), kOneConflictNote, errors);
    oExpectInt(L"undo restores the occurrence", undone.sharingRuleWarningCount, 1, errors);
    // Redo is a copy of the state after the removal, and refreshing it must not bring the note
    // back.
    TzFactoryScheduleCand redone = applied;
    oRefreshScheduleViews(redone, problem);
    oExpectInt(L"redo keeps the removal", gConflictNoteCount(redone), 0, errors);
    oExpectInt(L"redo keeps the occurrence at zero", redone.sharingRuleWarningCount, 0, errors);

    const TqCliScheduleCase storedCase = gNamedScheduleCase(L"k2_hybrid_manual_stored");
    const TzResult reopened =
        gLoadScheduleFromStoredPlan(storedCase.problem, storedCase.plan, false, storedCase.problem.productionLog);
    oExpectBool(L"the stored plan loads", !reopened.qStoredPlanRejected, true, errors);
    // A rejected plan leaves two failure texts, the failed expectation above and this one. A plan
    // that loads without candidates leaves only this one.
    if (reopened.qStoredPlanRejected || reopened.factoryScheduleCands.empty()) {
        errors.push_back(L"the stored hybrid fixture produced no plan");
        return;
    }
    TzFactoryScheduleCand stored = reopened.factoryScheduleCands.front();
    oExpectTextListEquals(L"reopening rebuilds the note", gCandidateConflictKeys(stored), kOneConflictNote, errors);
    // This count is read from the summary of the whole result, the one after the refresh from the
    // candidate itself, so both places are covered.
    oExpectInt(L"reopening rebuilds the occurrence count", reopened.summary.sharingRuleWarningCount, 1, errors);
    oRefreshScheduleViews(stored, storedCase.problem);
    oExpectTextListEquals(L"a refresh of the reopened plan keeps one note", gCandidateConflictKeys(stored),
                          kOneConflictNote, errors);
    oExpectInt(L"a refresh of the reopened plan keeps one occurrence", stored.sharingRuleWarningCount, 1, errors);
}

// Holds a plain function pointer, so a section can be given nothing but the error list and must
// load its own cases.
struct TqHybridTestSection {
    const wchar_t* title;
    void (*run)(TqCliErrorList& errors);
};

}  // namespace

std::vector<TqCliScheduleTestResult> gScheduleHybridTests() {
    // The order of the rows is the order of the returned records.
    static const TqHybridTestSection sections[] = {
        {L"the twenty decision cases decide as the table states", oExpectHybridDecisionTable},
        {L"the validator's hybrid and strategy cases on the native side", oHybridValidatorCases},
        {L"the fixtures' own decisions carry the declared reason", oExpectHybridFixtureDecisions},
        {L"the conflict note follows the overridden load through every lifecycle step", oHybridConflictLifecycle},
    };
    std::vector<TqCliScheduleTestResult> results;
    for (const TqHybridTestSection& section : sections) {
        oRunGuardedSharingSection(results, std::wstring(L"K2-2 ") + section.title, section.run);
    }
    return results;
}

}  // namespace zarncli
