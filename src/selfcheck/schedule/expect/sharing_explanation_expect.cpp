/*
 * Compares one sharing explanation with the members that a raw JSON expectation states. The kind
 * and effect are first turned into their JSON spellings, then tables of key and actual value drive
 * the text, list and count comparisons. Operands go to a second checker that looks each one up by
 * mold and machine. A mismatch is recorded and the comparison goes on, so one run can report
 * several differences.
 */
#include "selfcheck/schedule/expect/sharing_explanation_expect.h"

#include <cstdint>
#include <utility>

#include "foundation/json_scanners.h"
#include "scheduler/demand/sharing_attributes.h"
#include "scheduler/demand/sharing_texts.h"
#include "selfcheck/schedule/expect/expect_json.h"

namespace zarncli {
namespace {

// The comparison is between texts, so the kind is spelled as a case states it. A value that falls
// to the default fails only an expectation that names another kind.
std::wstring gExpectedSharingKindName(TzSharingRuleKind kind) {
    switch (kind) {
        case TzSharingRuleKind::MachineEligibility: return L"machineEligibility";
        case TzSharingRuleKind::MaximumDelta: return L"maximumDelta";
        case TzSharingRuleKind::AllowedPairs: return L"allowedPairs";
        case TzSharingRuleKind::MaximumCountPerArm: return L"maximumCountPerArm";
        default: return L"sameValue";  // SameValue, and any value outside the five
    }
}

std::wstring gExpectedSharingEffectName(TzSharingEffect effect) {
    return effect == TzSharingEffect::Warn ? L"warn" : L"reject";
}

// Widens the key character by character, which suffices for the plain ASCII names used here: label
// "x" and key "kind" give "x.kind".
std::wstring gSharingMemberLabel(std::wstring_view label, std::string_view key) {
    std::wstring text(label);
    text += L'.';
    text.append(key.begin(), key.end());
    return text;
}

}  // namespace

void oExpectSharingExplanation(std::wstring_view label, const TzSharingExplanation& explanation,
                               std::string_view expectText, TqCliErrorList& failures) {
    if (expectText.empty()) return;
    if (!explanation.qExplained) oExpectBool(gSharingMemberLabel(label, "present"), false, true, failures);

    // The pairs own their texts because the kind and effect names are computed here and have no
    // field to point to.
    const std::pair<std::string_view, std::wstring> texts[] = {
        {"ruleId", explanation.ruleId},
        {"kind", gExpectedSharingKindName(explanation.kind)},
        {"effect", gExpectedSharingEffectName(explanation.effect)},
        {"attribute", explanation.attribute},
        {"unit", explanation.unit},
        {"machineId", explanation.machineId},
        {"machineAttribute", explanation.machineAttribute},
        {"comparison", explanation.comparison},
        {"missing", explanation.missing},
        {"loadKey", explanation.loadKey},
    };
    for (const auto& [key, actual] : texts) {
        std::wstring expected;
        // A stated empty text is still compared and demands an empty actual, while a key left out
        // checks nothing.
        if (qJsonString(expectText, key, expected)) oExpectText(gSharingMemberLabel(label, key), actual, expected, failures);
    }

    const std::pair<std::string_view, const std::vector<std::wstring>*> lists[] = {
        {"molds", &explanation.molds},
        {"loads", &explanation.loads},
        {"missingMolds", &explanation.missingMolds},
    };
    for (const auto& [key, actual] : lists) {
        // The key is looked up first so that a list left out is not taken for an empty one; a
        // stated [] demands an empty actual list.
        if (gJsonValueOffset(expectText, key) == kJsonNpos) continue;
        oExpectTextListEquals(gSharingMemberLabel(label, key), *actual, gJsonArrayStrings(expectText, key), failures);
    }

    // Whole numbers compared as their decimal texts; a fraction reads up to its point.
    const std::pair<std::string_view, std::int64_t> counts[] = {{"counted", explanation.counted},
                                                                {"count", explanation.count}};
    for (const auto& [key, actual] : counts) {
        std::int64_t expected = 0;
        if (qJsonInt64(expectText, key, expected)) {
            oExpectText(gSharingMemberLabel(label, key), std::to_wstring(actual), std::to_wstring(expected), failures);
        }
    }

    double tolerance = 0;
    if (qJsonDouble(expectText, "tolerance", tolerance)) {
        // An expected 0 fails against an unstated tolerance even if the field holds 0. The failure
        // shows only true or false, not the two numbers.
        const bool qSame = explanation.qToleranceStated && explanation.tolerance == tolerance;
        oExpectBool(gSharingMemberLabel(label, "tolerance"), qSame, true, failures);
    }

    std::wstring sentencePart;
    if (qJsonString(expectText, "sentenceContains", sentencePart) && !sentencePart.empty() &&
        gSharingExplanationSentence(explanation).find(sentencePart) == std::wstring::npos) {
        oExpectBool(std::wstring(label) + L".sentence: " + sentencePart, false, true, failures);
    }

    // The operands share this label, so a differing value is reported without its mold or machine.
    const std::wstring operandLabel = gSharingMemberLabel(label, "operand");
    for (const std::string& operand : gExpectArrayObjects(expectText, "operands")) {
        oExpectSharingOperand(operandLabel, explanation.operands, operand, failures);
    }
}

void oExpectSharingOperand(std::wstring_view label, const std::vector<TzSharingOperand>& operands,
                           std::string_view expectText, TqCliErrorList& failures) {
    const std::wstring mold = gOptionalJsonString(expectText, "mold", std::wstring());
    const std::wstring machineId = gOptionalJsonString(expectText, "machineId", std::wstring());
    const TzSharingOperand* operand = nullptr;
    for (const TzSharingOperand& candidate : operands) {
        // Both ids must match, so an expectation that gives only a mold finds only an operand
        // whose machine id is empty.
        if (candidate.moldId == mold && candidate.machineId == machineId) {
            operand = &candidate;
            break;
        }
    }
    if (operand == nullptr) {
        failures.push_back(std::wstring(label) + L": no operand for " + mold + machineId);
        return;
    }
    bool present = false;
    if (qJsonBool(expectText, "present", present)) {
        oExpectBool(gSharingMemberLabel(label, "present"), operand->qPresent, present, failures);
    }
    std::wstring value;
    if (qJsonString(expectText, "value", value)) {
        // The value is compared in its formatted form, whereas raw below is compared as stored.
        oExpectText(gSharingMemberLabel(label, "value"), gSharingAttributeValueText(operand->value), value, failures);
    }
    std::wstring raw;
    if (qJsonString(expectText, "raw", raw)) {
        oExpectText(gSharingMemberLabel(label, "raw"), operand->value.raw, raw, failures);
    }
}

}  // namespace zarncli
