// Yields, attributes and sharing rules: faults become declaration issues, never exceptions,
// and a faulty declaration is not kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/scheduler_json.h"
#include "scheduler/problem/problem.h"
#include "scheduler/problem/rule_profile_reader.h"
#include "scheduler/problem/yield_attribute_readers.h"

namespace declaration_readers_test {
namespace {

using namespace zarncli;

// Keeps the order of the issues, so comparing the result with a list checks their number and
// sequence as well as their words.
std::vector<std::wstring> gMessages(const std::vector<TzDiagnostic>& issues) {
    std::vector<std::wstring> messages;
    for (const TzDiagnostic& issue : issues) messages.push_back(issue.message);
    return messages;
}

// Answers a value that is no object, an unknown member and a repeated member. A missing member
// gets the message of that member instead.
const wchar_t* const kShape = L"Mold yield must be an object with goodPercent and basis.";
const wchar_t* const kPercent =
    L"Mold yield.goodPercent must be a number above 0 and at most 100 on the grid of tenths.";
const wchar_t* const kBasis = L"Mold yield.basis must be measured, standard, estimated or default.";

TEST(SchedulerYieldReader, GridOfTenthsAndOneIssuePerFault) {
    // Percentages are stored as whole tenths: 95.5 becomes 955, and the smallest accepted value,
    // 0.1, becomes 1.
    const std::pair<const char*, std::int32_t> accepted[] = {
        {R"({"goodPercent":95,"basis":"estimated"})", 950},
        {R"({"goodPercent":95.5,"basis":"measured"})", 955},
        {R"({"goodPercent":100,"basis":"default"})", 1000},
        {R"({"goodPercent":0.1,"basis":"standard"})", 1},
    };
    // Each entry has one fault, so that exactly one issue can be expected. 95.55 and 99.95 lie
    // between two tenths and must be refused, not rounded; rounding 99.95 up would even give a
    // perfect yield. The basis is matched with its case, and a number written as text is not a
    // number.
    const std::pair<const char*, const wchar_t*> refused[] = {
        {R"({"goodPercent":95})", kBasis},
        {R"({"basis":"estimated"})", kPercent},
        {R"({"goodPercent":95,"basis":"estimated","note":1})", kShape},
        {R"({"goodPercent":95,"goodPercent":96,"basis":"estimated"})", kShape},
        {R"(95)", kShape},
        {R"({"goodPercent":95.55,"basis":"estimated"})", kPercent},
        {R"({"goodPercent":99.95,"basis":"estimated"})", kPercent},
        {R"({"goodPercent":0.04,"basis":"estimated"})", kPercent},
        {R"({"goodPercent":0,"basis":"estimated"})", kPercent},
        {R"({"goodPercent":-5,"basis":"estimated"})", kPercent},
        {R"({"goodPercent":100.1,"basis":"estimated"})", kPercent},
        {R"({"goodPercent":"95","basis":"estimated"})", kPercent},
        {R"({"goodPercent":95,"basis":"derivedFromCount"})", kBasis},
        {R"({"goodPercent":95,"basis":"Measured"})", kBasis},
    };
    // Wraps the yield text in an object, because the reader takes both the surrounding object and
    // the member's value. The text is inserted raw, which lets a case pass a bare 95 or a repeated
    // key. The lookup result is dereferenced unchecked, which holds because the wrapper always
    // writes the member yield.
    const auto gRead = [](const char* yield, TqMold& mold, std::vector<TzDiagnostic>& issues) {
        const TqSchedulerJsonObject object{std::string(R"({"yield":)") + yield + "}", true};
        oApplySchedulerMoldYieldJson(object, gFindJsonMember(object, "yield")->value, mold, issues);
    };
    for (const auto& [yield, tenths] : accepted) {
        TqMold mold;
        std::vector<TzDiagnostic> issues;
        gRead(yield, mold, issues);
        EXPECT_TRUE(issues.empty()) << yield;
        EXPECT_EQ(mold.yieldGoodTenths, tenths) << yield;
        // The flag is needed beside the number: an accepted 100 percent stores 1000, the same
        // value a refused yield leaves behind.
        EXPECT_TRUE(mold.qYieldStated) << yield;
    }
    for (const auto& [yield, message] : refused) {
        TqMold mold;
        // The name is set because the issue refers to the mold by it.
        mold.name = L"M1";
        std::vector<TzDiagnostic> issues;
        gRead(yield, mold, issues);
        // Stops the test here on a wrong count, since the next lines index the first issue.
        ASSERT_EQ(issues.size(), 1u) << yield;
        EXPECT_EQ(issues[0].code, L"MOLD_YIELD_INVALID");
        EXPECT_EQ(issues[0].message, message) << yield;
        EXPECT_EQ(issues[0].ref, L"M1");
        // A refused yield leaves the mold at 1000 tenths and unstated, so nothing of the faulty
        // object is applied, not even a valid percent beside a bad basis.
        EXPECT_EQ(mold.yieldGoodTenths, 1000) << yield;
        EXPECT_FALSE(mold.qYieldStated) << yield;
    }
}

TEST(SchedulerAttributeReader, KindsValuesAndIssues) {
    struct Case {
        const char* attribute;
        // In the order in which the reader reports them; empty when the attribute is accepted.
        std::vector<std::wstring> messages;
        bool qStored;
    };
    // The cases also fix what is tolerated: an empty enum value is kept, and raw text may
    // accompany a flag. Faults are collected rather than cut short, so a wrong kind still lets the
    // unknown member colour be reported, and a bad raw value and a bad unit give two issues. One
    // fault is enough to keep the attribute out.
    const Case cases[] = {
        {R"({"kind":"number","value":3,"unit":"mm"})", {}, true},
        {R"({"kind":"enum","value":"x","unit":"mm"})", {L"Only a number attribute may state a unit."}, false},
        {R"({"kind":"flag","value":"true"})", {L"A flag attribute's value must be true or false."}, false},
        {R"({"kind":"flag","value":true,"raw":"yes"})", {}, true},
        {R"({"kind":"enum"})", {L"An attribute requires a kind and a value."}, false},
        {R"({"kind":"Enum","value":"x"})", {L"An attribute kind must be enum, number or flag."}, false},
        {R"({"kind":1,"value":"x","colour":"red"})",
         {L"An attribute kind must be enum, number or flag.", L"An attribute states kind, value, unit and raw only."},
         false},
        {R"({"kind":"number","value":"3"})", {L"A number attribute's value must be a finite number."}, false},
        {R"({"kind":"enum","value":""})", {}, true},
        {R"({"kind":"enum","value":"x","raw":5,"unit":5})",
         {L"An attribute raw value must be the client's text.", L"An attribute unit must be text."},
         false},
        {R"("x")", {L"An attribute must be an object with a kind and a value."}, false},
    };
    for (const Case& entry : cases) {
        std::vector<TzAttributeOwner> owners;
        std::vector<TzDiagnostic> issues;
        oApplySchedulerOwnerAttributesJson(owners, std::string(R"({"attributes":{"key":)") + entry.attribute + "}}",
                                           L"machine", L"PRESS-1", issues);
        EXPECT_EQ(gMessages(issues), entry.messages) << entry.attribute;
        // The reference joins owner kind, owner id and attribute key. The loop checks nothing for
        // an accepted attribute; the comparison above is what catches a missing issue.
        for (const TzDiagnostic& issue : issues) EXPECT_EQ(issue.ref, L"machine|PRESS-1|key");
        // The owner is made even when its only attribute is refused. The assertion also guards the
        // index on the next line.
        ASSERT_EQ(owners.size(), 1u);
        EXPECT_EQ(owners[0].attributes.count(L"key"), entry.qStored ? 1u : 0u) << entry.attribute;
    }

    std::vector<TzAttributeOwner> owners;
    std::vector<TzDiagnostic> issues;
    oApplySchedulerOwnerAttributesJson(owners, R"({"attributes":{"n":{"kind":"number","value":3,"unit":"mm"},
        "f":{"kind":"flag","value":true,"raw":"yes"}}})",
                                       L"mold", L"M1", issues);
    // Refers into the owners vector, so it is read only before the next call, which may change the
    // owner or grow the vector. Later checks look the attribute up again.
    const TzAttributeValue& number = owners[0].attributes.at(L"n");
    EXPECT_EQ(number.kind, TzAttributeKind::Number);
    EXPECT_EQ(number.number, 3);
    EXPECT_EQ(number.unit, L"mm");
    EXPECT_TRUE(owners[0].attributes.at(L"f").qFlag);
    EXPECT_EQ(owners[0].attributes.at(L"f").raw, L"yes");

    // A second declaration of the same owner merges, the later value winning.
    oApplySchedulerOwnerAttributesJson(owners, R"({"attributes":{"n":{"kind":"number","value":4}}})", L"mold", L"M1",
                                       issues);
    ASSERT_EQ(owners.size(), 1u);
    // The repeated key n takes the new value 4, while f, which the second declaration does not
    // mention, stays; hence the two attributes below.
    EXPECT_EQ(owners[0].attributes.at(L"n").number, 4);
    EXPECT_EQ(owners[0].attributes.size(), 2u);

    // A list is refused as a whole but the owner is still made.
    oApplySchedulerOwnerAttributesJson(owners, R"({"attributes":[]})", L"mold", L"M2", issues);
    ASSERT_EQ(owners.size(), 2u);
    EXPECT_TRUE(owners[1].attributes.empty());
    // The list of issues is shared by the calls in this part, so the newest one is taken from the
    // end.
    EXPECT_EQ(issues.back().message, L"An attributes declaration must be an object keyed by attribute key.");
    // No single key is at fault here, so the reference ends in the word attributes instead.
    EXPECT_EQ(issues.back().ref, L"mold|M2|attributes");
    // A machine without an id, or an object without attributes, makes no owner.
    oApplySchedulerOwnerAttributesJson(owners, R"({"attributes":{}})", L"machine", L"", issues);
    oApplySchedulerOwnerAttributesJson(owners, R"({"name":"x"})", L"machine", L"R1", issues);
    // Both calls above must leave the owners alone: an empty id names nothing to attach attributes
    // to, and an object without attributes declares none.
    EXPECT_EQ(owners.size(), 2u);
}

