// The pieces the mold-sharing and hybrid sharing suites are built from: the validation and rule
// id readers, the hybrid fixtures byte for byte, the conflict note keys, the attribute probes,
// the named case loader, the guarded section, the decision table's own count and the test of a
// plan holding a pair.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "selfcheck/schedule/fixtures/sharing_test_problem.h"
#include "selfcheck/schedule/sharing/hybrid_decision_table.h"
#include "selfcheck/schedule/sharing/hybrid_fixtures.h"
#include "selfcheck/schedule/sharing/hybrid_sections.h"
#include "selfcheck/schedule/sharing/named_schedule_case.h"
#include "selfcheck/schedule/sharing/sharing_sections.h"
#include "selfcheck/schedule/sharing/sharing_suite_helpers.h"

namespace zarncli {
namespace sharing_fixtures_test {
namespace {

// Checks the building blocks of the sharing suites one at a time: a test hands a helper a small
// input made in place and compares the answer with a literal text, list or flag. Several answers
// are compact texts joined with "|", so a changed separator, order or treatment of duplicates
// shows up here, next to the helper that caused it. Diagnostics and arm loads are put together by
// hand, which lets a test repeat a code or give a quantity of zero without going through a reader.
// The tests share no changing state and can run in any order.
const std::string kOneMold =
    R"([{"moldId":"M1","moldInstanceIds":["M1-1"],"partsPerCycle":1,"footprintXMm":600,"footprintZMm":600,)"
    R"("heightMm":300,"weightKg":40}])";

// Fills in the code alone and leaves the rest of the diagnostic at its defaults, since the tests
// below compare nothing but codes.
TzDiagnostic gIssue(const wchar_t* code) {
    TzDiagnostic issue;
    issue.code = code;
    return issue;
}

// The text opens with the verdict and then lists codes after "|". The two halves are separate: the
// verdict can be invalid with no code behind it.
TEST(SharingSuiteHelpers, VerdictFollowsTheValidationAndTheCodesTheDiagnostics) {
    EXPECT_EQ(gSharingValidationCodes(gSharingTestProblem(kOneMold, "", "", "", "", "M1")), L"valid");
    // An empty rule list is a notice that the text never names.
    EXPECT_EQ(gSharingValidationCodes(gSharingTestProblem(kOneMold, "[]", "", "", "", "M1")), L"valid");
    const std::string twoOrders =
        R"([{"orderId":"J1","number":"J1","productId":"M1","orderedQty":1,"dueDate":"2026-06-25","priority":80},)"
        R"({"orderId":"J1","number":"J1","productId":"M1","orderedQty":1,"dueDate":"2026-06-25","priority":80}])";
    // The two orders share the id J1. The result is a bare "invalid", so a problem can fail
    // validation without the text naming a reason.
    EXPECT_EQ(gSharingValidationCodes(gSharingTestProblem(kOneMold, "", twoOrders, "", "", "M1")), L"invalid");

    // The declaration issues are assigned directly on a problem that was valid before, so the
    // issues alone turn the verdict.
    TzProblem problem = gSharingTestProblem(kOneMold, "", "", "", "", "M1");
    problem.declarationIssues = {gIssue(L"SHARING_RULE_INVALID"), gIssue(L"ATTRIBUTE_INVALID"),
                                 gIssue(L"ATTRIBUTE_INVALID"), gIssue(L"ATTRIBUTE_INVALID")};
    // Four issues of two codes shrink to two names, and ATTRIBUTE_INVALID comes first although
    // SHARING_RULE_INVALID was declared first. The text therefore does not depend on declaration
    // order.
    EXPECT_EQ(gSharingValidationCodes(problem), L"invalid|ATTRIBUTE_INVALID|SHARING_RULE_INVALID");
    // Here the repeated code is split by the other one. Dropping only neighbouring duplicates
    // would name ATTRIBUTE_INVALID twice, so this order proves that duplicates are removed across
    // the whole list.
    problem.declarationIssues = {gIssue(L"ATTRIBUTE_INVALID"), gIssue(L"ATTRIBUTE_INVALID"),
                                 gIssue(L"SHARING_RULE_INVALID"), gIssue(L"ATTRIBUTE_INVALID")};
    EXPECT_EQ(gSharingValidationCodes(problem), L"invalid|ATTRIBUTE_INVALID|SHARING_RULE_INVALID");
    // The lower-case code still makes the problem invalid but is not listed, because codes are
    // matched with their exact case.
    problem.declarationIssues = {gIssue(L"attribute_invalid")};
    EXPECT_EQ(gSharingValidationCodes(problem), L"invalid");
}

TEST(SharingSuiteHelpers, RuleIdsOneEntryPerExplanationInOrder) {
    EXPECT_TRUE(gSharingExplanationRuleIds({}).empty());
    // The middle explanation keeps its default empty rule id. It must come out as an empty entry,
    // and the second "a" must stay, so that position n of the result still belongs to explanation
    // n.
    std::vector<TzSharingExplanation> explanations(3);
    explanations[0].ruleId = L"a";
    explanations[2].ruleId = L"a";
    EXPECT_EQ(gSharingExplanationRuleIds(explanations), (std::vector<std::wstring>{L"a", L"", L"a"}));
}

TEST(HybridFixtures, TheTextsAreByteForByteTheFixturesOwn) {
    // The two molds agree on "shared" and differ on alpha, beta, gamma and delta. A sameValue rule
    // on "shared" therefore holds for the pair, while one on "gamma" compares c1 with c2 and does
    // not.
    const std::string molds =
        R"([{"moldId":"M1","footprintXMm":300,"footprintZMm":300,"heightMm":300,"weightKg":25,"moldInstanceIds":)"
        R"(["M1-1","M1-2"],"material":"PE","paramMatch":"P1","attributes":{"shared":{"kind":"enum","value":"same"},)"
        R"("alpha":{"kind":"enum","value":"a1"},"beta":{"kind":"enum","value":"b1"},"gamma":{"kind":"enum","value":)"
        R"("c1"},"delta":{"kind":"enum","value":"d1"}}},{"moldId":"M2","footprintXMm":300,"footprintZMm":300,)"
        R"("heightMm":300,"weightKg":25,"moldInstanceIds":["M2-1"],"material":"PE","paramMatch":"P1","attributes":)"
        R"({"shared":{"kind":"enum","value":"same"},"alpha":{"kind":"enum","value":"a2"},"beta":{"kind":"enum",)"
        R"("value":"b2"},"gamma":{"kind":"enum","value":"c2"},"delta":{"kind":"enum","value":"d2"}}}])";
    EXPECT_EQ(gHybridMoldsText(), molds);
    // The length is pinned beside the text, so an edit that lengthens or shortens both copies in
    // step still fails until this number is changed too.
    EXPECT_EQ(gHybridMoldsText().size(), 700u);
    const std::string pairs =
        R"([{"moldIdA":"M1","moldIdB":"M2","machineId":"TQ-1","sampleCount":12,"firstObservedDate":"2026-01-05",)"
        R"("lastObservedDate":"2026-06-20","sourceRef":"fixture:machine-specific"}])";
    EXPECT_EQ(gHybridPairsText(true), pairs);
    EXPECT_EQ(gHybridPairsText(true).size(), 173u);
    // Without pairs the text is empty and not "[]", unlike the rule text below, which is an empty
    // array when it has no rules.
    EXPECT_EQ(gHybridPairsText(false), "");
}

TEST(HybridFixtures, RuleTextFollowsTheArgumentsOrderAndSkipsUnknownIds) {
    // Reads "gamma", on which the two hybrid molds differ, with the effect "warn"; the pass rule
    // below reads "shared", on which they agree.
    const std::string warn =
        R"({"ruleId":"warn-rule","kind":"sameValue","attribute":"gamma","effect":"warn","missing":"reject",)"
        R"("practicedOverride":false,"reasonCode":"warn_reason"})";
    const std::string pass =
        R"({"ruleId":"pass-rule","kind":"sameValue","attribute":"shared","effect":"reject","missing":"reject",)"
        R"("practicedOverride":true,"reasonCode":"pass_reason"})";
    // The rules are written in the order asked for, which fixes the order a reader of the text
    // meets them in.
    EXPECT_EQ(gHybridRuleText({L"warn-rule", L"pass-rule"}), "[" + warn + "," + pass + "]");
    // The unknown id leaves no gap or stray comma behind, and an id asked for twice is written
    // twice.
    EXPECT_EQ(gHybridRuleText({L"warn-rule", L"no-such-rule", L"warn-rule"}), "[" + warn + "," + warn + "]");
    EXPECT_EQ(gHybridRuleText({L"no-such-rule"}), "[]");
    EXPECT_EQ(gHybridRuleText({}), "[]");
    // Rule ids match with exact case, so a misspelt id quietly yields no rule. A new test that
    // gets "[]" should check its spelling first.
    EXPECT_EQ(gHybridRuleText({L"Warn-rule"}), "[]");
}

TEST(HybridFixtures, ProfileProblemsAndTheirValidationReaders) {
    // The argument is a bare JSON member without braces, which the helper places into the profile
    // it builds.
    const TzProblem declared = gK2HybridProfileProblem(R"("compatibilityStrategy":"declaredRules")");
    EXPECT_EQ(declared.scheduleRuleProfile.id, L"k2-hybrid");
    EXPECT_EQ(declared.scheduleRuleProfile.compatibilityStrategy, TzCompatibilityStrategy::DeclaredRules);
    EXPECT_EQ(declared.resolvedMoldAttributeOwners.size(), 2u);
    // A code that the validation did not raise reads as "<absent>", which keeps it apart from a
    // diagnostic whose message is empty.
    EXPECT_EQ(gHybridValidationMessage(declared, L"COMPATIBILITY_STRATEGY_UNKNOWN"), L"<absent>");
    // Two faulty rules: the code is named once.
    const TzProblem twoFaults = gK2HybridProfileProblem(
        R"("sharingRules":[{"ruleId":"a","kind":"sameShape","attribute":"alpha","reasonCode":"r"},)"
        R"({"ruleId":"b","kind":"sameShape","attribute":"alpha","reasonCode":"r"}])");
    EXPECT_EQ(gHybridValidationCodes(twoFaults), L"invalid|SHARING_RULE_INVALID");
    // The member ends after its colon, so the profile text is not valid JSON. Only the base type
    // is expected, which leaves the exact exception type open.
    EXPECT_THROW(gK2HybridProfileProblem(R"("compatibilityStrategy":)"), std::exception);
}

// A key is the note's ref followed by "@" and the load for each load in the order held. Notes with
// another code are skipped.
TEST(HybridFixtures, ConflictNoteKeysOnePerConflictNoteInOrder) {
    EXPECT_TRUE(gHistoricalConflictNoteKeys({}).empty());
    std::vector<TzDiagnostic> notes(5);
    notes[0].code = L"SHARING_RULE_WARNING";
    notes[0].ref = L"warning";
    notes[1].code = L"HISTORICAL_COMPATIBILITY_RULE_CONFLICT";
    notes[1].ref = L"TQ-1|HA|HB|feature-same";
    // Two loads give two "@" parts after the ref. The last note has no loads, so its key is the
    // ref "bare" alone.
    notes[1].sharing.gEditable().loads = {L"2026-06-25|TQ-1|1|A1", L"2026-06-25|TQ-1|2|A1"};
    // This code differs only in case and the next one only by a trailing S. Both are left out, so
    // neither a case-blind nor a prefix comparison would pass.
    notes[2].code = L"historical_compatibility_rule_conflict";
    notes[3].code = L"HISTORICAL_COMPATIBILITY_RULE_CONFLICTS";
    notes[4].code = L"HISTORICAL_COMPATIBILITY_RULE_CONFLICT";
    notes[4].ref = L"bare";
    EXPECT_EQ(
        gHistoricalConflictNoteKeys(notes),
        (std::vector<std::wstring>{L"TQ-1|HA|HB|feature-same@2026-06-25|TQ-1|1|A1@2026-06-25|TQ-1|2|A1", L"bare"}));
    // The list holds just the warning, so notes being present is not enough to produce a key.
    EXPECT_TRUE(gHistoricalConflictNoteKeys(std::span(notes).first(1)).empty());
}

TEST(SharingSuiteHelpers, ProbesWordTheFirstOwnersValueOrAbsent) {
    std::vector<TzAttributeOwner> owners(2);
    owners[0].ownerId = L"TA";
    // Writing through the key creates the attribute even though its text is empty. The mold probe
    // must then answer "||", three empty parts, and not "<absent>".
    owners[0].attributes[L"specialFeature"].text = L"";
    owners[0].attributes[L"minimumMachineClassMm"] = {TzAttributeKind::Number, L"", 2300, false, L"mm", L"2300"};
    owners[1].ownerId = L"TA";
    owners[1].attributes[L"material"].text = L"PE";
    EXPECT_EQ(gMoldAttributeProbe(owners, L"TA", L"specialFeature"), L"||");
    // The mold probe gives three parts for a number, and the machine probe stops after the first
    // two, value and unit.
    EXPECT_EQ(gMoldAttributeProbe(owners, L"TA", L"minimumMachineClassMm"), L"2300|mm|2300");
    EXPECT_EQ(gMachineAttributeProbe(owners, L"TA", L"minimumMachineClassMm"), L"2300|mm");
    // Only the first owner of an id is looked at, and ids and keys match exactly.
    EXPECT_EQ(gMoldAttributeProbe(owners, L"TA", L"material"), L"<absent>");
    EXPECT_EQ(gMoldAttributeProbe(owners, L"ta", L"specialFeature"), L"<absent>");
    EXPECT_EQ(gMachineAttributeProbe(owners, L"TA", L"SpecialFeature"), L"<absent>");
    EXPECT_EQ(gMachineAttributeProbe({}, L"TA", L"specialFeature"), L"<absent>");
}

TEST(SharingSuiteHelpers, NamedCaseIsTheFilesFirstCaseOrTheReadersFailure) {
    const TqCliScheduleCase warnings = gNamedScheduleCase(L"k2_rule_warnings");
    EXPECT_EQ(warnings.problem.resolvedMoldAttributeOwners.size(), 2u);
    // The case was asked for without an extension and its name ends in ".json", so the helper adds
    // the extension itself. That is why the second name in the loop below, which already carries
    // one, finds no file.
    EXPECT_TRUE(warnings.name.ends_with(L"/k2_rule_warnings.json"));
    for (const wchar_t* name : {L"k2_no_such_case", L"k2_rule_warnings.json"}) {
        try {
            gNamedScheduleCase(name);
            // Reached only when the call returns. An exception of another type passes the handler
            // below and fails the test as well.
            ADD_FAILURE() << "no failure";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "could not open case file");
        }
    }
}

TEST(SharingSuiteHelpers, AStandardExceptionEndsTheSectionAsItsLastLine) {
    std::vector<TqCliScheduleTestResult> results;
    oRunGuardedSharingSection(results, L"K2-1 passes", [](TqCliErrorList&) {});
    // The body records a line before it throws, to show that lines gathered up to that point
    // survive and the exception's text is added after them.
    oRunGuardedSharingSection(results, L"K2-1 throws", [](TqCliErrorList& errors) {
        errors.push_back(L"a check line");
        throw std::out_of_range("vector");
    });
    // Stops the test here when the count is wrong, since the lines below index both records.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].caseName, L"K2-1 passes");
    EXPECT_TRUE(results[0].ok);
    EXPECT_EQ(results[1].errors, (std::vector<std::wstring>{L"a check line", L"vector"}));
    EXPECT_FALSE(results[1].ok);
    // An int is not a std::exception, so it leaves the section uncaught and no record is added:
    // the count below is still 2.
    EXPECT_THROW(oRunGuardedSharingSection(results, L"K2-1 other", [](TqCliErrorList&) { throw 1; }), int);
    EXPECT_EQ(results.size(), 2u);
}

TEST(HybridDecisionTable, TwentyCasesWithoutASixteenthAndTheCountStillChecksEveryCase) {
    std::vector<TqHybridDecisionCase> cases = gHybridDecisionCases();
    std::vector<std::wstring> names;
    for (const TqHybridDecisionCase& row : cases) names.push_back(row.name);
    // C16 is absent, so the names run to C21 with 20 cases. Comparing the names catches a swapped
    // or renamed case that a count would miss.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"C1",  L"C2",  L"C3",  L"C4",  L"C5",  L"C6",  L"C7",
                                                L"C8",  L"C9",  L"C10", L"C11", L"C12", L"C13", L"C14",
                                                L"C15", L"C17", L"C18", L"C19", L"C20", L"C21"}));
    // One case short, and a wrong cell in another: both are reported, and only they.
    cases.pop_back();
    // C1 now expects one warning while its plan gives none, hence "expected 1 values, got 0" after
    // the count line.
    cases[0].hybrid.warnings = {L"warn-rule"};
    TqCliErrorList errors;
    // The expected 20 does not come from the list passed in, which has 19 entries here. Adding a
    // case to the table means raising that number too.
    oExpectHybridDecisionCases(cases, errors);
    EXPECT_EQ(errors, (TqCliErrorList{L"the table states every case: expected 20, got 19",
                                      L"C1 hybrid: warnings: expected 1 values, got 0"}));
}

