// The shared checks of an expected sharing explanation, its operands and a nullable number, one
// table each over hand-made explanations: what each stated member appends, and what it leaves.
#include "selfcheck/schedule/expect/sharing_explanation_expect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/utf8.h"
#include "scheduler/demand/sharing_texts.h"
#include "selfcheck/schedule/expect/process_number_expect.h"
#include "support/error_text.h"

namespace zarncli {
namespace sharing_explanation_expect_test {
namespace {

using zarntest::gErrorText;

// Baseline that the rows copy and change in one respect. Its values are chosen to tell members
// apart: counted is 3 and count is 2, and the molds are not in alphabetical order, so a check that
// sorted them would be noticed.
TzSharingExplanation gExplained() {
    TzSharingExplanation explanation;
    explanation.qExplained = true;
    explanation.ruleId = L"r1";
    explanation.kind = TzSharingRuleKind::MaximumDelta;
    explanation.effect = TzSharingEffect::Warn;
    explanation.attribute = L"wall";
    explanation.unit = L"mm";
    // The operands' "machineId" below is also the first occurrence of the explanation's own.
    explanation.machineId = L"TQ-1";
    explanation.molds = {L"B", L"A"};
    explanation.counted = 3;
    explanation.count = 2;
    TzSharingOperand first;
    first.moldId = L"M1";
    first.machineId = L"TQ-1";
    first.qPresent = true;
    first.value.kind = TzAttributeKind::Enum;
    first.value.text = L"PE";
    first.value.raw = L"pe";
    // Copied from the first operand, so mold M1 and raw "pe" stay the same; just the machine and
    // the text differ. The pair can therefore be told apart by machine alone.
    TzSharingOperand second = first;
    second.machineId = L"";
    second.value.text = L"PP";
    explanation.operands = {first, second};
    return explanation;
}

struct TqExplanationRow {
    const char* name;
    TzSharingExplanation explanation;
    std::string expect;
    std::vector<std::wstring> failures;
};

std::vector<TqExplanationRow> gExplanationRows() {
    TzSharingExplanation outside = gExplained();
    // 7 and 5 are cast in to reach the fallback names: the row expects sameValue and reject to
    // match them without a failure.
    outside.kind = static_cast<TzSharingRuleKind>(7);
    outside.effect = static_cast<TzSharingEffect>(5);
    TzSharingExplanation oneMold = gExplained();
    oneMold.molds = {L"A"};
    // The number equals the expected 0 but is not marked as stated, so the row proves that the
    // flag is checked and not just the value.
    TzSharingExplanation unknownTolerance = gExplained();
    unknownTolerance.qToleranceStated = false;
    unknownTolerance.tolerance = 0;
    TzSharingExplanation knownTolerance = gExplained();
    knownTolerance.qToleranceStated = true;
    knownTolerance.tolerance = 0.5;
    // A stated member of an absent explanation first appends L.present, even when the member
    // itself would pass, as the empty sentenceContains does. Lists are compared by length first:
    // one mold against two gives a single text, while equal lengths give one text for each
    // differing position. Numbers lose their fraction, so 3.9 matches counted 3, and 4 fails
    // against count 2. An operand without machineId is looked up with an empty machine, which
    // finds the second one, hence the texts with PP and pe.
    return {
        {"an empty expectation, even of an absent explanation", TzSharingExplanation(), "", {}},
        {"ruleId alone against an absent explanation",
         TzSharingExplanation(),
         R"({"ruleId": "r1"})",
         {L"L.present: expected true, got false", L"L.ruleId: expected r1, got "}},
        {"kind and effect by name", gExplained(), R"({"kind": "maximumDelta", "effect": "warn"})", {}},
        {"a kind outside the five reads sameValue, an effect other than warn reject",
         outside,
         R"({"kind": "sameValue", "effect": "reject", "ruleId": "other"})",
         {L"L.ruleId: expected other, got r1"}},
        {"molds in another order",
         gExplained(),
         R"({"molds": ["A", "B"]})",
         {L"L.molds[0]: expected A, got B", L"L.molds[1]: expected B, got A"}},
        {"molds of another length", oneMold, R"({"molds": ["A", "B"]})", {L"L.molds: expected 2 values, got 1"}},
        {"a null list states an empty one", gExplained(), R"({"loads": null, "missingMolds": []})", {}},
        {"counts as decimal texts, a fraction read up to its point",
         gExplained(),
         R"({"counted": 3.9, "count": 4})",
         {L"L.count: expected 4, got 2"}},
        {"tolerance 0 against an unknown tolerance of 0",
         unknownTolerance,
         R"({"tolerance": 0})",
         {L"L.tolerance: expected true, got false"}},
        {"a known tolerance equal to it", knownTolerance, R"({"tolerance": 0.5})", {}},
        {"an empty sentenceContains always passes", TzSharingExplanation(), R"({"sentenceContains": ""})",
         {L"L.present: expected true, got false"}},
        {"a sentence part that is not there",
         gExplained(),
         R"({"sentenceContains": "no such words"})",
         {L"L.sentence: no such words: expected true, got false"}},
        {"an operand found by mold and machine",
         gExplained(),
         R"({"operands": [{"mold": "M1", "machineId": "TQ-1", "present": true, "value": "PE", "raw": "pe"},
                          {"mold": "M1", "value": "PE", "raw": "x"}]})",
         {L"L.operand.value: expected PE, got PP", L"L.operand.raw: expected x, got pe"}},
        {"an operand stating only its mold does not match one with a machine",
         [] {
             // Dropping the second operand leaves just the one on TQ-1. A missing machineId means
             // an empty machine and not any machine, so nothing is found for M1.
             TzSharingExplanation e = gExplained();
             e.operands.pop_back();
             return e;
         }(),
         R"({"operands": [{"mold": "M1"}]})",
         {L"L.operand: no operand for M1"}},
    };
}

