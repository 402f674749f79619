/*
 * Turns a sharing explanation into text by branching on its rule kind and its effect. The body
 * states the compared values, and the sentence wraps that body or the bare eligibility wording in
 * a frame naming the rule. The note reference is built separately from ids, so it does not change
 * with the measured values. The diagnostic joins sentence, reference and a copy of the
 * explanation. Nothing here keeps state between calls, and the order of operands and molds inside
 * the explanation decides which is named first.
 */
#include "scheduler/demand/sharing_texts.h"

#include "scheduler/demand/sharing_attributes.h"

namespace {

const std::wstring kUnknown = L"unknown";

std::wstring gFirstValue(const TzSharingExplanation& explanation) {
    return explanation.operands.empty() ? kUnknown : gSharingOperandValueText(explanation.operands.front());
}

// A lone operand counts as the first value only, so the last one reads "unknown" instead of
// repeating it: one operand of 5 gives "5 against unknown".
std::wstring gLastValue(const TzSharingExplanation& explanation) {
    return explanation.operands.size() < 2 ? kUnknown : gSharingOperandValueText(explanation.operands.back());
}

std::wstring gFirstMold(const TzSharingExplanation& explanation) {
    return explanation.molds.empty() ? std::wstring() : explanation.molds.front();
}

// A missing mold gives empty text, not "unknown", and a single mold is never reported as its own
// partner.
std::wstring gLastMold(const TzSharingExplanation& explanation) {
    return explanation.molds.size() < 2 ? std::wstring() : explanation.molds.back();
}

// These kinds share the two-value body, the two-mold refusal and the sorted reference, so adding a
// kind here changes all three.
bool qPairKind(TzSharingRuleKind kind) {
    return kind == TzSharingRuleKind::SameValue || kind == TzSharingRuleKind::MaximumDelta ||
           kind == TzSharingRuleKind::AllowedPairs;
}

// The value words of an eligibility finding: "{attribute} {firstValue} needs {machineAttribute}
// {comparison} {lastValue}".
std::wstring gEligibilityNeeds(const TzSharingExplanation& explanation) {
    return explanation.attribute + L' ' + gFirstValue(explanation) + L" needs " + explanation.machineAttribute + L' ' +
           explanation.comparison + L' ' + gLastValue(explanation);
}

}  // namespace

std::wstring gSharingOperandValueText(const TzSharingOperand& operand) {
    return operand.qPresent ? gSharingAttributeValueText(operand.value) : kUnknown;
}

std::wstring gSharingMoldListText(const std::vector<std::wstring>& molds) {
    std::wstring text;
    for (const std::wstring& mold : molds) {
        // The test looks at the text so far, not at the position, so empty leading entries bring
        // no separator.
        if (!text.empty()) text += L", ";
        text += mold;
    }
    return text;
}

std::wstring gSharingExplanationBody(const TzSharingExplanation& explanation) {
    if (qPairKind(explanation.kind))
        return explanation.attribute + L' ' + gFirstValue(explanation) + L" against " + gLastValue(explanation);
    if (explanation.kind == TzSharingRuleKind::MaximumCountPerArm) {
        // Missing molds take precedence over the count. With none missing, 5 counted against a
        // limit of 4 reads "5 counted copies, at most 4".
        if (explanation.missingMolds.empty())
            return std::to_wstring(explanation.counted) + L" counted copies, at most " +
                   std::to_wstring(explanation.count);
        return explanation.attribute + L" is unknown on " + gSharingMoldListText(explanation.missingMolds);
    }
    // Mold and machine are named here because the warning and conflict texts do not name them; the
    // refusal sentence does, and so uses the shorter wording.
    if (explanation.kind == TzSharingRuleKind::MachineEligibility)
        return gFirstMold(explanation) + L" on " + explanation.machineId + L", " + gEligibilityNeeds(explanation);
    return {};
}

std::wstring gSharingExplanationSentence(const TzSharingExplanation& explanation) {
    if (!explanation.qExplained) return {};
    if (explanation.effect == TzSharingEffect::Warn)
        return L"The group is allowed with a warning by sharing rule " + explanation.ruleId + L": " +
               gSharingExplanationBody(explanation) + L".";
    // Past this point only refusals remain; any other effect has no sentence.
    if (explanation.effect != TzSharingEffect::Reject) return {};
    if (qPairKind(explanation.kind))
        return L"Sharing rule " + explanation.ruleId + L" refuses " + gFirstMold(explanation) + L" with " +
               gLastMold(explanation) + L": " + gSharingExplanationBody(explanation) + L".";
    if (explanation.kind == TzSharingRuleKind::MaximumCountPerArm)
        return L"Sharing rule " + explanation.ruleId + L" refuses the group: " + gSharingExplanationBody(explanation) +
               L".";
    if (explanation.kind == TzSharingRuleKind::MachineEligibility)
        return L"Sharing rule " + explanation.ruleId + L" keeps " + gFirstMold(explanation) + L" off " +
               explanation.machineId + L": " + gEligibilityNeeds(explanation) + L".";
    return {};
}

std::wstring gSharingNoteRef(const TzSharingExplanation& explanation) {
    if (explanation.kind == TzSharingRuleKind::MaximumCountPerArm)
        return explanation.machineId + L'|' + explanation.loadKey + L'|' + explanation.ruleId;
    if (qPairKind(explanation.kind)) {
        std::wstring lesser = gFirstMold(explanation);
        std::wstring greater = gLastMold(explanation);
        // Only the local copies are swapped, so the sentence keeps the given order. Molds B and A
        // on machine X under rule R give "X|A|B|R", as do A and B.
        if (greater < lesser) lesser.swap(greater);
        return explanation.machineId + L'|' + lesser + L'|' + greater + L'|' + explanation.ruleId;
    }
    return explanation.machineId + L'|' + gFirstMold(explanation) + L'|' + explanation.ruleId;
}

void oAddSharingDiagnostic(std::vector<TzDiagnostic>& diagnostics, std::wstring_view code,
                           const TzSharingExplanation& explanation) {
    oAddDiagnostic(diagnostics, code, gSharingExplanationSentence(explanation), gSharingNoteRef(explanation));
    // Relies on the preceding call having appended its entry, so the two steps must stay in this
    // order.
    diagnostics.back().sharing = explanation;
}

std::wstring gHistoricalEvidenceMissingMessage(const std::wstring& firstMoldId, const std::wstring& secondMoldId) {
    // Equal ids count as already ordered.
    const bool qFirstLesser = !(secondMoldId < firstMoldId);
    return L"Practiced history has no record of " + (qFirstLesser ? firstMoldId : secondMoldId) + L" with " +
           (qFirstLesser ? secondMoldId : firstMoldId) + L" on this machine, so the pair is not admitted.";
}

std::wstring gSharingConflictMessage(const TzSharingExplanation& explanation) {
    // Uses the body, not the sentence, because the body does not depend on the effect or on the
    // explained flag.
    return L"Historical practice admits this same-arm mold pair, but sharing rule " + explanation.ruleId +
           L" rejects it: " + gSharingExplanationBody(explanation) + L".";
}
