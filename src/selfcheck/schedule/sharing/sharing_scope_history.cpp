/*
 * Asks the pair decision about molds from named cases and small inline problems, and checks both
 * the verdict and the reasons, operands and overrides reported with it. Each case builds its own
 * problem and goes through one shared wrapper, which supplies the usual machine. The scope cases
 * are run under a guard that adds their record, while the history table only fills the error list
 * it is given. A failed expectation does not stop the cases that follow, but an exception does.
 */
#include <utility>

#include "scheduler/demand/sharing_decisions.h"
#include "selfcheck/schedule/fixtures/sharing_test_problem.h"
#include "selfcheck/schedule/sharing/named_schedule_case.h"
#include "selfcheck/schedule/sharing/sharing_sections.h"
#include "selfcheck/schedule/sharing/sharing_suite_helpers.h"

namespace zarncli {
namespace {

// This machine is asked about unless a case names another, as the factory-wide record case does.
const std::wstring kScopeTestMachine = L"TQ-1";

TzProblem gScopeTestProblem(const wchar_t* caseName) { return std::move(gNamedScheduleCase(caseName).problem); }

// The two ids are passed on in the order given, so a caller can test both directions of a pair by
// swapping them.
TzSharingDecision gScopeTestPair(const TzProblem& problem, const std::wstring& a, const std::wstring& b,
                                 const std::wstring& machineId = kScopeTestMachine) {
    return gSharingPairDecision(problem, a, b, machineId);
}

// Two molds alike in material and process class, so that only the rule over an attribute that
// neither has can decide.
constexpr std::string_view kAbsentEverywhereMolds =
    R"([{"moldId":"M1","footprintXMm":300,"footprintZMm":300,"heightMm":300,"weightKg":25,)"
    R"("moldInstanceIds":["M1-1"],"material":"PE","paramMatch":"P1"},)"
    R"({"moldId":"M2","footprintXMm":300,"footprintZMm":300,"heightMm":300,"weightKg":25,)"
    R"("moldInstanceIds":["M2-1"],"material":"PE","paramMatch":"P1"}])";

// The scope and missing-value cases in their order; the first failing read ends them.
void oSharingScopeCases(TqCliErrorList& errors) {
    // Whether the rule was applied is read from the verdict: a refusal shows that the two values
    // were compared, an admission that the rule was skipped.
    const TzProblem inScope = gScopeTestProblem(L"k2_rule_scope_in_scope");
    oExpectBool(L"two in-scope molds are compared", !gScopeTestPair(inScope, L"P1PE", L"P1PP").qAllowed, true, errors);
    const TzProblem mixed = gScopeTestProblem(L"k2_rule_scope_mixed");
    oExpectBool(L"one mold out of scope skips the rule", gScopeTestPair(mixed, L"P1PE", L"P2PP").qAllowed, true,
                errors);
    const TzProblem noAttribute = gScopeTestProblem(L"k2_rule_scope_no_attribute");
    oExpectBool(L"a mold without the scope attribute is out of scope",
                gScopeTestPair(noAttribute, L"P1PP", L"NOCLASS").qAllowed, true, errors);

    const TzProblem missingReject = gScopeTestProblem(L"k2_rule_missing_reject");
    const TzSharingDecision rejected = gScopeTestPair(missingReject, L"MAT-A", L"MAT-NONE");
    oExpectBool(L"a missing value refuses under reject", !rejected.qAllowed, true, errors);
    oExpectText(L"the missing rule names itself", rejected.explanation.missing, L"reject", errors);
    // This refers into `rejected`, which has to stay alive while the operands are read.
    const std::vector<TzSharingOperand>& operands = rejected.explanation.operands;
    // back() must not be called on an empty list, so a missing operand becomes a failure text of
    // its own.
    if (operands.empty()) {
        errors.push_back(L"the absent operand has no value: the explanation holds no operand");
    } else {
        // The last operand is expected to belong to MAT-NONE, the second mold of the pair.
        oExpectBool(L"the absent operand has no value", !operands.back().qPresent, true, errors);
    }

    const TzProblem missingPass = gScopeTestProblem(L"k2_rule_missing_pass");
    oExpectBool(L"a missing value skips the rule under pass",
                gScopeTestPair(missingPass, L"MAT-A", L"MAT-NONE").qAllowed, true, errors);
    const TzProblem asEmpty = gScopeTestProblem(L"k2_rule_missing_as_empty");
    oExpectBool(L"an explicit empty value equals an absent one under asEmpty",
                gScopeTestPair(asEmpty, L"MAT-EMPTY", L"MAT-NONE").qAllowed, true, errors);
    const TzProblem asEmptyBoth = gScopeTestProblem(L"k2_rule_missing_as_empty_both");
    // Both directions must be admitted, so a decision that depends on the order of the molds
    // fails; the second is asked only if the first is admitted.
    const bool qBothAbsentEqual = gScopeTestPair(asEmptyBoth, L"MAT-NONE", L"MAT-NONE2").qAllowed &&
                                  gScopeTestPair(asEmptyBoth, L"MAT-NONE2", L"MAT-NONE").qAllowed;
    oExpectBool(L"two absent values are equal under asEmpty", qBothAbsentEqual, true, errors);
    const TzProblem deltaMissing = gScopeTestProblem(L"k2_rule_maximum_delta_both_missing");
    oExpectBool(L"two absent numbers skip a maximumDelta rule",
                gScopeTestPair(deltaMissing, L"WNONE", L"WNONE2").qAllowed, true, errors);
    // This is the counterpart of the equal case: under asEmpty the absent value counts as empty
    // and differs from that of MAT-A. A rule that merely skipped absent values would satisfy the
    // two admissions above but fail here.
    oExpectBool(L"a present value still differs from the empty one",
                !gScopeTestPair(asEmpty, L"MAT-A", L"MAT-NONE").qAllowed, true, errors);

    // Neither mold declares "nowhere", and they agree in everything else a rule could compare.
    // This problem and the next differ in the `missing` setting, apart from the names, so the
    // setting alone explains the different verdicts.
    const TzProblem absentPass = gSharingTestProblem(
        kAbsentEverywhereMolds,
        R"([{"ruleId":"absent-pass","kind":"sameValue","attribute":"nowhere","effect":"reject","missing":"pass",)"
        R"("reasonCode":"absent_pass"}])",
        "", "", "", "M1");
    oExpectBool(L"an attribute absent everywhere skips under pass", gScopeTestPair(absentPass, L"M1", L"M2").qAllowed,
                true, errors);
    const TzProblem absentReject = gSharingTestProblem(
        kAbsentEverywhereMolds,
        R"([{"ruleId":"absent-reject","kind":"sameValue","attribute":"nowhere","effect":"reject","missing":"reject",)"
        R"("reasonCode":"absent_reject"}])",
        "", "", "", "M1");
    // The reason code is compared instead of the verdict, because it also shows that this rule
    // refused the pair and not some other check.
    oExpectText(L"an attribute absent everywhere refuses under reject",
                gScopeTestPair(absentReject, L"M1", L"M2").reasonCode, L"absent_reject", errors);
}

}  // namespace

void oRunSharingScopeSection(std::vector<TqCliScheduleTestResult>& results, const std::wstring& title) {
    // The tag ends in a space, so the title can follow it directly in the record name.
    oRunGuardedSharingSection(results, kSharingSuiteTag + title, oSharingScopeCases);
}

void oSharingHistoryTable(TqCliErrorList& errors) {
    const TzProblem missing = gScopeTestProblem(L"k2_rule_history_missing");
    const TzSharingDecision unrecorded = gScopeTestPair(missing, L"HA", L"HB");
    oExpectBool(L"rules pass without a record: refused", !unrecorded.qAllowed, true, errors);
    oExpectText(L"the refusal names the missing evidence", unrecorded.reasonCode, L"historical_evidence_missing",
                errors);
    // No rule failed here, so the refusal must come with its reason code alone and without a
    // rule's explanation.
    oExpectBool(L"no rule explanation is invented", !unrecorded.explanation.qExplained, true, errors);

    const TzProblem overrideCase = gScopeTestProblem(L"k2_rule_history_override");
    const TzSharingDecision overridden = gScopeTestPair(overrideCase, L"HA", L"HB");
    oExpectBool(L"an overridable failure is admitted", overridden.qAllowed, true, errors);
    oExpectInt(L"one conflict per overridden rule", static_cast<std::int64_t>(overridden.practicedOverrides.size()), 1,
               errors);
    // The pair is admitted, yet the reason that the rules alone would have given stays readable
    // beside the verdict.
    oExpectText(L"the declared decision is kept", overridden.declaredReasonCode, L"special_feature_mismatch", errors);

    const TzProblem twoOverrides = gScopeTestProblem(L"k2_rule_history_two_overrides");
    oExpectInt(L"two overridable failures give two conflicts",
               static_cast<std::int64_t>(gScopeTestPair(twoOverrides, L"HA", L"HB").practicedOverrides.size()), 2,
               errors);

    const TzProblem hard = gScopeTestProblem(L"k2_rule_history_hard");
    // Two reasons are kept apart here: the special feature rule fails first and gives the declared
    // reason, while the material rule cannot be overridden and gives the final one.
    const TzSharingDecision hardDecision = gScopeTestPair(hard, L"HA", L"HB");
    oExpectBool(L"a later hard failure still rejects", !hardDecision.qAllowed, true, errors);
    oExpectText(L"the hard rule decides", hardDecision.reasonCode, L"material_mismatch", errors);
    oExpectText(L"the declared decision stays the first failing rule", hardDecision.declaredReasonCode,
                L"special_feature_mismatch", errors);
    // The list must be empty even though an overridable rule failed first, because the pair was
    // refused in the end.
    oExpectInt(L"a refusal publishes no conflict warning",
               static_cast<std::int64_t>(hardDecision.practicedOverrides.size()), 0, errors);

    const TzProblem precedence = gScopeTestProblem(L"k2_rule_history_precedence");
    // TQ-9 replaces the usual machine, so the admission cannot rest on a record that holds for
    // TQ-1 only.
    oExpectBool(L"the factory-wide record admits the pair on another machine",
                gScopeTestPair(precedence, L"HA", L"HB", L"TQ-9").qAllowed, true, errors);

    const TzProblem emptyClass = gScopeTestProblem(L"k2_rule_empty_class");
    const TzSharingDecision classless = gScopeTestPair(emptyClass, L"EMPTY-A", L"EMPTY-B");
    oExpectBool(L"two absent values refuse under reject", !classless.qAllowed, true, errors);
    const std::vector<TzSharingOperand>& operands = classless.explanation.operands;
    // The size is tested first, so a list of another length gives false instead of a read past its
    // end.
    const bool qNeitherPresent = operands.size() == 2 && !operands[0].qPresent && !operands[1].qPresent;
    oExpectBool(L"neither operand is present", qNeitherPresent, true, errors);

    // The same problem refused HA with HB for want of a record, so the admission here is due to
    // the two ids being equal.
    oExpectBool(L"an identical mold pair needs no record", gScopeTestPair(missing, L"HA", L"HA").qAllowed, true,
                errors);
    const TzProblem emptyRules = gScopeTestProblem(L"k2_rule_history_empty_rules");
    // With no rule there is nothing that could refuse the pair except the demand for a record.
    oExpectBool(L"an empty rule list still needs a record", !gScopeTestPair(emptyRules, L"HA", L"HB").qAllowed, true,
                errors);
}

}  // namespace zarncli
