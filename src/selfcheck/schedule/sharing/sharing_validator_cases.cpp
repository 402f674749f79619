/*
 * Feeds small JSON fragments through the problem reader and the validation, and compares the
 * resulting verdict text with the expected one. A case varies one fragment: the attributes of mold
 * M1 under an empty rule list, or the rule list over a fixed set of three attributes. The two
 * composing functions paste the fragment between a mold head and a mold tail, build a test problem
 * from the text and reduce its validation to the short code text. Differences go to the caller's
 * error list. An exception thrown while a problem is built ends the whole run, except in the one
 * case that expects it.
 */
#include <exception>
#include <string>

#include "selfcheck/schedule/fixtures/sharing_test_problem.h"
#include "selfcheck/schedule/sharing/sharing_sections.h"
#include "selfcheck/schedule/sharing/sharing_suite_helpers.h"

namespace zarncli {
namespace {

// The one mold M1, left open after its last member so that a case can add its own, and what
// closes it and the molds array.
constexpr std::string_view kValidatorMoldHead =
    R"([{"moldId":"M1","footprintXMm":300,"footprintZMm":300,"heightMm":300,"weightKg":25,)"
    R"("moldInstanceIds":["M1-1"],"material":"PE","paramMatch":"P1")";
constexpr std::string_view kValidatorMoldTail = "}]";
// Pins the length of the text, so an edit that adds or drops a character does not compile until
// the number is changed with it.
static_assert(kValidatorMoldHead.size() == 143);

// The flag, enumerated and number attributes that the rule cases refer to.
constexpr std::string_view kValidatorThreeAttributes =
    R"(,"attributes":{"flagKey":{"kind":"flag","value":true},"enumKey":{"kind":"enum","value":"x"},)"
    R"("numberKey":{"kind":"number","value":3,"unit":"mm"}})";
// The text starts with its own comma because it is pasted directly behind the head's last member.
static_assert(kValidatorThreeAttributes.size() == 144);

// M1 and M2 declare the one key k as a number, in millimetres and in inches.
constexpr std::string_view kValidatorTwoUnitMolds =
    R"([{"moldId":"M1","footprintXMm":300,"footprintZMm":300,"heightMm":300,"weightKg":25,)"
    R"("moldInstanceIds":["M1-1"],"material":"PE","paramMatch":"P1","attributes":{"k":{"kind":"number","value":3,)"
    R"("unit":"mm"}}},{"moldId":"M2","footprintXMm":300,"footprintZMm":300,"heightMm":300,"weightKg":25,)"
    R"("moldInstanceIds":["M2-1"],"material":"PE","paramMatch":"P1","attributes":{"k":{"kind":"number","value":3,)"
    R"("unit":"in"}}}])";
static_assert(kValidatorTwoUnitMolds.size() == 407);

// One row of either table. In the attribute table `fixture` is a whole attributes object, in the
// rule table a whole rule array. `expected` is compared as the complete text, so a second code in
// the answer fails the row as surely as a missing one.
struct TqValidatorCase {
    const wchar_t* label;
    std::string_view fixture;
    const wchar_t* expected;
};

std::wstring gValidatorRuleCodes(std::string_view sharingRules) {
    return gSharingRuleValidationCodes(kValidatorMoldHead, kValidatorMoldTail, sharingRules);
}

}  // namespace

// `moldHead` has to end behind a member, without a comma, and `attributes` has to be a complete
// object. For {"k":{...}} the mold ends as ..."paramMatch":"P1","attributes":{"k":{...}} and the
// tail then closes the mold and the array.
std::wstring gMoldAttributeValidationCodes(std::string_view moldHead, std::string_view moldTail,
                                           std::string_view attributes) {
    std::string molds(moldHead);
    molds += R"(,"attributes":)";
    molds += attributes;
    molds += moldTail;
    // The rule list is the empty array, so no rule can refer to the attribute under test and add a
    // sharing rule code of its own.
    return gSharingValidationCodes(gSharingTestProblem(molds, "[]", "", "", "", "M1"));
}

// The head must not declare attributes itself, or the mold would carry that member twice. The
// rules can refer to flagKey, enumKey and numberKey, one attribute of each kind.
std::wstring gSharingRuleValidationCodes(std::string_view moldHead, std::string_view moldTail,
                                         std::string_view sharingRules) {
    std::string molds(moldHead);
    molds += kValidatorThreeAttributes;
    molds += moldTail;
    return gSharingValidationCodes(gSharingTestProblem(molds, sharingRules, "", "", "", "M1"));
}

void oSharingValidatorCases(TqCliErrorList& errors) {
    // The last row is the control: the same surrounding problem with a well-formed attribute must
    // answer "valid". That ties the "invalid" of the rows above it to their fragment and not to
    // the surrounding text.
    static const TqValidatorCase attributeCases[] = {
        {L"a key that is not an identifier", R"({"not a key":{"kind":"enum","value":"x"}})",
         L"invalid|ATTRIBUTE_INVALID"},
        {L"an unknown kind", R"({"k":{"kind":"colour","value":"x"}})", L"invalid|ATTRIBUTE_INVALID"},
        {L"a value that does not match its kind", R"({"k":{"kind":"number","value":"x"}})",
         L"invalid|ATTRIBUTE_INVALID"},
        {L"a unit on an enum", R"({"k":{"kind":"enum","value":"x","unit":"mm"}})", L"invalid|ATTRIBUTE_INVALID"},
        {L"an unknown attribute field", R"({"k":{"kind":"enum","value":"x","note":"no"}})",
         L"invalid|ATTRIBUTE_INVALID"},
        {L"a well-formed attribute passes", R"({"k":{"kind":"number","value":3,"unit":"mm"}})", L"valid"},
    };
    for (const TqValidatorCase& entry : attributeCases) {
        oExpectText(entry.label, gMoldAttributeValidationCodes(kValidatorMoldHead, kValidatorMoldTail, entry.fixture),
                    entry.expected, errors);
    }
    // Each mold is well formed alone: k is a number with value 3 in both. Only the pair conflicts,
    // mm against in, so the check needs two molds and passes the finished array without head and
    // tail.
    oExpectText(L"one key, one kind and one unit",
                gSharingValidationCodes(gSharingTestProblem(kValidatorTwoUnitMolds, "[]", "", "", "", "M1")),
                L"invalid|ATTRIBUTE_INVALID", errors);

    // A row breaks one rule property and leaves the rest usable, for example a maximumDelta on the
    // number attribute that lacks only its tolerance. Since ATTRIBUTE_INVALID would stand in front
    // of SHARING_RULE_INVALID in the text, these rows also show that the three attributes raise
    // nothing. The last row is again the control that must be valid.
    static const TqValidatorCase ruleCases[] = {
        {L"a repeated rule id",
         R"([{"ruleId":"a","kind":"sameValue","attribute":"enumKey","reasonCode":"r"},)"
         R"({"ruleId":"a","kind":"sameValue","attribute":"enumKey","reasonCode":"r"}])",
         L"invalid|SHARING_RULE_INVALID"},
        {L"an unknown kind", R"([{"ruleId":"a","kind":"sameShape","attribute":"enumKey","reasonCode":"r"}])",
         L"invalid|SHARING_RULE_INVALID"},
        {L"a missing parameter", R"([{"ruleId":"a","kind":"maximumDelta","attribute":"numberKey","reasonCode":"r"}])",
         L"invalid|SHARING_RULE_INVALID"},
        {L"a negative tolerance",
         R"([{"ruleId":"a","kind":"maximumDelta","attribute":"numberKey","tolerance":-1,"reasonCode":"r"}])",
         L"invalid|SHARING_RULE_INVALID"},
        {L"asEmpty on a number attribute",
         R"([{"ruleId":"a","kind":"sameValue","attribute":"numberKey","missing":"asEmpty","reasonCode":"r"}])",
         L"invalid|SHARING_RULE_INVALID"},
        {L"asEmpty on a group rule",
         R"([{"ruleId":"a","kind":"maximumCountPerArm","attribute":"flagKey","count":2,"missing":"asEmpty",)"
         R"("reasonCode":"r"}])",
         L"invalid|SHARING_RULE_INVALID"},
        {L"practicedOverride on a group rule",
         R"([{"ruleId":"a","kind":"maximumCountPerArm","attribute":"flagKey","count":2,"practicedOverride":true,)"
         R"("reasonCode":"r"}])",
         L"invalid|SHARING_RULE_INVALID"},
        {L"practicedOverride on an eligibility rule",
         R"([{"ruleId":"a","kind":"machineEligibility","attribute":"enumKey","machineAttribute":"machineId",)"
         R"("comparison":"equals","practicedOverride":true,"reasonCode":"r"}])",
         L"invalid|SHARING_RULE_INVALID"},
        {L"a comparison that does not fit the attribute kind",
         R"([{"ruleId":"a","kind":"machineEligibility","attribute":"enumKey","machineAttribute":"diameterClass",)"
         R"("comparison":"atLeast","reasonCode":"r"}])",
         L"invalid|SHARING_RULE_INVALID"},
        {L"an unknown effect",
         R"([{"ruleId":"a","kind":"sameValue","attribute":"enumKey","effect":"ignore","reasonCode":"r"}])",
         L"invalid|SHARING_RULE_INVALID"},
        {L"an unknown missing rule",
         R"([{"ruleId":"a","kind":"sameValue","attribute":"enumKey","missing":"guess","reasonCode":"r"}])",
         L"invalid|SHARING_RULE_INVALID"},
        {L"a rejecting rule without a reason code", R"([{"ruleId":"a","kind":"sameValue","attribute":"enumKey"}])",
         L"invalid|SHARING_RULE_INVALID"},
        {L"a count rule on a non-flag attribute",
         R"([{"ruleId":"a","kind":"maximumCountPerArm","attribute":"enumKey","count":2,"reasonCode":"r"}])",
         L"invalid|SHARING_RULE_INVALID"},
        {L"a well-formed rule list passes",
         R"([{"ruleId":"a","kind":"maximumCountPerArm","attribute":"flagKey","count":2,"reasonCode":"r"},)"
         R"({"ruleId":"b","kind":"maximumDelta","attribute":"numberKey","tolerance":2,"missing":"pass",)"
         R"("reasonCode":"r"}])",
         L"valid"},
    };
    for (const TqValidatorCase& entry : ruleCases) {
        oExpectText(entry.label, gValidatorRuleCodes(entry.fixture), entry.expected, errors);
    }

    // The reader itself refuses a mold that makes no part per cycle; its message is its own.
    bool qRefused = false;
    // The refusal comes as an exception while the problem is being built, before there is anything
    // to validate, so this case cannot go through the verdict text. The built problem is dropped;
    // only whether the call threw counts.
    try {
        std::string molds(kValidatorMoldHead);
        // Takes the place behind the head where the other cases put the attributes, so zero parts
        // per cycle is the only addition to the mold.
        molds += R"(,"partsPerCycle":0)";
        molds += kValidatorMoldTail;
        gSharingTestProblem(molds, "[]", "", "", "", "M1");
    } catch (const std::exception&) {
        qRefused = true;
    }
    oExpectBool(L"a partsPerCycle below one is refused by the reader", qRefused, true, errors);

    // No mold declares absentKey: the rule's own fault is the only one.
    oExpectText(L"asEmpty on a maximumDelta rule",
                gValidatorRuleCodes(R"([{"ruleId":"a","kind":"maximumDelta","attribute":"absentKey","tolerance":1,)"
                                    R"("missing":"asEmpty","reasonCode":"r"}])"),
                L"invalid|SHARING_RULE_INVALID", errors);
}

}  // namespace zarncli
