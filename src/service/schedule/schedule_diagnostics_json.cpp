/*
 * Turns scheduler diagnostics, and the sharing explanation that some of them carry, into compact
 * JSON. The appending functions do the work and call each other from the list down to the single
 * attribute value, each adding one complete value to the caller's string. The functions that
 * return a string are thin wrappers that run one of those appenders through gJsonText. The list
 * writer first estimates the room its text needs and reserves it, so that a long list does not
 * make the string grow again and again. No state is kept between calls.
 */
#include "service/schedule/schedule_diagnostics_json.h"

#include <cstdint>

#include "service/schedule/schedule_json_text.h"
#include "service/serve_envelope.h"

namespace zarncli {

namespace {

// A kind outside the table is read as the plain pair rule it most resembles.
const char* gSharingRuleKindText(TzSharingRuleKind kind) {
    // Kind 1 has no case of its own: it and an unknown kind such as 7 both reach the default and
    // are written as "sameValue".
    switch (static_cast<std::int32_t>(kind)) {
        case 0: return "machineEligibility";
        case 2: return "maximumDelta";
        case 3: return "allowedPairs";
        case 4: return "maximumCountPerArm";
        default: return "sameValue";
    }
}

void oAppendAttributeValueJson(std::string& out, const TzAttributeValue& value) {
    switch (static_cast<std::int32_t>(value.kind)) {
        case 0: oAppendJsonString(out, value.text); break;
        case 1: out += gServeJsonDouble(value.number); break;
        case 2: oAppendJsonTruth(out, value.qFlag); break;
        default: out += "null";
    }
}

// A filled machine id decides that the operand belongs to a machine, and the mold id is then not
// written, even if it is filled too. An operand without a value ends after its flag, as in
// {"moldId":"M1","present":false}, so a reader must test "present" before it looks for "value".
void oAppendOperandJson(std::string& out, const TzSharingOperand& operand) {
    if (!operand.machineId.empty()) {
        out += "{\"machineId\":";
        oAppendJsonString(out, operand.machineId);
    } else {
        out += "{\"moldId\":";
        oAppendJsonString(out, operand.moldId);
    }
    out += ",\"present\":";
    oAppendJsonTruth(out, operand.qPresent);
    if (operand.qPresent) {
        out += ",\"value\":";
        oAppendAttributeValueJson(out, operand.value);
        oAppendJsonTextMember(out, "raw", operand.value.raw);
    }
    out += '}';
}

// The fixed keys and numbers take less than these allowances; the texts are counted.
std::size_t gExplanationRoom(const TzSharingExplanation& explanation) {
    std::size_t room = 256 + gJsonTextRoom(explanation.ruleId) + gJsonTextRoom(explanation.attribute) +
                       gJsonTextRoom(explanation.unit) + gJsonTextRoom(explanation.machineId) +
                       gJsonTextsRoom(explanation.molds) + gJsonTextsRoom(explanation.loads) +
                       gJsonTextRoom(explanation.missing) + gJsonTextRoom(explanation.loadKey) +
                       gJsonTextsRoom(explanation.missingMolds) + gJsonTextRoom(explanation.machineAttribute) +
                       gJsonTextRoom(explanation.comparison);
    for (const TzSharingOperand& operand : explanation.operands) {
        room += 64 + gJsonTextRoom(operand.moldId) + gJsonTextRoom(operand.machineId) +
                gJsonTextRoom(operand.value.text) + gJsonTextRoom(operand.value.raw);
    }
    return room;
}

std::size_t gDiagnosticsRoom(const std::vector<TzDiagnostic>& diagnostics) {
    std::size_t room = 2;
    for (const TzDiagnostic& diagnostic : diagnostics) {
        // The 40 covers the fixed text of one diagnostic: 27 bytes of keys and braces, 1 for the
        // comma between elements and 11 for the "sharing" key, 39 in all.
        room += 40 + gJsonTextRoom(diagnostic.code) + gJsonTextRoom(diagnostic.message) + gJsonTextRoom(diagnostic.ref);
        if (diagnostic.sharing->qExplained) room += gExplanationRoom(*diagnostic.sharing);
    }
    return room;
}

}  // namespace

void oAppendScheduleStringArrayJson(std::string& out, const std::vector<std::wstring>& texts) {
    oAppendJsonArray(out, texts,
                     [](std::string& text, const std::wstring& element) { oAppendJsonString(text, element); });
}

// The members up to "loads" are common to all kinds; after them the kind decides the shape. Kind 4
// ends with its counts, kind 0 adds the machine attribute and comparison, kind 2 may add a
// tolerance, and every kind but 4 closes with the operands.
void oAppendSharingExplanationJson(std::string& out, const TzSharingExplanation& explanation) {
    out += "{\"ruleId\":";
    oAppendJsonString(out, explanation.ruleId);
    out += ",\"kind\":\"";
    out += gSharingRuleKindText(explanation.kind);
    // Each literal begins with the quote that closes the kind text opened above, so the two
    // statements must stay together. An effect other than Warn is written as "reject".
    out += explanation.effect == TzSharingEffect::Warn ? "\",\"effect\":\"warn\"" : "\",\"effect\":\"reject\"";
    oAppendJsonTextMember(out, "attribute", explanation.attribute);
    oAppendJsonTextMember(out, "unit", explanation.unit);
    out += ",\"machineId\":";
    oAppendJsonString(out, explanation.machineId);
    out += ",\"molds\":";
    oAppendScheduleStringArrayJson(out, explanation.molds);
    out += ",\"loads\":";
    oAppendScheduleStringArrayJson(out, explanation.loads);

    const std::int32_t kind = static_cast<std::int32_t>(explanation.kind);
    if (kind == 4) {
        // A count rule says "missing" as a flag beside the molds that lack the counted attribute.
        out += ",\"counted\":";
        oAppendJsonInteger(out, explanation.counted);
        out += ",\"count\":";
        oAppendJsonInteger(out, explanation.count);
        out += ",\"loadKey\":";
        oAppendJsonString(out, explanation.loadKey);
        if (!explanation.missingMolds.empty()) {
            out += ",\"missing\":true,\"missingMolds\":";
            oAppendScheduleStringArrayJson(out, explanation.missingMolds);
        }
        out += '}';
        // Leaving here keeps "operands" out of a count rule and keeps the text form of "missing"
        // from following the flag under the same key.
        return;
    }
    oAppendJsonTextMember(out, "missing", explanation.missing);
    if (kind == 0) {
        out += ",\"machineAttribute\":";
        oAppendJsonString(out, explanation.machineAttribute);
        out += ",\"comparison\":";
        oAppendJsonString(out, explanation.comparison);
    }
    // The tolerance is written only when the rule states one, so a stated 0 stays distinguishable
    // from no tolerance at all.
    if (kind == 2 && explanation.qToleranceStated) {
        out += ",\"tolerance\":";
        out += gServeJsonDouble(explanation.tolerance);
    }
    out += ",\"operands\":";
    oAppendJsonArray(out, explanation.operands, oAppendOperandJson);
    out += '}';
}

void oAppendScheduleDiagnosticJson(std::string& out, const TzDiagnostic& diagnostic) {
    out += "{\"code\":";
    oAppendJsonString(out, diagnostic.code);
    out += ",\"message\":";
    oAppendJsonString(out, diagnostic.message);
    out += ",\"ref\":";
    oAppendJsonString(out, diagnostic.ref);
    // The flag decides whether the key appears at all; an unexplained diagnostic gets no "sharing"
    // member rather than a null one. gDiagnosticsRoom tests the same flag, so the two should
    // change together.
    if (diagnostic.sharing->qExplained) {
        out += ",\"sharing\":";
        oAppendSharingExplanationJson(out, *diagnostic.sharing);
    }
    out += '}';
}

void oAppendScheduleDiagnosticsJson(std::string& out, const std::vector<TzDiagnostic>& diagnostics) {
    // reserve takes a total capacity, not an increment, so the length already in the string has to
    // be added when the list is appended to a larger answer.
    out.reserve(out.size() + gDiagnosticsRoom(diagnostics));
    oAppendJsonArray(out, diagnostics, oAppendScheduleDiagnosticJson);
}

std::string gServeScheduleDiagnosticsJson(const std::vector<TzDiagnostic>& diagnostics) {
    return gJsonText(diagnostics, oAppendScheduleDiagnosticsJson);
}

std::string gServeScheduleDiagnosticJson(const TzDiagnostic& diagnostic) {
    return gJsonText(diagnostic, oAppendScheduleDiagnosticJson);
}

std::string gServeSharingExplanationJson(const TzSharingExplanation& explanation) {
    return gJsonText(explanation, oAppendSharingExplanationJson);
}

std::string gServeSharingOperandJson(const TzSharingOperand& operand) { return gJsonText(operand, oAppendOperandJson); }

std::string gServeSharingAttributeValueJson(const TzAttributeValue& value) {
    return gJsonText(value, oAppendAttributeValueJson);
}

std::string gServeSharingTextArrayJson(const std::vector<std::wstring>& texts) {
    return gJsonText(texts, oAppendScheduleStringArrayJson);
}

std::string gServeScheduleStringArrayJson(const std::vector<std::wstring>& texts) {
    return gJsonText(texts, oAppendScheduleStringArrayJson);
}

}  // namespace zarncli