// Reads the text over the profile of a fresh problem, so members the text omits keep their
// defaults. Issues are appended to the caller's list, which a caller making several calls has to
// clear itself.
TzScheduleRuleProfile gProfile(const std::string& profileText, std::vector<TzDiagnostic>& issues) {
    TzScheduleRuleProfile profile = TzProblem().scheduleRuleProfile;
    oApplySchedulerRuleProfileJson(
        profile, TqSchedulerJsonObject{R"({"scheduleRuleProfile":)" + profileText + "}", true}, issues);
    return profile;
}

TEST(SchedulerRuleProfileReader, RulesKeepWhatWasReadAndReportEveryFault) {
    struct Case {
        const char* rule;
        std::vector<std::wstring> messages;
        // The rule's own id, or its place in the list when there is no usable id. Empty where no
        // issue is expected, as it is then never compared.
        std::wstring reference;
    };
    // Shared by the fractional and the negative count, which get the same words.
    const std::wstring kCount =
        L"A maximumCountPerArm rule requires a whole count that is not negative and inside the engine's whole number "
        L"(2147483647).";
    // A rule is judged by its kind: count, pairs and tolerance are refused on a rule of another
    // kind. An empty ruleId is not reported itself, but the reference falls back to
    // sharingRules[0], as it does for a missing one. A negative tolerance raises no issue, because
    // only a finite number is asked for. Of the three pairs in the allowedPairs case, the one-item
    // and the mixed one each give an issue.
    const Case cases[] = {
        {R"({"ruleId":"a","kind":"sameShape","attribute":"alpha","reasonCode":"r"})",
         {L"A sharing rule kind must be machineEligibility, sameValue, maximumDelta, allowedPairs or "
          L"maximumCountPerArm."},
         L"a"},
        {R"({"ruleId":"a","kind":"maximumDelta","attribute":"numberKey","reasonCode":"r"})",
         {L"A maximumDelta rule requires a finite tolerance."},
         L"a"},
        {R"({"ruleId":"a","kind":"maximumDelta","attribute":"n","tolerance":-1})", {}, L""},
        {R"({"ruleId":"a","kind":"maximumCountPerArm","attribute":"flagKey","count":2,"missing":"asEmpty","reasonCode":"r"})",
         {},
         L""},
        {R"({"ruleId":"a","kind":"maximumCountPerArm","count":2.5})", {kCount}, L"a"},
        {R"({"ruleId":"a","kind":"maximumCountPerArm","count":-1})", {kCount}, L"a"},
        {R"({"ruleId":"a","kind":"sameValue","attribute":"x","count":2})",
         {L"count belongs to a maximumCountPerArm rule."},
         L"a"},
        {R"({"ruleId":"a","kind":"sameValue","pairs":[]})", {L"pairs belongs to an allowedPairs rule."}, L"a"},
        {R"({"ruleId":"a","kind":"machineEligibility","missing":"reject"})",
         {L"A machineEligibility comparison must be atLeast or equals."},
         L"a"},
        {R"({"ruleId":"a","kind":"allowedPairs","pairs":[["a","b"],["a"],["a",1]]})",
         {L"An allowedPairs entry lists exactly two enumerated values.",
          L"An allowedPairs entry lists exactly two enumerated values."},
         L"a"},
        {R"({"kind":"sameValue","colour":1})",
         {L"A sharing rule requires a ruleId of text.",
          L"A sharing rule states only the contract's fields; colour is not one of them."},
         L"sharingRules[0]"},
        {R"({"ruleId":"","kind":"sameValue","effect":"block"})",
         {L"A sharing rule effect must be reject or warn."},
         L"sharingRules[0]"},
        {R"({"ruleId":"a","kind":"sameValue","scope":{"values":["x"]}})",
         {L"A sharing rule scope requires an attribute."},
         L"a"},
        {R"({"ruleId":"a","kind":"sameValue","scope":{"attribute":"material","values":["PE",5]}})",
         {L"A sharing rule scope value must be text."},
         L"a"},
        {R"({"ruleId":"a","kind":"sameValue","attribute":5,"practicedOverride":"yes","missing":1})",
         {L"attribute must be text.", L"practicedOverride must be true or false.",
          L"A sharing rule missing value must be reject, pass or asEmpty."},
         L"a"},
        {R"(7)", {L"A sharing rule must be an object."}, L"sharingRules[0]"},
    };
    for (const Case& entry : cases) {
        std::vector<TzDiagnostic> issues;
        const TzScheduleRuleProfile profile = gProfile(std::string(R"({"sharingRules":[)") + entry.rule + "]}", issues);
        EXPECT_EQ(gMessages(issues), entry.messages) << entry.rule;
        for (const TzDiagnostic& issue : issues) {
            EXPECT_EQ(issue.code, L"SHARING_RULE_INVALID");
            EXPECT_EQ(issue.ref, entry.reference) << entry.rule;
        }
        // Every case leaves one rule in the list, even the bare 7. A faulty rule therefore keeps
        // its place instead of vanishing from the profile.
        EXPECT_EQ(profile.sharingRules.size(), 1u) << entry.rule;
    }

    std::vector<TzDiagnostic> issues;
    // Two of the four rules are faulty, the first by its kind and the last by its tolerance, to
    // show what remains of a rule beside a fault and that the rules after it are still read.
    TzScheduleRuleProfile profile = gProfile(
        R"({"sharingRules":[{"ruleId":"a","kind":"sameShape","attribute":"alpha"},
            {"ruleId":"m","kind":"machineEligibility","missing":"reject","comparison":"atLeast","machineAttribute":"d"},
            {"ruleId":"p","kind":"allowedPairs","pairs":[["a","b"]],"scope":{"attribute":"material","values":["PE"]}},
            {"ruleId":"c","kind":"maximumCountPerArm","count":2,"tolerance":3,"effect":"warn"}]})",
        issues);
    ASSERT_EQ(profile.sharingRules.size(), 4u);
    EXPECT_EQ(profile.sharingRules[0].kind, TzSharingRuleKind::SameValue);
    // The text states alpha, but without a known kind the attribute is not taken over.
    EXPECT_EQ(profile.sharingRules[0].attribute, L"");
    // The rule states reject, yet a machineEligibility rule ends up with pass, and the issue list
    // below shows that nothing is reported for it.
    EXPECT_EQ(profile.sharingRules[1].missing, TzSharingMissing::Pass);
    EXPECT_EQ(profile.sharingRules[1].comparison, TzSharingComparison::AtLeast);
    EXPECT_EQ(profile.sharingRules[1].machineAttribute, L"d");
    EXPECT_EQ(profile.sharingRules[2].pairs, (std::vector<std::pair<std::wstring, std::wstring>>{{L"a", L"b"}}));
    EXPECT_EQ(profile.sharingRules[2].scopeAttribute, L"material");
    EXPECT_EQ(profile.sharingRules[3].count, 2);
    // The misplaced tolerance of 3 is reported and not stored, while the count before it and the
    // effect after it are both kept.
    EXPECT_EQ(profile.sharingRules[3].tolerance, 0);
    EXPECT_EQ(profile.sharingRules[3].effect, TzSharingEffect::Warn);
    // Issues follow the order of the rules: the first rule's kind, then the fourth rule's
    // tolerance.
    EXPECT_EQ(gMessages(issues),
              (std::vector<std::wstring>{L"A sharing rule kind must be machineEligibility, sameValue, maximumDelta, "
                                         L"allowedPairs or maximumCountPerArm.",
                                         L"tolerance belongs to a maximumDelta rule."}));
}

