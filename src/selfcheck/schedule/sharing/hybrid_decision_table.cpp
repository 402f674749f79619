/*
 * States, as a table, how a pair of molds should be decided under three compatibility strategies
 * and checks the sharing decision against it. Small builders make the expectations, the case list
 * combines them with rule ids and a history flag, and the checker turns a row into a problem that
 * is decided once per strategy. Rule order matters in the table: the same rules listed the other
 * way round can give another reason or other warnings. Nothing is kept between rows, and
 * mismatches go to the caller's error list.
 */
#include "selfcheck/schedule/sharing/hybrid_decision_table.h"

#include <utility>

#include "scheduler/demand/sharing_decisions.h"
#include "scheduler/problem/validate_problem.h"
#include "selfcheck/schedule/fixtures/sharing_test_problem.h"
#include "selfcheck/schedule/sharing/hybrid_fixtures.h"
#include "selfcheck/schedule/sharing/sharing_suite_helpers.h"

namespace zarncli {
namespace {

using TqRuleIds = std::vector<std::wstring>;

// Leaves the reason and explanation rule unset, so the cell check expects no explanation. A
// declared reason may still be given: it names the refusal that the declared rules alone would
// have made and that history lifted.
TqHybridDecisionExpectation gAdmittedExpectation(std::wstring declaredReason = {}, TqRuleIds overridden = {},
                                                 TqRuleIds warnings = {}) {
    TqHybridDecisionExpectation expectation;
    expectation.qAdmitted = true;
    expectation.declaredReason = std::move(declaredReason);
    expectation.overridden = std::move(overridden);
    expectation.warnings = std::move(warnings);
    return expectation;
}

// The three expectations have one type, so swapping them compiles; their order is declared rules,
// historical practice, hybrid. The same-mold flag is not a parameter and is set on the row
// afterwards where needed.
TqHybridDecisionCase gHybridCase(std::wstring name, TqRuleIds ruleIds, bool qHistoricalPair,
                                 TqHybridDecisionExpectation declaredRules,
                                 TqHybridDecisionExpectation historicalPractice, TqHybridDecisionExpectation hybrid) {
    TqHybridDecisionCase row;
    row.name = std::move(name);
    row.ruleIds = std::move(ruleIds);
    row.qHistoricalPair = qHistoricalPair;
    row.declaredRules = std::move(declaredRules);
    row.historicalPractice = std::move(historicalPractice);
    row.hybrid = std::move(hybrid);
    return row;
}

// The strategy a problem copy is decided under, by the words the problem reader knows.
TzCompatibilityStrategy gHybridTableStrategy(const std::wstring& name) {
    if (name == L"declaredRules") return TzCompatibilityStrategy::DeclaredRules;
    if (name == L"historicalPractice") return TzCompatibilityStrategy::HistoricalPractice;
    if (name == L"hybrid") return TzCompatibilityStrategy::Hybrid;
    // A misspelt name lands here without an error and the cell would be decided under None, so the
    // words passed by the checker must match exactly.
    return TzCompatibilityStrategy::None;
}

void oExpectHybridCell(const TzProblem& problem, const TqHybridDecisionCase& row, const std::wstring& strategy,
                       const TqHybridDecisionExpectation& expected, TqCliErrorList& errors) {
    // The strategy is set on a copy, so the next cell of the row starts from the unchanged
    // problem.
    TzProblem copy = problem;
    copy.scheduleRuleProfile.compatibilityStrategy = gHybridTableStrategy(strategy);
    const std::wstring prefix = row.name + L" " + strategy + L": ";
    // A same-mold row asks about M1 with itself; other rows ask about M1 with M2.
    const TzSharingDecision decision = gSharingPairDecision(copy, L"M1", row.qSameMold ? L"M1" : L"M2", L"TQ-1");
    const bool qExplained = decision.explanation.qExplained;
    oExpectBool(prefix + L"admitted", decision.qAllowed, expected.qAdmitted, errors);
    oExpectText(prefix + L"reason", decision.reasonCode, expected.reason, errors);
    // Presence is derived from the expected rule id: a row that names no rule expects no
    // explanation, even when the pair is refused for missing history.
    oExpectBool(prefix + L"explanation present", qExplained, !expected.explanationRule.empty(), errors);
    // Reads the rule id only when an explanation exists and compares an empty text otherwise, so
    // leftover content cannot decide the check.
    oExpectText(prefix + L"explanation rule", qExplained ? decision.explanation.ruleId : std::wstring(),
                expected.explanationRule, errors);
    oExpectText(prefix + L"declared reason", decision.declaredReasonCode, expected.declaredReason, errors);
    oExpectTextListEquals(prefix + L"overridden", gSharingExplanationRuleIds(decision.practicedOverrides),
                          expected.overridden, errors);
    oExpectTextListEquals(prefix + L"warnings", gSharingExplanationRuleIds(decision.warnings), expected.warnings,
                          errors);
}

}  // namespace

// Sets neither the admitted flag nor the overridden list, so a refusal relies on their defaults.
TqHybridDecisionExpectation gRefusalExpectation(std::wstring reason, std::wstring explanationRule,
                                                std::wstring declaredReason, std::vector<std::wstring> warnings) {
    TqHybridDecisionExpectation expectation;
    expectation.reason = std::move(reason);
    expectation.explanationRule = std::move(explanationRule);
    expectation.declaredReason = std::move(declaredReason);
    expectation.warnings = std::move(warnings);
    return expectation;
}

// No rule refuses here, hence the empty explanation rule; the declared reason still records what
// the rules said about the pair.
TqHybridDecisionExpectation gHistoryMissingExpectation(std::wstring declaredReason,
                                                       std::vector<std::wstring> warnings) {
    return gRefusalExpectation(L"historical_evidence_missing", L"", std::move(declaredReason), std::move(warnings));
}

std::vector<TqHybridDecisionCase> gHybridDecisionCases() {
    // The refusal is the declared one itself, so reason and declared reason agree.
    const auto byOverride = [](TqRuleIds warnings = {}) {
        return gRefusalExpectation(L"override_reason", L"override-rule", L"override_reason", std::move(warnings));
    };
    // The declared reason is passed separately because hard-rule can refuse a pair whose first
    // declared refusal came from override-rule, as in C10.
    const auto byHard = [](std::wstring declared, TqRuleIds warnings = {}) {
        return gRefusalExpectation(L"hard_reason", L"hard-rule", std::move(declared), std::move(warnings));
    };
    const TqRuleIds warn = {L"warn-rule"};
    std::vector<TqHybridDecisionCase> cases;
    // With no history and nothing against the pair, historical practice alone refuses; C2 differs
    // by its history and is admitted under all three.
    cases.push_back(gHybridCase(L"C1", {L"pass-rule"}, false, gAdmittedExpectation(),
                                gHistoryMissingExpectation(L"", {}), gAdmittedExpectation()));
    cases.push_back(gHybridCase(L"C2", {L"pass-rule"}, true, gAdmittedExpectation(), gAdmittedExpectation(),
                                gAdmittedExpectation()));
    // The warning is expected beside the missing-history refusal too, not just beside an
    // admission.
    cases.push_back(gHybridCase(L"C3", {L"pass-rule", L"warn-rule"}, false, gAdmittedExpectation(L"", {}, warn),
                                gHistoryMissingExpectation(L"", warn), gAdmittedExpectation(L"", {}, warn)));
    cases.push_back(gHybridCase(L"C4", {L"pass-rule", L"warn-rule"}, true, gAdmittedExpectation(L"", {}, warn),
                                gAdmittedExpectation(L"", {}, warn), gAdmittedExpectation(L"", {}, warn)));
    // Without history, hybrid is expected to answer as the declared rules do, so override-rule
    // still refuses.
    cases.push_back(gHybridCase(L"C5", {L"override-rule"}, false, byOverride(),
                                gHistoryMissingExpectation(L"override_reason", {}), byOverride()));
    // History lifts the refusal under the other two strategies, but the declared reason stays and
    // override-rule is listed as overridden.
    cases.push_back(gHybridCase(L"C6", {L"override-rule"}, true, byOverride(),
                                gAdmittedExpectation(L"override_reason", {L"override-rule"}),
                                gAdmittedExpectation(L"override_reason", {L"override-rule"})));
    cases.push_back(gHybridCase(L"C7", {L"hard-rule"}, false, byHard(L"hard_reason"),
                                gHistoryMissingExpectation(L"hard_reason", {}), byHard(L"hard_reason")));
    // History does not lift hard-rule: the three strategies give the same refusal.
    cases.push_back(gHybridCase(L"C8", {L"hard-rule"}, true, byHard(L"hard_reason"), byHard(L"hard_reason"),
                                byHard(L"hard_reason")));
    cases.push_back(gHybridCase(L"C9", {L"override-rule", L"hard-rule"}, false, byOverride(),
                                gHistoryMissingExpectation(L"override_reason", {}), byOverride()));
    // The declared rules stop at override-rule. With history that refusal is passed over and
    // hard-rule, next in the list, refuses; the declared reason remains override_reason and
    // nothing is listed as overridden.
    cases.push_back(gHybridCase(L"C10", {L"override-rule", L"hard-rule"}, true, byOverride(),
                                byHard(L"override_reason"), byHard(L"override_reason")));
    cases.push_back(gHybridCase(L"C11", {L"hard-rule", L"override-rule"}, false, byHard(L"hard_reason"),
                                gHistoryMissingExpectation(L"hard_reason", {}), byHard(L"hard_reason")));
    // Same rules as C10 in reverse order: hard-rule now comes first, so it supplies the declared
    // reason as well.
    cases.push_back(gHybridCase(L"C12", {L"hard-rule", L"override-rule"}, true, byHard(L"hard_reason"),
                                byHard(L"hard_reason"), byHard(L"hard_reason")));
    // Here warn-rule stands after the refusing rule, so the declared and hybrid refusals carry no
    // warning, while the missing-history refusal does. C20 has the two rules reversed and expects
    // the warning in all three cells.
    cases.push_back(gHybridCase(L"C13", {L"override-rule", L"warn-rule"}, false, byOverride(),
                                gHistoryMissingExpectation(L"override_reason", warn), byOverride()));
    cases.push_back(gHybridCase(L"C14", {L"override-rule", L"warn-rule"}, true, byOverride(),
                                gAdmittedExpectation(L"override_reason", {L"override-rule"}, warn),
                                gAdmittedExpectation(L"override_reason", {L"override-rule"}, warn)));
    // The declared rules name just the first refusal, while the admissions by history list both
    // overridden rules, in rule order, and keep the first one's reason.
    cases.push_back(
        gHybridCase(L"C15", {L"override-one", L"override-two"}, true,
                    gRefusalExpectation(L"override_one_reason", L"override-one", L"override_one_reason", {}),
                    gAdmittedExpectation(L"override_one_reason", {L"override-one", L"override-two"}),
                    gAdmittedExpectation(L"override_one_reason", {L"override-one", L"override-two"})));
    // A mold paired with itself is admitted under all three strategies despite override-rule and
    // the lack of history, and no declared reason is left behind.
    cases.push_back(gHybridCase(L"C17", {L"override-rule"}, false, gAdmittedExpectation(), gAdmittedExpectation(),
                                gAdmittedExpectation()));
    // Must follow the push of C17 directly, since back() means whichever row was added last.
    cases.back().qSameMold = true;
    // With no rules at all the declared side has nothing to refuse, yet historical practice still
    // asks for history; C19 supplies it.
    cases.push_back(gHybridCase(L"C18", {}, false, gAdmittedExpectation(), gHistoryMissingExpectation(L"", {}),
                                gAdmittedExpectation()));
    cases.push_back(
        gHybridCase(L"C19", {}, true, gAdmittedExpectation(), gAdmittedExpectation(), gAdmittedExpectation()));
    cases.push_back(gHybridCase(L"C20", {L"warn-rule", L"override-rule"}, false, byOverride(warn),
                                gHistoryMissingExpectation(L"override_reason", warn), byOverride(warn)));
    // Joins the effects: the warning precedes both refusals and shows in all cells, the declared
    // rules stop at override-rule, and history passes over it only to meet hard-rule.
    cases.push_back(gHybridCase(L"C21", {L"warn-rule", L"override-rule", L"hard-rule"}, true, byOverride(warn),
                                byHard(L"override_reason", warn), byHard(L"override_reason", warn)));
    return cases;
}

void oExpectHybridDecisionCases(const std::vector<TqHybridDecisionCase>& cases, TqCliErrorList& errors) {
    // The labels run from C1 to C21 without C16, which makes 20 rows; adding or dropping a row
    // means changing this number too.
    oExpectInt(L"the table states every case", static_cast<std::int64_t>(cases.size()), 20, errors);
    const std::string molds = gHybridMoldsText();
    for (const TqHybridDecisionCase& row : cases) {
        const TzProblem problem = gSharingTestProblem(molds, gHybridRuleText(row.ruleIds), "", "",
                                                      gHybridPairsText(row.qHistoricalPair), "M1");
        std::vector<TzDiagnostic> diagnostics;
        // An invalid problem is reported but the three cells are still decided, so one bad row can
        // add several lines.
        oExpectBool(row.name + L" states a valid problem", qValidateProblem(problem, diagnostics), true, errors);
        oExpectHybridCell(problem, row, L"declaredRules", row.declaredRules, errors);
        oExpectHybridCell(problem, row, L"historicalPractice", row.historicalPractice, errors);
        oExpectHybridCell(problem, row, L"hybrid", row.hybrid, errors);
    }
}

void oExpectHybridDecisionTable(TqCliErrorList& errors) { oExpectHybridDecisionCases(gHybridDecisionCases(), errors); }

}  // namespace zarncli
