// Diagnostics with their sharing explanations: the members of each rule kind, the operand and
// attribute value forms, and the shared text arrays, each compared byte for byte.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "service/schedule/schedule_diagnostics_json.h"
#include "service/serve_envelope.h"
#include "support/schedule_view_checks.h"
#include "support/user_locale.h"

namespace schedule_diagnostics_json_test {
namespace {

using namespace zarncli;

// Explanations, operands, attribute values and whole diagnostics are built by hand, and their JSON
// is compared with text put together from shared pieces. gExplanation and gOperand give filled-in
// defaults, and each case then changes only what it is about. Many cases set fields that their
// rule kind must not write, so the expected text proves what is left out as well as what is there.
// Numbers are checked while a TqTestNumberLocale is alive. The last tests hold the text arrays to
// the escaping that gServeJsonString uses.
TzSharingExplanation gExplanation(TzSharingRuleKind kind) {
    TzSharingExplanation explanation;
    explanation.qExplained = true;
    explanation.ruleId = L"R1";
    explanation.kind = kind;
    explanation.machineId = L"TQ-1";
    explanation.molds = {L"M1", L"M2"};
    explanation.loads = {L"2026-09-01|TQ-1|1|A1"};
    return explanation;
}

// Text, number and flag are all filled whatever the kind is, so the value in the answer shows
// which field the kind selected: "PE", 2.5 or true. The unit mm is set as well but is not written
// with an operand.
TzSharingOperand gOperand(const std::wstring& moldId, const std::wstring& machineId, bool qPresent,
                          TzAttributeKind kind) {
    TzSharingOperand operand;
    operand.moldId = moldId;
    operand.machineId = machineId;
    operand.qPresent = qPresent;
    operand.value.kind = kind;
    operand.value.text = L"PE";
    operand.value.number = 2.5;
    operand.value.qFlag = true;
    operand.value.unit = L"mm";
    return operand;
}

// This stops right after "kind": so that each case can add its kind and effect. An attribute and
// its unit go between this piece and kCommon; the members of a single rule kind follow after
// kCommon.
const std::string kHead = R"({"ruleId":"R1","kind":)";
const std::string kCommon = R"("machineId":"TQ-1","molds":["M1","M2"],"loads":["2026-09-01|TQ-1|1|A1"])";

struct TqExplanationCase {
    const char* name;
    TzSharingExplanation explanation;
    std::string expected;
};

// Several cases reuse one explanation and change it further. Each entry takes a copy when it is
// pushed, so earlier cases keep their state, but a new case placed in between inherits whatever
// was set above it.
std::vector<TqExplanationCase> gExplanationCases() {
    std::vector<TqExplanationCase> cases;

    TzSharingExplanation count = gExplanation(TzSharingRuleKind::MaximumCountPerArm);
    count.counted = 3;
    count.count = 2;
    count.loadKey = L"M1:2+M2:1";
    count.missing = L"reject";  // a count rule never writes the text form
    // A count rule does not write its operands either, so this one must not show up in the
    // expected text.
    count.operands = {gOperand(L"M1", L"", true, TzAttributeKind::Number)};
    cases.push_back({"count rule", count,
                     kHead + R"("maximumCountPerArm","effect":"reject",)" + kCommon +
                         R"(,"counted":3,"count":2,"loadKey":"M1:2+M2:1"})"});

    // Missing molds bring two members, "missing":true and the list itself. Here "missing" is a
    // flag, and the text "reject" set above still stays out. The load key is written even once it
    // is empty.
    count.missingMolds = {L"M2"};
    count.effect = TzSharingEffect::Warn;
    count.loadKey.clear();
    cases.push_back({"count rule with missing molds", count,
                     kHead + R"("maximumCountPerArm","effect":"warn",)" + kCommon +
                         R"(,"counted":3,"count":2,"loadKey":"","missing":true,"missingMolds":["M2"]})"});

    // The unit and the missing text are still empty and are left out, while the empty machine
    // attribute and comparison are written as "". Whether an empty text is dropped therefore
    // depends on the member.
    TzSharingExplanation eligibility = gExplanation(TzSharingRuleKind::MachineEligibility);
    eligibility.attribute = L"size";
    cases.push_back({"eligibility with empty machine attribute and comparison", eligibility,
                     kHead + R"("machineEligibility","effect":"reject","attribute":"size",)" + kCommon +
                         R"(,"machineAttribute":"","comparison":"","operands":[]})"});

    eligibility.unit = L"mm";
    eligibility.missing = L"pass";
    eligibility.machineAttribute = L"maxSize";
    eligibility.comparison = L"atLeast";
    // The operand names a mold and a machine; only the machine id is written.
    eligibility.operands = {gOperand(L"M1", L"TQ-1", true, TzAttributeKind::Number)};
    cases.push_back({"eligibility with machine operand", eligibility,
                     kHead + R"("machineEligibility","effect":"reject","attribute":"size","unit":"mm",)" + kCommon +
                         R"(,"missing":"pass","machineAttribute":"maxSize","comparison":"atLeast",)" +
                         R"("operands":[{"machineId":"TQ-1","present":true,"value":2.5}]})"});

    TzSharingExplanation delta = gExplanation(TzSharingRuleKind::MaximumDelta);
    delta.tolerance = 5;  // not stated: not written
    cases.push_back({"delta without tolerance", delta,
                     kHead + R"("maximumDelta","effect":"reject",)" + kCommon + R"(,"operands":[]})"});
    // The stated flag decides, not the number. A whole tolerance such as 2 is written without a
    // decimal point.
    delta.qToleranceStated = true;
    delta.tolerance = 2;
    cases.push_back({"delta with tolerance 2", delta,
                     kHead + R"("maximumDelta","effect":"reject",)" + kCommon + R"(,"tolerance":2,"operands":[]})"});
    // The double nearest to 0.1 is written with 17 significant digits, enough to read back exactly
    // the same value, hence 0.10000000000000001.
    delta.tolerance = 0.1;
    cases.push_back({"delta with tolerance 0.1", delta,
                     kHead + R"("maximumDelta","effect":"reject",)" + kCommon +
                         R"(,"tolerance":0.10000000000000001,"operands":[]})"});

    // JSON has no infinity, so null takes its place and the text can still be parsed.
    delta.tolerance = std::numeric_limits<double>::infinity();
    cases.push_back({"delta with a tolerance that is not finite stays JSON", delta,
                     kHead + R"("maximumDelta","effect":"reject",)" + kCommon + R"(,"tolerance":null,"operands":[]})"});

    // The machine id, molds and loads belong to every rule kind, so they are written even when
    // empty, as "" and [].
    TzSharingExplanation same = gExplanation(TzSharingRuleKind::SameValue);
    same.machineId.clear();
    same.molds.clear();
    same.loads.clear();
    same.qToleranceStated = true;  // only a delta rule writes its tolerance
    same.machineAttribute = L"x";  // only an eligibility rule writes these
    cases.push_back({"same value, empty texts and lists", same,
                     kHead + R"("sameValue","effect":"reject","machineId":"","molds":[],"loads":[],"operands":[]})"});

    // Kind 7 and effect 2 have no text of their own and fall back to "sameValue" and "reject". The
    // first operand is not present, so it has no value member although its text is filled; the
    // second writes "PE".
    TzSharingExplanation outside = gExplanation(static_cast<TzSharingRuleKind>(7));
    outside.effect = static_cast<TzSharingEffect>(2);
    outside.missing = L"asEmpty";
    outside.operands = {gOperand(L"M1", L"", false, TzAttributeKind::Enum),
                        gOperand(L"M2", L"", true, TzAttributeKind::Enum)};
    cases.push_back({"kind and effect outside their tables", outside,
                     kHead + R"("sameValue","effect":"reject",)" + kCommon +
                         R"(,"missing":"asEmpty","operands":[{"moldId":"M1","present":false},)" +
                         R"({"moldId":"M2","present":true,"value":"PE"}]})"});

    TzSharingExplanation pairs = gExplanation(TzSharingRuleKind::AllowedPairs);
    pairs.qExplained = false;  // the writer writes an explanation whatever its flag says
    cases.push_back({"allowed pairs, not marked explained", pairs,
                     kHead + R"("allowedPairs","effect":"reject",)" + kCommon + R"(,"operands":[]})"});
    return cases;
}

TEST(ScheduleDiagnosticsJson, ExplanationsWriteTheMembersOfTheirRuleKind) {
    // The object is used only for its lifetime, so it has to be declared before the loop. While it
    // is alive, numbers such as 2.5 must still come out with a decimal point.
    const TqTestNumberLocale locale;
    for (const TqExplanationCase& c : gExplanationCases()) {
        SCOPED_TRACE(c.name);
        oExpectViewJson(gServeSharingExplanationJson(c.explanation), c.expected);
    }
}

TEST(ScheduleDiagnosticsJson, OperandsNameOneOwnerAndWriteAValueOnlyWhenPresent) {
    const TqTestNumberLocale locale;
    // The raw text is written next to the value when there is one, so the answer holds both true
    // and "yes". A flag without raw text writes its value alone.
    TzSharingOperand rawFlag = gOperand(L"M1", L"", true, TzAttributeKind::Flag);
    rawFlag.value.raw = L"yes";
    TzSharingOperand falseFlag = gOperand(L"", L"", true, TzAttributeKind::Flag);
    falseFlag.value.qFlag = false;
    // It has a number and a raw text, yet an operand that is not present writes neither:
    // "present":false ends the object.
    TzSharingOperand absent = gOperand(L"M1", L"TQ-1", false, TzAttributeKind::Number);
    absent.value.raw = L"12";
    const struct {
        const char* name;
        TzSharingOperand operand;
        std::string expected;
    } cases[] = {
        {"machine operand hides its mold", gOperand(L"M1", L"TQ-1", true, TzAttributeKind::Enum),
         R"({"machineId":"TQ-1","present":true,"value":"PE"})"},
        {"flag with raw text", rawFlag, R"({"moldId":"M1","present":true,"value":true,"raw":"yes"})"},
        {"false flag, empty mold id", falseFlag, R"({"moldId":"","present":true,"value":false})"},
        {"number", gOperand(L"M1", L"", true, TzAttributeKind::Number),
         R"({"moldId":"M1","present":true,"value":2.5})"},
        {"kind outside the table", gOperand(L"M1", L"", true, static_cast<TzAttributeKind>(5)),
         R"({"moldId":"M1","present":true,"value":null})"},
        {"absent operand has two members", absent, R"({"machineId":"TQ-1","present":false})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        oExpectViewJson(gServeSharingOperandJson(c.operand), c.expected);
    }
    TzAttributeValue value;
    value.kind = TzAttributeKind::Number;
    // Large numbers take the exponent form, which JSON allows, plus sign included.
    value.number = 1e21;
    EXPECT_EQ(gServeSharingAttributeValueJson(value), "1e+21");
    // The number from the previous check stays in the value; the changed kind alone makes the
    // writer turn to the text.
    value.kind = TzAttributeKind::Enum;
    value.text = L"a\"b\\c\n";
    EXPECT_EQ(gServeSharingAttributeValueJson(value), R"("a\"b\\c\n")");
}

TEST(ScheduleDiagnosticsJson, DiagnosticsCarryTheirExplanationOnlyWhenExplained) {
    TzDiagnostic plain{L"DEMAND_UNMET_REQUIRED", L"Order J1 is short.", L"", {}};
    TzDiagnostic explained{L"SHARING_RULE_WARNING", L"Molds M1 and M2 differ.", L"R1|M1|M2",
                           gExplanation(TzSharingRuleKind::AllowedPairs)};
    TzDiagnostic flagClear = explained;
    // Clearing the flag on this copy must leave the other diagnostic as it was, because the list
    // below still expects its sharing member. Unlike the explanation writer, which ignores the
    // flag, the diagnostic writer drops the whole member when it is false.
    flagClear.sharing.gEditable().qExplained = false;
    const std::string sharing = kHead + R"("allowedPairs","effect":"reject",)" + kCommon + R"(,"operands":[]})";

    // An empty ref is still written as "", whereas a sharing explanation that is not explained
    // leaves no member behind.
    oExpectViewJson(gServeScheduleDiagnosticJson(plain),
                    R"({"code":"DEMAND_UNMET_REQUIRED","message":"Order J1 is short.","ref":""})");
    oExpectViewJson(gServeScheduleDiagnosticJson(flagClear),
                    R"({"code":"SHARING_RULE_WARNING","message":"Molds M1 and M2 differ.","ref":"R1|M1|M2"})");
    oExpectViewJson(gServeScheduleDiagnosticsJson({plain, explained}),
                    R"([{"code":"DEMAND_UNMET_REQUIRED","message":"Order J1 is short.","ref":""},)"
                    R"({"code":"SHARING_RULE_WARNING","message":"Molds M1 and M2 differ.","ref":"R1|M1|M2",)"
                    R"("sharing":)" +
                        sharing + "}]");
    oExpectViewJson(gServeScheduleDiagnosticsJson({}), "[]");
}

TEST(ScheduleDiagnosticsJson, TextArraysEscapeEachTextAndAgree) {
    const std::vector<std::wstring> texts = {L"A1", L"", L"tab\there", L"\u00e9\x01"};
    const std::string expected = "[\"A1\",\"\",\"tab\\there\",\"\xc3\xa9\\u0001\"]";
    oExpectViewJson(gServeScheduleStringArrayJson(texts), expected);
    EXPECT_EQ(gServeSharingTextArrayJson(texts), expected);
    EXPECT_EQ(gServeScheduleStringArrayJson({}), "[]");
    EXPECT_EQ(gServeSharingTextArrayJson({}), "[]");
}

// Plain ASCII is copied straight in; every text is still written as the request service's
// own JSON strings write it.
TEST(ScheduleDiagnosticsJson, TextsAreWrittenAsTheRequestServiceWritesThem) {
    // The texts sit at the edges of plain ASCII: 0x1f is a control character, space and ~ are the
    // first and last printable ones, and 0x7f lies just past them. U+1F600 takes two units where
    // wchar_t has 16 bits. The last text is negative where wchar_t is signed, so a test for "less
    // than 0x80" alone would take it for ASCII.
    const std::wstring texts[] = {L"",
                                  L"A1",
                                  L"a\"b",
                                  L"back\\slash",
                                  L"\x7f",
                                  L"\x1f",
                                  L"\u00e9t\u00e9",
                                  L"\U0001F600",
                                  L" ~",
                                  std::wstring(1, static_cast<wchar_t>(-5))};
    for (const std::wstring& text : texts) {
        // The expected side comes from gServeJsonString itself, so a change to its escaping must
        // be matched by the array writer or this fails.
        EXPECT_EQ(gServeScheduleStringArrayJson({text}), "[" + gServeJsonString(text) + "]");
    }
}

}  // namespace
}  // namespace schedule_diagnostics_json_test
