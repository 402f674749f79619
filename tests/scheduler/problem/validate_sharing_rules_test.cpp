// The attribute owner, sharing rule and profile checks: codes, messages, references and order.
#include <gtest/gtest.h>

#include <cmath>

#include "scheduler/demand/sharing_attributes.h"
#include "scheduler/problem/validate_sharing_rules.h"

namespace validate_sharing_rules_test {
namespace {

// Only the kind and unit are set, because these are what the owner and rule checks compare; no
// actual value is needed.
TzAttributeValue gTyped(TzAttributeKind kind, const wchar_t* unit = L"") {
    TzAttributeValue value;
    value.kind = kind;
    value.unit = unit;
    return value;
}

// The reason code and the Pass setting satisfy the checks common to all kinds. Fields that belong
// to one kind, such as tolerance, listed pairs or machineAttribute, keep their defaults, and a
// case sets them where its kind needs them.
TzSharingRule gRule(const wchar_t* ruleId, TzSharingRuleKind kind, const wchar_t* attribute) {
    TzSharingRule rule;
    rule.ruleId = ruleId;
    rule.kind = kind;
    rule.attribute = attribute;
    rule.reasonCode = L"r";
    rule.missing = TzSharingMissing::Pass;
    return rule;
}

// A problem whose mold M1 declares flagKey, numberKey and enumKey; no machine.
TzProblem gProblem(std::vector<TzSharingRule> rules) {
    TzProblem problem;
    problem.resolvedMoldAttributeOwners = {{L"M1",
                                            {{L"flagKey", gTyped(TzAttributeKind::Flag)},
                                             {L"numberKey", gTyped(TzAttributeKind::Number, L"mm")},
                                             {L"enumKey", gTyped(TzAttributeKind::Enum)}}}};
    // A non-empty id keeps the profile-id finding out of the expected lists. It is also the
    // reference of the empty-list notice.
    problem.scheduleRuleProfile.id = L"p";
    problem.scheduleRuleProfile.sharingRules = std::move(rules);
    return problem;
}

// The rule table compares messages in order, which tells apart the separate reasons for refusing a
// rule.
std::vector<std::wstring> gMessages(const std::vector<TzDiagnostic>& diagnostics) {
    std::vector<std::wstring> messages;
    for (const TzDiagnostic& diagnostic : diagnostics) messages.push_back(diagnostic.message);
    return messages;
}

TEST(ValidateSharingRules, Identifiers) {
    // An identifier starts with a letter or an underscore and goes on with letters, digits or
    // underscores.
    for (const wchar_t* text : {L"_x1", L"Key9", L"a"}) EXPECT_TRUE(qTzAttributeIdentifier(text));
    // A leading digit, a hyphen, a blank, an empty text and a letter outside ASCII are each
    // refused.
    for (const wchar_t* text : {L"9key", L"k-y", L"", L"not a key", L"é"}) EXPECT_FALSE(qTzAttributeIdentifier(text));
}

TEST(ValidateSharingRules, OwnersInOrder) {
    // The rule names enumKey, which no owner declares once the lists below are replaced. No
    // finding results: a rule may name an attribute that nobody has.
    TzProblem problem = gProblem({gRule(L"a", TzSharingRuleKind::SameValue, L"enumKey")});
    // M1 declares k in mm and M2 declares it in cm. The first declaration sets the unit, so the
    // conflict is reported on M2.
    problem.resolvedMoldAttributeOwners = {
        {L"M1", {{L"k", gTyped(TzAttributeKind::Number, L"mm")}, {L"not a key", gTyped(TzAttributeKind::Enum)}}},
        {L"M2", {{L"k", gTyped(TzAttributeKind::Number, L"cm")}}}};
    // The neutral attributes of 2300 already fix diameterClass, and the Enum without a unit on
    // PRESS does not agree with them. Again the later owner is the one reported. Molds are checked
    // before machines, each group on its own.
    problem.resolvedMachineAttributeOwners = {{L"2300", gNeutralMachineAttributes(L"2300")},
                                              {L"PRESS", {{L"diameterClass", gTyped(TzAttributeKind::Enum)}}}};
    // Both profile settings are made invalid as well, to show that they are examined after all the
    // owners and that the id comes before the strategy.
    problem.scheduleRuleProfile.id.clear();
    problem.scheduleRuleProfile.compatibilityStrategy = TzCompatibilityStrategy::None;
    std::vector<TzDiagnostic> diagnostics;
    EXPECT_FALSE(qValidateScheduleRuleProfile(problem, diagnostics));
    const std::wstring keep = L"One attribute key must keep one kind and one unit across every owner of its group.";
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"An attribute key must be an identifier.", L"mold|M1|not a key"},
        {keep, L"mold|M2|k"},
        {keep, L"machine|PRESS|diameterClass"},
        {L"scheduleRuleProfile.id is required.", L""},
        {L"compatibilityStrategy must be declaredRules, historicalPractice or hybrid.", L""},
    };
    // The size is asserted because the loop and the lines after it index into the list; a shorter
    // list must end the test here.
    ASSERT_EQ(diagnostics.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(diagnostics[i].message, expected[i].first);
        EXPECT_EQ(diagnostics[i].ref, expected[i].second);
    }
    EXPECT_EQ(diagnostics[0].code, L"ATTRIBUTE_INVALID");
    EXPECT_EQ(diagnostics[3].code, L"SCHEDULE_RULE_PROFILE_ID_EMPTY");
    EXPECT_EQ(diagnostics[4].code, L"COMPATIBILITY_STRATEGY_UNKNOWN");
}