// Adds one entry per pair in the given order and merges nothing, so repeated molds and zero or
// negative quantities reach the function under test as written.
TzArmLoad gHeldLoad(const std::wstring& armId, std::vector<std::pair<std::wstring, std::int32_t>> molds) {
    TzArmLoad load;
    load.armId = armId;
    for (const auto& [moldId, qty] : molds) {
        TzMoldQty entry;
        entry.moldId = moldId;
        entry.qty = qty;
        load.moldQtys.push_back(entry);
    }
    return load;
}

TEST(HybridDecisionTable, APairIsHeldByOneLoadOfTheFirstCandidate) {
    TzResult result;
    EXPECT_FALSE(qPlanHoldsMoldPair(result, L"X", L"Y"));
    TzCycleSlot slot;
    slot.cycleIndex = 1;
    // X rides on arm A1 and Y with Z on A2 in the same cycle. Sharing a cycle is not enough: X
    // with Y must be false and Y with Z true.
    slot.armLoads = {gHeldLoad(L"A1", {{L"X", 1}}), gHeldLoad(L"A2", {{L"Y", 1}, {L"Z", 1}})};
    TzMachineDay day;
    day.cycleSlots = {slot};
    result.factoryScheduleCands.resize(2);
    result.factoryScheduleCands[0].machineDays = {day};
    EXPECT_FALSE(qPlanHoldsMoldPair(result, L"X", L"Y"));
    EXPECT_TRUE(qPlanHoldsMoldPair(result, L"Y", L"Z"));
    // Entries of one mold add up; a sum of zero carries nothing.
    result.factoryScheduleCands[0].machineDays[0].cycleSlots[0].armLoads[1] =
        gHeldLoad(L"A2", {{L"Y", 1}, {L"X", 1}, {L"X", -1}});
    // X sums to 1 - 1 = 0 on the arm that holds Y, so the pair is not held although X has entries
    // there.
    EXPECT_FALSE(qPlanHoldsMoldPair(result, L"X", L"Y"));
    result.factoryScheduleCands[0].machineDays[0].cycleSlots[0].armLoads[1] =
        gHeldLoad(L"A2", {{L"Y", 1}, {L"X", 0}, {L"X", 1}});
    // X sums to 0 + 1 = 1. An answer taken from the first entry of X alone would be false.
    EXPECT_TRUE(qPlanHoldsMoldPair(result, L"X", L"Y"));
    // A pair held only by the second candidate is not held.
    result.factoryScheduleCands[1] = result.factoryScheduleCands[0];
    // The copy to the second candidate has to be made before this clear; otherwise neither
    // candidate would hold the pair and the check would prove nothing.
    result.factoryScheduleCands[0].machineDays.clear();
    EXPECT_FALSE(qPlanHoldsMoldPair(result, L"X", L"Y"));
}

}  // namespace
}  // namespace sharing_fixtures_test
}  // namespace zarncli