TEST(SharingExplanationExpect, EachMemberAppendsItsOwnText) {
    for (const TqExplanationRow& row : gExplanationRows()) {
        // Declared anew for each row, because the check appends to the list it is given.
        std::vector<std::wstring> failures;
        oExpectSharingExplanation(L"L", row.explanation, row.expect, failures);
        EXPECT_EQ(failures, row.failures) << row.name;
    }
}

TEST(SharingExplanationExpect, ASentencePartThatIsThere) {
    TzSharingExplanation explanation = gExplained();
    const std::wstring sentence = gSharingExplanationSentence(explanation);
    // The part taken below is four characters from index 2, so the sentence needs at least 2 + 4 =
    // 6.
    ASSERT_GE(sentence.size(), 6u);
    std::vector<std::wstring> failures;
    // The part is put into the JSON text without escaping, so these four characters must not
    // contain a quote or a backslash. A change of the sentence's opening words can affect this.
    oExpectSharingExplanation(L"L", explanation,
                              R"({"sentenceContains": ")" + gUtf8FromWide(sentence.substr(2, 4)) + R"("})", failures);
    EXPECT_TRUE(failures.empty()) << gUtf8FromWide(sentence);
}

TEST(SharingExplanationExpect, MembersOfTheWrongKindEndTheCheck) {
    std::vector<std::wstring> failures;
    EXPECT_EQ(gErrorText([&] { oExpectSharingExplanation(L"L", TzSharingExplanation(), R"({"ruleId": 4})", failures); }),
              "expected json string");
    // What was appended before the exception stays.
    EXPECT_EQ(failures, std::vector<std::wstring>{L"L.present: expected true, got false"});
    // Null is refused for a number, unlike for a list, where it states an empty one.
    EXPECT_EQ(gErrorText([&] { oExpectSharingExplanation(L"L", gExplained(), R"({"count": null})", failures); }),
              "expected json number");
    // Mold and machine are valid here so that the operand is found and the check gets as far as
    // its present member.
    EXPECT_EQ(gErrorText([&] {
                  oExpectSharingExplanation(L"L", gExplained(), R"({"operands": [{"mold": "M1", "machineId": "TQ-1",
                      "present": "yes"}]})", failures);
              }),
              "expected json bool");
}

// The number under test is split into qKnown and actual; actual still holds a value when the
// number is unknown.
struct TqNumberRow {
    const char* name;
    std::string expect;
    bool qKnown;
    std::int64_t actual;
    std::vector<std::wstring> failures;
};

TEST(ProcessNumberExpect, TheFourOutcomesOfANullableNumber) {
    // A stated null asks for an unknown number, and the 5 beside it is ignored. A stated number
    // against an unknown one appends two texts, one for being known and one for the value, 12
    // against 0. 12.9 is read as 12. 4294967296 is 2 to the power of 32, which would become 0 if
    // it were cut to 32 bits anywhere on the way.
    const TqNumberRow rows[] = {
        {"absent", R"({"other": 1})", true, 5, {}},
        {"null, unknown", R"({"minutes": null})", false, 5, {}},
        {"null, known", R"({"minutes": null})", true, 5, {L"minutes unknown: expected false, got true"}},
        {"a number, unknown", R"({"minutes": 12})", false, 0,
         {L"minutes known: expected true, got false", L"minutes: expected 12, got 0"}},
        {"a number, known and equal, read up to its point", R"({"minutes": 12.9})", true, 12, {}},
        {"a number beyond 32 bits", R"({"minutes": 4294967296})", true, 4294967296, {}},
    };
    for (const TqNumberRow& row : rows) {
        std::vector<std::wstring> failures;
        oExpectProcessNumber(row.expect, "minutes", row.qKnown, row.actual, failures);
        EXPECT_EQ(failures, row.failures) << row.name;
    }
    std::vector<std::wstring> failures;
    EXPECT_EQ(gErrorText([&] { oExpectProcessNumber(R"({"minutes": "12"})", "minutes", false, 0, failures); }),
              "expected json number");
    // The number is unknown here, so the text about being known is appended before the string "12"
    // is read as a number and throws.
    EXPECT_EQ(failures, std::vector<std::wstring>{L"minutes known: expected true, got false"});
}

}  // namespace
}  // namespace sharing_explanation_expect_test
}  // namespace zarncli