TEST(SchedulerRuleProfileReader, ProfileMembers) {
    std::vector<TzDiagnostic> issues;
    // The rules are given as one object where a list is required. The other members must still be
    // read, so a bad list does not discard the profile.
    TzScheduleRuleProfile profile = gProfile(R"({"id":"p1","compatibilityStrategy":"practicedOnly",
        "practicedCountsAsApproved":true,"sharingRules":{"ruleId":"a"}})",
                                             issues);
    EXPECT_EQ(profile.id, L"p1");
    // The strategy practicedOnly reads as none, and the single issue expected below shows that
    // this is not reported.
    EXPECT_EQ(profile.compatibilityStrategy, TzCompatibilityStrategy::None);
    EXPECT_TRUE(profile.practicedCountsAsApproved);
    EXPECT_TRUE(profile.sharingRules.empty());
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].message, L"sharingRules must be a list of rules.");
    // The fault concerns the profile as a whole, so the reference is the profile's id rather than
    // a rule's.
    EXPECT_EQ(issues[0].ref, L"p1");

    // Needed because the later check for an empty list covers all calls from here on.
    issues.clear();
    // An explicit empty list stays empty, in contrast to the next call, which omits the list and
    // ends with six rules.
    EXPECT_TRUE(gProfile(R"({"sharingRules":[]})", issues).sharingRules.empty());
    profile = gProfile(R"({"compatibilityStrategy":"historicalPractice"})", issues);
    EXPECT_EQ(profile.compatibilityStrategy, TzCompatibilityStrategy::HistoricalPractice);
    EXPECT_EQ(profile.sharingRules.size(), 6u);
    EXPECT_TRUE(issues.empty());
    // An id that is not text throws instead of adding an issue, so callers of the profile reader
    // have to expect both ways of failing.
    EXPECT_THROW(gProfile(R"({"id":5})", issues), std::runtime_error);
}

}  // namespace
}  // namespace declaration_readers_test