TEST(ValidateSharingRules, RuleTable) {
    using Kind = TzSharingRuleKind;
    // The rule is taken by value, changed and returned, so a case can adjust one in place inside
    // the table.
    const auto with = [](TzSharingRule rule, auto change) {
        change(rule);
        return rule;
    };
    // The asEmpty setting is tested twice over, against the rule kind and against the attribute
    // kind. A maximumCountPerArm rule on flagKey fails both and gives two messages. A maximumDelta
    // rule on the undeclared key "nobody" gives only the one about its rule kind, since there is
    // no attribute kind to compare.
    const std::wstring asEmptyEnum = L"The asEmpty missing rule applies only to an enumerated attribute.";
    // Both maximumCountPerArm and machineEligibility fall outside the pair rules, so each is
    // refused when it allows the override.
    const std::wstring override = L"Only a pair rule may allow a practiced override this round.";
    struct Case {
        std::vector<TzSharingRule> rules;
        std::vector<std::wstring> messages;
    };
    // A repeated id is reported once, on the second rule, whereas two empty ids give two
    // missing-id findings and no duplicate. A reason code is needed only when the rule rejects, so
    // a Warn rule does without. NaN has to fail the finite test because comparing it with 0 would
    // not reveal it, while -0.0 equals 0 and passes. An empty attribute is valid for
    // maximumCountPerArm, where it means every copy, but not for sameValue.
    const std::vector<Case> cases = {
        {{gRule(L"a", Kind::SameValue, L"enumKey"), gRule(L"a", Kind::SameValue, L"enumKey")},
         {L"A sharing rule id may be used only once."}},
        {{gRule(L"", Kind::SameValue, L"enumKey"), gRule(L"", Kind::SameValue, L"enumKey")},
         {L"A sharing rule requires a ruleId.", L"A sharing rule requires a ruleId."}},
        {{with(gRule(L"a", Kind::SameValue, L"enumKey"), [](auto& r) { r.reasonCode.clear(); })},
         {L"A rejecting sharing rule requires a reasonCode."}},
        {{with(gRule(L"a", Kind::SameValue, L"enumKey"),
               [](auto& r) { r.reasonCode.clear(), r.effect = TzSharingEffect::Warn; })},
         {}},
        {{with(gRule(L"a", Kind::SameValue, L"enumKey"), [](auto& r) { r.scopeAttribute = L"9x"; })},
         {L"A sharing rule scope requires at least one value.",
          L"A sharing rule scope attribute must be an identifier."}},
        {{with(gRule(L"a", Kind::SameValue, L"numberKey"), [](auto& r) { r.missing = TzSharingMissing::AsEmpty; })},
         {asEmptyEnum}},
        {{with(gRule(L"a", Kind::MaximumCountPerArm, L"flagKey"),
               [](auto& r) { r.missing = TzSharingMissing::AsEmpty; })},
         {L"The asEmpty missing rule does not apply to a group rule.", asEmptyEnum}},
        {{with(gRule(L"a", Kind::MaximumCountPerArm, L"flagKey"), [](auto& r) { r.practicedOverride = true; })},
         {override}},
        {{with(gRule(L"a", Kind::MachineEligibility, L"numberKey"),
               [](auto& r) {
                   // The machine attribute "m" is declared by no machine, and that alone is not
                   // refused. A number compared with AtLeast is a valid pairing, so the override
                   // is the only finding left.
                   r.practicedOverride = true, r.machineAttribute = L"m", r.comparison = TzSharingComparison::AtLeast;
               })},
         {override}},
        {{with(gRule(L"a", Kind::MachineEligibility, L"enumKey"),
               [](auto& r) { r.machineAttribute = L"diameterClass", r.comparison = TzSharingComparison::AtLeast; })},
         {L"A machineEligibility rule compares numbers with atLeast and enumerated values with equals."}},
        {{with(gRule(L"a", Kind::MaximumDelta, L"numberKey"), [](auto& r) { r.tolerance = -1; })},
         {L"A maximumDelta rule requires a finite tolerance that is not negative."}},
        {{with(gRule(L"a", Kind::MaximumDelta, L"numberKey"), [](auto& r) { r.tolerance = NAN; })},
         {L"A maximumDelta rule requires a finite tolerance that is not negative."}},
        {{with(gRule(L"a", Kind::MaximumDelta, L"numberKey"), [](auto& r) { r.tolerance = -0.0; })}, {}},
        {{with(gRule(L"a", Kind::MaximumDelta, L"nobody"), [](auto& r) { r.missing = TzSharingMissing::AsEmpty; })},
         {L"The asEmpty missing rule does not apply to a maximumDelta rule."}},
        {{gRule(L"a", Kind::MaximumDelta, L"enumKey")}, {L"A maximumDelta rule applies only to a number attribute."}},
        {{gRule(L"a", Kind::AllowedPairs, L"numberKey")},
         {L"An allowedPairs rule requires at least one listed pair.",
          L"An allowedPairs rule applies only to an enumerated attribute."}},
        {{gRule(L"a", Kind::MaximumCountPerArm, L"enumKey")},
         {L"A maximumCountPerArm rule counts a flag attribute or every copy."}},
        {{gRule(L"a", Kind::MaximumCountPerArm, L"")}, {}},
        {{gRule(L"a", Kind::SameValue, L"")}, {L"A sharing rule requires an attribute key that is an identifier."}},
        {{with(gRule(L"a", Kind::MaximumCountPerArm, L"flagKey"), [](auto& r) { r.count = 2; }),
          with(gRule(L"b", Kind::MaximumDelta, L"numberKey"), [](auto& r) { r.tolerance = 2; })},
         {}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<TzDiagnostic> diagnostics;
        // The result must be true exactly when no message is expected, so each refusal in the
        // table also makes the profile invalid.
        EXPECT_EQ(qValidateScheduleRuleProfile(gProblem(cases[i].rules), diagnostics), cases[i].messages.empty());
        EXPECT_EQ(gMessages(diagnostics), cases[i].messages);
    }
}

// The same rule gives one finding in the table above, where no machine declares diameterClass.
// Here machine 2300 does, so the two attributes can be compared and their disagreement is reported
// first, with rule, mold key and machine key in the reference. The finding about AtLeast on an
// enumerated value follows as a separate one.
TEST(ValidateSharingRules, MachineEligibilityUnitsBeforeKinds) {
    TzSharingRule rule = gRule(L"e", TzSharingRuleKind::MachineEligibility, L"enumKey");
    rule.machineAttribute = L"diameterClass";
    rule.comparison = TzSharingComparison::AtLeast;
    TzProblem problem = gProblem({rule});
    problem.resolvedMachineAttributeOwners = {{L"2300", gNeutralMachineAttributes(L"2300")}};
    std::vector<TzDiagnostic> diagnostics;
    EXPECT_FALSE(qValidateScheduleRuleProfile(problem, diagnostics));
    ASSERT_EQ(diagnostics.size(), 2u);
    EXPECT_EQ(diagnostics[0].code, L"ATTRIBUTE_INVALID");
    EXPECT_EQ(diagnostics[0].ref, L"e|enumKey|diameterClass");
    EXPECT_EQ(diagnostics[1].code, L"SHARING_RULE_INVALID");
}

TEST(ValidateSharingRules, EmptyListIsANotice) {
    std::vector<TzDiagnostic> diagnostics;
    // An empty rule list leaves the profile valid; the single notice points to the profile by its
    // id.
    EXPECT_TRUE(qValidateScheduleRuleProfile(gProblem({}), diagnostics));
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0].code, L"SHARING_RULES_EMPTY");
    EXPECT_EQ(diagnostics[0].ref, L"p");

    // The neutral profile of a fresh problem passes.
    TzProblem fresh;
    // The attributes are resolved before validation. Afterwards not even the empty-list notice
    // appears, so the neutral profile holds at least one rule.
    oResolveSharingAttributes(fresh);
    // The list is emptied so that the last check sees the findings of this call alone.
    diagnostics.clear();
    EXPECT_TRUE(qValidateScheduleRuleProfile(fresh, diagnostics));
    EXPECT_TRUE(diagnostics.empty());
}

}  // namespace
}  // namespace validate_sharing_rules_test
