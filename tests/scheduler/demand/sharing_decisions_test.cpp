// The eligibility, pair and group decisions over small problems: warn and reject rules, scope,
// missing values, tolerances, allowed pairs, counts, the neutral rules and historical practice.
#include <gtest/gtest.h>

#include "scheduler/demand/sharing_attributes.h"
#include "scheduler/demand/sharing_decisions.h"
#include "support/mold_loads.h"

namespace sharing_decisions_test {
namespace {

// Builds small scheduling problems with a chained Fixture, resolves their sharing attributes and
// checks what the eligibility, pair and group decisions answer. Molds, machines and rules go in
// first, then gResolved runs, and the decisions read the problem it returns. That problem is the
// fixture's own, so a later change of rules or evidence shows through references taken earlier.
// gRule makes rules that refuse, on a missing value too, unless told otherwise. It derives the
// reason code from the rule id, so an expected code such as second_code tells which rule decided.
TzSharingRule gRule(const wchar_t* ruleId, TzSharingRuleKind kind, const wchar_t* attribute,
                    TzSharingEffect effect = TzSharingEffect::Reject,
                    TzSharingMissing missing = TzSharingMissing::Reject) {
    TzSharingRule rule;
    rule.ruleId = ruleId;
    rule.kind = kind;
    rule.attribute = attribute;
    rule.effect = effect;
    rule.missing = missing;
    rule.reasonCode = std::wstring(ruleId) + L"_code";
    return rule;
}

TzAttributeValue gNumber(double number) { return gSharingNumberAttribute(number, L"mm", L""); }

// Sets the kind together with the value, since the kind tells how the attribute is to be read. A
// false flag is still a known value, unlike an attribute the mold does not declare.
TzAttributeValue gFlag(bool qFlag) {
    TzAttributeValue value;
    value.kind = TzAttributeKind::Flag;
    value.qFlag = qFlag;
    return value;
}

// Molds named by their declared attributes; the rules replace the neutral ones.
struct Fixture {
    TzProblem problem;

