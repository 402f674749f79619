/*
 * Judges one manual edit against the problem it targets, and separately fills sentence templates
 * with named texts. The edit check looks at the operation, then the target day with its cycle and
 * arm, then the molds, and a finding in one part does not stop the next. The template filler
 * shares no state with it.
 */
#include "scheduler/problem/validate_manual_edit.h"

#include <algorithm>

bool qValidateManualEdit(const TzProblem& problem, const TzManualEdit& edit, std::vector<TzDiagnostic>& diagnostics,
                         const TzMachineDayConfigIndex* configs) {
    // The list may already hold entries from earlier checks, so success means that it has not
    // grown, not that it is empty.
    const std::size_t before = diagnostics.size();
    if (edit.operation.empty())
        oAddDiagnostic(diagnostics, L"EDIT_OPERATION_EMPTY", L"Manual edit operation is required.", L"");

    const std::wstring dayRef = edit.date + L'|' + edit.machineId;
    // Cycle and arm can be judged only against a known day; without one both are skipped, while
    // the molds are still checked.
    const TzMachineDayConfig* config = gMachineDayConfig(problem, configs, edit.date, edit.machineId);
    if (config == nullptr) {
        oAddDiagnostic(diagnostics, L"EDIT_TARGET_MACHINE_DAY_UNKNOWN",
                       L"Manual edit target machine-day is not defined.", dayRef);
    } else {
        if (!config->qAvailable)
            oAddDiagnostic(diagnostics, L"EDIT_TARGET_MACHINE_DAY_UNAVAILABLE",
                           L"Manual edit target machine-day is not available.", dayRef);
        // Cycle indexes count from 1: with 12 slots, 1 and 12 pass while 0 and 13 are refused. A
        // day with 0 slots refuses any index.
        if (edit.cycleIndex < 1 || edit.cycleIndex > config->cycleSlotCount)
            oAddDiagnostic(diagnostics, L"EDIT_TARGET_CYCLE_OUT_OF_RANGE",
                           L"Manual edit cycleIndex must be inside the target machine-day cycle slots.", dayRef);
        const std::wstring armRef = dayRef + L'|' + edit.armId;
        const TzMachineArm* arm = nullptr;
        for (const TzMachineArm& candidate : config->arms) {
            if (candidate.armId == edit.armId) {
                arm = &candidate;
                break;
            }
        }
        if (arm == nullptr) {
            oAddDiagnostic(diagnostics, L"EDIT_TARGET_ARM_UNKNOWN",
                           L"Manual edit target armId is not defined on the target machine-day.", armRef);
        } else if (!arm->qAvailable) {
            oAddDiagnostic(diagnostics, L"EDIT_TARGET_ARM_UNAVAILABLE", L"Manual edit target arm is not available.",
                           armRef);
        }
    }

    if (edit.moldQtys.empty())
        oAddDiagnostic(diagnostics, L"EDIT_NO_MOLD_QTY", L"Manual edit must define at least one moldQty.", L"");
    for (const TzMoldQty& entry : edit.moldQtys) {
        // An empty moldId is reported as empty and not looked up, so it does not also count as
        // unknown.
        if (entry.moldId.empty()) {
            oAddDiagnostic(diagnostics, L"EDIT_MOLD_EMPTY", L"Manual edit moldQty must define moldId.", L"");
        } else if (problem.factory.moldManager.gMoldByMoldId(entry.moldId) == nullptr) {
            oAddDiagnostic(diagnostics, L"EDIT_MOLD_UNKNOWN", L"Manual edit moldId is not defined in moldManager.",
                           entry.moldId);
        }
        // Stands outside the chain above, so an entry with an unknown mold and a quantity of 0
        // gives two findings.
        if (entry.qty <= 0)
            oAddDiagnostic(diagnostics, L"EDIT_MOLD_QTY_INVALID", L"Manual edit qty must be positive.", entry.moldId);
    }
    return diagnostics.size() == before;
}

std::wstring gEditSentence(const std::wstring& sentenceTemplate,
                           const std::vector<std::pair<std::wstring, std::wstring>>& replacements) {
    std::wstring sentence;
    std::size_t position = 0;
    // With "Move {mold} now" and the pair "{mold}", "M1", the braces are found at 5 and 10: "Move
    // " and "M1" are appended, position becomes 11, and the append after the loop adds " now".
    while (position < sentenceTemplate.size()) {
        const std::size_t open = sentenceTemplate.find(L'{', position);
        if (open == std::wstring::npos) break;
        sentence.append(sentenceTemplate, position, open - position);
        const std::size_t close = sentenceTemplate.find(L'}', open);
        // No caller leaves a brace unclosed; the rest is then kept as written.
        if (close == std::wstring::npos) {
            // The text before the brace is already in the sentence; without this step the final
            // append would repeat it.
            position = open;
            break;
        }
        // The view spans both braces, so a pair must be keyed "{mold}", not "mold".
        const std::wstring_view placeholder(sentenceTemplate.data() + open, close - open + 1);
        // A placeholder without a pair stays as written, so the gap shows in the sentence.
        const auto pair = std::find_if(replacements.begin(), replacements.end(),
                                       [&](const auto& candidate) { return candidate.first == placeholder; });
        sentence += pair == replacements.end() ? std::wstring(placeholder) : pair->second;
        position = close + 1;
    }
    if (position < sentenceTemplate.size()) sentence.append(sentenceTemplate, position);
    return sentence;
}