    // A mold given no attributes gets no entry in moldAttributeOwners. BARE relies on this to
    // stand for a mold whose values are unknown.
    Fixture& oMold(const wchar_t* moldId, TzAttributeMap attributes = {}, const wchar_t* minMachineId = L"") {
        TqMold mold;
        mold.name = moldId;
        mold.minMachineId = minMachineId;
        problem.factory.moldManager.oAdd(mold);
        if (!attributes.empty()) problem.moldAttributeOwners.push_back({moldId, std::move(attributes)});
        return *this;
    }
    Fixture& oMachine(const wchar_t* machineId) {
        TqMachine machine;
        machine.machineId = machineId;
        problem.factory.machineManager.oAdd(machine);
        return *this;
    }
    // Replaces the whole rule list and also sets the strategy, which falls back to DeclaredRules
    // when the argument is left out. A test of another strategy must therefore name it on each
    // call.
    Fixture& oRules(std::vector<TzSharingRule> rules,
                    TzCompatibilityStrategy strategy = TzCompatibilityStrategy::DeclaredRules) {
        problem.scheduleRuleProfile.sharingRules = std::move(rules);
        problem.scheduleRuleProfile.compatibilityStrategy = strategy;
        return *this;
    }
    // Evidence is appended and no method here removes it, so a record entered early in a test
    // still counts in its later steps.
    Fixture& oEvidence(const wchar_t* a, const wchar_t* b, const wchar_t* machineId) {
        problem.historicalCompatibilityPairs.push_back({a, b, machineId, 1, L"", L"", L""});
        return *this;
    }
    // Resolves into the fixture's own problem and returns a reference to it, which is valid only
    // as long as the fixture lives.
    const TzProblem& gResolved() {
        oResolveSharingAttributes(problem);
        return problem;
    }
};

using Kind = TzSharingRuleKind;
using Missing = TzSharingMissing;
using Effect = TzSharingEffect;

// The molds differ in both attributes, so both rules fail. The warning is recorded and the
// evaluation goes on to the rejecting rule, which alone supplies the reason code and the
// explanation.
TEST(SharingDecisions, WarnThenRejectRefusesWithTheSecondRule) {
    Fixture fixture;
    fixture.oMold(L"M1", {{L"processClass", gSharingEnumAttribute(L"P1")}, {L"material", gSharingEnumAttribute(L"PE")}})
        .oMold(L"M2", {{L"processClass", gSharingEnumAttribute(L"P2")}, {L"material", gSharingEnumAttribute(L"PP")}})
        .oRules({gRule(L"first", Kind::SameValue, L"processClass", Effect::Warn),
                 gRule(L"second", Kind::SameValue, L"material")});
    const TzProblem& problem = fixture.gResolved();
    const TzSharingDecision decision = gSharingPairDecision(problem, L"M1", L"M2", L"X");
    EXPECT_FALSE(decision.qAllowed);
    EXPECT_EQ(decision.reasonCode, L"second_code");
    EXPECT_EQ(decision.declaredReasonCode, L"second_code");
    EXPECT_EQ(decision.explanation.ruleId, L"second");
    EXPECT_EQ(decision.explanation.molds, (std::vector<std::wstring>{L"M1", L"M2"}));
    ASSERT_EQ(decision.warnings.size(), 1u);
    EXPECT_EQ(decision.warnings[0].ruleId, L"first");

    // The warning alone never refuses; neither other stage evaluates pair rules.
    fixture.problem.scheduleRuleProfile.sharingRules.pop_back();
    // Only a rule was dropped and the mold attributes are unchanged, so the question is asked
    // again without another gResolved.
    const TzSharingDecision onlyWarn = gSharingPairDecision(fixture.problem, L"M1", L"M2", L"X");
    EXPECT_TRUE(onlyWarn.qAllowed);
    EXPECT_EQ(onlyWarn.warnings.size(), 1u);
    EXPECT_TRUE(gSharingGroupDecision(problem, gMoldLoad({{L"M1", 1}, {L"M2", 1}}), L"X").qAllowed);
    EXPECT_TRUE(gSharingEligibilityDecision(problem, L"M1", L"X").qAllowed);
}

// Runs one rule at a time over a shared set of molds, so that a refusal can come from no other
// rule. Rows that swap the two molds show that the order of the question does not change the
// answer.
TEST(SharingDecisions, PairRulesTable) {
    // The rule binds only when both molds are of family tank. T1 with L1 passes although PE
    // differs from PP, and T1 with N1 passes because N1 declares no family: a missing scope value
    // puts the pair out of scope and does not count as a missing operand.
    TzSharingRule scoped = gRule(L"scoped", Kind::SameValue, L"material");
    scoped.scopeAttribute = L"family";
    scoped.scopeValues = {L"tank"};
    TzSharingRule delta = gRule(L"delta", Kind::MaximumDelta, L"wall", Effect::Reject, Missing::Pass);
    // The tolerance is inclusive: 65 - 40 = 25 still passes, while 66 - 40 = 26 is refused,
    // whichever mold comes first.
    delta.tolerance = 25;
    TzSharingRule pairs = gRule(L"pairs", Kind::AllowedPairs, L"cls");
    // Pairs are unordered, so A with B also admits B with A. P1 with P1 is listed because two
    // different molds of class P1 are compared like others; P1 with P2 is not listed and is
    // refused.
    pairs.pairs = {{L"A", L"B"}, {L"P1", L"P1"}};

    const auto enumValue = [](const wchar_t* text) { return gSharingEnumAttribute(text); };
    Fixture fixture;
    fixture.oMold(L"T1", {{L"family", enumValue(L"tank")}, {L"material", enumValue(L"PE")}})
        .oMold(L"T2", {{L"family", enumValue(L"tank")}, {L"material", enumValue(L"PP")}})
        .oMold(L"L1", {{L"family", enumValue(L"lid")}, {L"material", enumValue(L"PP")}})
        .oMold(L"N1", {{L"material", enumValue(L"PA")}})
        .oMold(L"E1", {{L"material", enumValue(L"")}})
        .oMold(L"W40", {{L"wall", gNumber(40)}})
        .oMold(L"W65", {{L"wall", gNumber(65)}})
        .oMold(L"W66", {{L"wall", gNumber(66)}})
        .oMold(L"CA", {{L"cls", enumValue(L"A")}})
        .oMold(L"CB", {{L"cls", enumValue(L"B")}})
        .oMold(L"CC", {{L"cls", enumValue(L"C")}})
        .oMold(L"CQ", {{L"cls", enumValue(L"Q")}})
        .oMold(L"P1a", {{L"cls", enumValue(L"P1")}})
        .oMold(L"P1b", {{L"cls", enumValue(L"P1")}})
        .oMold(L"P2", {{L"cls", enumValue(L"P2")}})
        .oMold(L"BARE");

    struct Case {
        TzSharingRule rule;
        const wchar_t* a;
        const wchar_t* b;
        bool qAllowed;
        // Expected name of the missing-value policy behind a refusal, blank when two known values
        // decided it. It is compared for refused rows only.
        const wchar_t* missing;
    };
    const TzSharingRule missingPass = gRule(L"m", Kind::SameValue, L"material", Effect::Reject, Missing::Pass);
    // A missing value is compared as an empty one. BARE and W40 both lack a material and so agree,
    // while PA of N1 differs from the missing material of BARE and is refused.
    const TzSharingRule asEmpty = gRule(L"m", Kind::SameValue, L"material", Effect::Reject, Missing::AsEmpty);
    const TzSharingRule reject = gRule(L"m", Kind::SameValue, L"material");
    // No mold declares this attribute, so both operands are missing. The policy alone then
    // decides: Pass allows the pair and Reject refuses it, although the two molds do not differ.
    const TzSharingRule nobodyPass = gRule(L"n", Kind::SameValue, L"nobody", Effect::Reject, Missing::Pass);
    const TzSharingRule nobodyReject = gRule(L"n", Kind::SameValue, L"nobody");
    const Case cases[] = {
        {scoped, L"T1", L"T2", false, L""},
        {scoped, L"T1", L"L1", true, L""},
        {scoped, L"T1", L"N1", true, L""},
        {reject, L"N1", L"BARE", false, L"reject"},
        {missingPass, L"N1", L"BARE", true, L""},
        {asEmpty, L"E1", L"BARE", true, L""},
        {asEmpty, L"BARE", L"W40", true, L""},
        {asEmpty, L"N1", L"BARE", false, L"asEmpty"},
        {nobodyPass, L"CA", L"CB", true, L""},
        {nobodyReject, L"CA", L"CB", false, L"reject"},
        {delta, L"W40", L"W65", true, L""},
        {delta, L"W65", L"W40", true, L""},
        {delta, L"W40", L"W66", false, L""},
        {delta, L"W66", L"W40", false, L""},
        {delta, L"BARE", L"CA", true, L""},
        {pairs, L"CA", L"CB", true, L""},
        {pairs, L"CB", L"CA", true, L""},
        {pairs, L"CA", L"CC", false, L""},
        {pairs, L"CC", L"CA", false, L""},
        {pairs, L"CQ", L"CQ", true, L""},  // one mold with itself is never compared
        {pairs, L"P1a", L"P1b", true, L""},
        {pairs, L"P1a", L"P2", false, L""},
    };
    for (const Case& entry : cases) {
        // Swaps the rule while the molds stay, then resolves again before asking.
        fixture.oRules({entry.rule});
        const TzProblem& problem = fixture.gResolved();
        const TzSharingDecision decision = gSharingPairDecision(problem, entry.a, entry.b, L"X");
        SCOPED_TRACE(entry.rule.ruleId + L" " + entry.a + L" " + entry.b);
        EXPECT_EQ(decision.qAllowed, entry.qAllowed);
        // The remaining checks read the explanation of a refusal, which an allowed pair is not
        // expected to carry.
        if (entry.qAllowed) continue;
        EXPECT_EQ(decision.explanation.missing, entry.missing);
        // The explanation keeps the molds in the order they were asked, so W66 with W40 is not
        // turned round.
        EXPECT_EQ(decision.explanation.molds, (std::vector<std::wstring>{entry.a, entry.b}));
        ASSERT_EQ(decision.explanation.operands.size(), 2u);
        EXPECT_EQ(decision.explanation.qToleranceStated, entry.rule.kind == Kind::MaximumDelta);
        if (entry.rule.kind == Kind::MaximumDelta) {
            EXPECT_EQ(decision.explanation.tolerance, 25);
        }
        // The operand stays marked as absent even under AsEmpty, where it was compared as an empty
        // value. A reader of the explanation can thus still tell unknown from empty.
        if (std::wstring(entry.b) == L"BARE") {
            EXPECT_FALSE(decision.explanation.operands[1].qPresent);
        }
    }
}

// The limit applies to copies and not to load entries, and only copies whose flag is true count
// towards it. Three AIR and five DRY make eight copies but a count of 3, which the limit of 3
// allows.
TEST(SharingDecisions, GroupCountsFlaggedCopies) {
    TzSharingRule flagged = gRule(L"air", Kind::MaximumCountPerArm, L"air");
    flagged.count = 3;
    // Counts copies whatever their flags, so BARE is no obstacle here: 2 + 2 = 4 is allowed, and 2
    // + 3 = 5 is counted as over the limit.
    TzSharingRule every = gRule(L"every", Kind::MaximumCountPerArm, L"");
    every.count = 4;
    Fixture fixture;
    fixture.oMold(L"AIR", {{L"air", gFlag(true)}}).oMold(L"DRY", {{L"air", gFlag(false)}}).oMold(L"BARE");

    fixture.oRules({flagged});
    const TzProblem& problem = fixture.gResolved();
    EXPECT_TRUE(gSharingGroupDecision(problem, gMoldLoad({{L"AIR", 3}, {L"DRY", 5}}), L"PRESS-X").qAllowed);
    // AIR comes in two entries, and 1 + 3 = 4 exceeds 3. The load key merges them into AIR:4,
    // while the list of molds keeps the three entries in their given order.
    const TzSharingDecision four =
        gSharingGroupDecision(problem, gMoldLoad({{L"AIR", 1}, {L"DRY", 1}, {L"AIR", 3}}), L"PRESS-X");
    EXPECT_FALSE(four.qAllowed);
    EXPECT_EQ(four.explanation.counted, 4);
    EXPECT_EQ(four.explanation.count, 3);
    EXPECT_EQ(four.explanation.loadKey, L"AIR:4+DRY:1");
    EXPECT_EQ(four.explanation.molds, (std::vector<std::wstring>{L"AIR", L"DRY", L"AIR"}));
    // One copy would be well below the limit, but whether BARE counts is unknown, so the Reject
    // policy refuses the load and names the mold.
    const TzSharingDecision bare = gSharingGroupDecision(problem, gMoldLoad({{L"BARE", 1}}), L"PRESS-X");
    EXPECT_FALSE(bare.qAllowed);
    EXPECT_EQ(bare.explanation.missingMolds, std::vector<std::wstring>{L"BARE"});
    // Count rules belong to the group stage, so the unknown flag of BARE does not touch the pair
    // decision.
    EXPECT_TRUE(gSharingPairDecision(problem, L"AIR", L"BARE", L"PRESS-X").qAllowed);

    fixture.oRules({every});
    EXPECT_TRUE(gSharingGroupDecision(fixture.gResolved(), gMoldLoad({{L"AIR", 2}, {L"BARE", 2}}), L"M").qAllowed);
    EXPECT_EQ(gSharingGroupDecision(fixture.problem, gMoldLoad({{L"AIR", 2}, {L"BARE", 3}}), L"M").explanation.counted,
              5);
}

// No call of oRules here, so the neutral rules of the problem stay in force. A larger machine
// serves a smaller minimum (2300 on 2600B) but not the reverse. A minimum of 0 does not open other
// machines: C0 runs on machine 0 and not on 2300, and 00 does not match 0.
TEST(SharingDecisions, NeutralEligibility) {
    Fixture fixture;
    fixture.oMold(L"C2300", {}, L"2300").oMold(L"C2600B", {}, L"2600B").oMold(L"C0", {}, L"0").oMold(L"C00", {}, L"00");
    fixture.oMachine(L"2600B").oMachine(L"2300").oMachine(L"PRESS-X").oMachine(L"0");
    const TzProblem& problem = fixture.gResolved();
    struct Case {
        const wchar_t* mold;
        const wchar_t* machine;
        bool qAllowed;
    };
    const Case cases[] = {
        {L"C2300", L"2600B", true},  {L"C2300", L"2300", true},   {L"C2300", L"PRESS-X", false},
        {L"C2600B", L"2600B", true}, {L"C2600B", L"2300", false}, {L"C0", L"0", true},
        {L"C0", L"2300", false},     {L"C00", L"0", false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(std::wstring(entry.mold) + L" on " + entry.machine);
        EXPECT_EQ(qMoldEligibleForMachine(problem, entry.mold, entry.machine), entry.qAllowed);
    }
    const TzSharingDecision refused = gSharingEligibilityDecision(problem, L"C2300", L"PRESS-X");
    EXPECT_EQ(refused.reasonCode, L"machine_ineligible");
    EXPECT_EQ(refused.explanation.comparison, L"atLeast");
    ASSERT_EQ(refused.explanation.operands.size(), 2u);
    EXPECT_EQ(refused.explanation.operands[1].machineId, L"PRESS-X");
    // PRESS-X yields no class to compare with the minimum of 2300, and an unknown class refuses
    // the mold.
    EXPECT_FALSE(refused.explanation.operands[1].qPresent);
    // The planner's code depends on the kind of rule alone and differs from the decision's own
    // code, which was machine_ineligible above.
    EXPECT_EQ(gSharingPlannerReasonCode(Kind::MachineEligibility), L"machine_eligibility_limited");
    EXPECT_EQ(gSharingPlannerReasonCode(Kind::MaximumDelta), L"same_spider_incompatible");
}

// M1 and M2 differ in a, b and c, while M1 and M3 agree in a. The steps share one fixture, so
// their order matters: evidence added for one step remains for those after it.
TEST(SharingDecisions, HistoricalPracticeAndHybrid) {
    const auto overridable = [](const wchar_t* ruleId, const wchar_t* attribute) {
        TzSharingRule rule = gRule(ruleId, Kind::SameValue, attribute);
        rule.practicedOverride = true;
        return rule;
    };
    const auto enumValue = [](const wchar_t* text) { return gSharingEnumAttribute(text); };
    Fixture fixture;
    fixture.oMold(L"M1", {{L"a", enumValue(L"1")}, {L"b", enumValue(L"1")}, {L"c", enumValue(L"1")}})
        .oMold(L"M2", {{L"a", enumValue(L"2")}, {L"b", enumValue(L"2")}, {L"c", enumValue(L"2")}})
        .oMold(L"M3", {{L"a", enumValue(L"1")}});
    using Strategy = TzCompatibilityStrategy;

    // Passing rules without evidence: refused for the evidence alone, with no explanation.
    fixture.oRules({overridable(L"ra", L"a")}, Strategy::HistoricalPractice);
    TzSharingDecision decision = gSharingPairDecision(fixture.gResolved(), L"M1", L"M3", L"X");
    EXPECT_FALSE(decision.qAllowed);
    EXPECT_EQ(decision.reasonCode, L"historical_evidence_missing");
    EXPECT_FALSE(decision.explanation.qExplained);
    // A mold with itself needs no evidence, even under HistoricalPractice.
    EXPECT_TRUE(gSharingPairDecision(fixture.problem, L"M1", L"M1", L"X").qAllowed);
    // An empty rule list does not lift the demand for evidence.
    fixture.oRules({}, Strategy::HistoricalPractice);
    EXPECT_FALSE(gSharingPairDecision(fixture.problem, L"M1", L"M3", L"X").qAllowed);

    // Evidence overrides the marked rules; a later unmarked rule still refuses.
    fixture.oEvidence(L"M2", L"M1", L"X");
    fixture.oRules({overridable(L"ra", L"a"), overridable(L"rb", L"b")}, Strategy::HistoricalPractice);
    decision = gSharingPairDecision(fixture.gResolved(), L"M1", L"M2", L"X");
    EXPECT_TRUE(decision.qAllowed);
    EXPECT_EQ(decision.practicedOverrides.size(), 2u);
    // Names the first rule that would have refused without evidence, even though the pair is now
    // allowed.
    EXPECT_EQ(decision.declaredReasonCode, L"ra_code");
    EXPECT_FALSE(gSharingPairDecision(fixture.problem, L"M1", L"M2", L"Y").qAllowed);  // evidence of another machine

    fixture.oRules({overridable(L"ra", L"a"), gRule(L"rc", Kind::SameValue, L"c")}, Strategy::HistoricalPractice);
    decision = gSharingPairDecision(fixture.gResolved(), L"M2", L"M1", L"X");
    EXPECT_FALSE(decision.qAllowed);
    EXPECT_EQ(decision.reasonCode, L"rc_code");
    EXPECT_EQ(decision.explanation.ruleId, L"rc");
    // A refused pair reports no overrides, although ra was passed over on the way to rc. The
    // declared code still names ra, so the two codes differ here.
    EXPECT_TRUE(decision.practicedOverrides.empty());
    EXPECT_EQ(decision.declaredReasonCode, L"ra_code");

    // Hybrid: without evidence exactly the declared rules; with it the override.
    const std::vector<TzSharingRule> hybridRules = {overridable(L"ra", L"a"),
                                                    gRule(L"wb", Kind::SameValue, L"b", Effect::Warn)};
    fixture.oRules(hybridRules, Strategy::Hybrid);
    // Asked on machine Y because the record for X is still in the problem and would otherwise
    // override ra.
    const TzSharingDecision hybridNoEvidence = gSharingPairDecision(fixture.gResolved(), L"M1", L"M2", L"Y");
    fixture.oRules(hybridRules, Strategy::DeclaredRules);
    const TzSharingDecision declared = gSharingPairDecision(fixture.gResolved(), L"M1", L"M2", L"Y");
    EXPECT_FALSE(hybridNoEvidence.qAllowed);
    EXPECT_EQ(hybridNoEvidence.explanation, declared.explanation);
    EXPECT_EQ(hybridNoEvidence.reasonCode, declared.reasonCode);
    EXPECT_TRUE(hybridNoEvidence.warnings.empty());
    fixture.oRules(hybridRules, Strategy::Hybrid);
    // The earlier record covers only X, whereas this one admits the pair on ANY, a machine that no
    // record names.
    fixture.oEvidence(L"M1", L"M2", L"");
    decision = gSharingPairDecision(fixture.gResolved(), L"M1", L"M2", L"ANY");
    EXPECT_TRUE(decision.qAllowed);
    EXPECT_EQ(decision.practicedOverrides.size(), 1u);
    EXPECT_EQ(decision.warnings.size(), 1u);
}

}  // namespace
}  // namespace sharing_decisions_test
