/*
 * Asks for the sharing decisions on an edit's load, from single molds through pairs to the whole
 * group, and returns false at the first refusal. Diagnostics are only appended, so with qWarnings
 * set, warnings of entries and pairs that passed earlier can stand before the refusal.
 */
#include "scheduler/solve/process_compatibility.h"

#include "scheduler/demand/sharing_decisions.h"
#include "scheduler/demand/sharing_texts.h"

namespace {

void oAddWarnings(std::vector<TzDiagnostic>& diagnostics, const TzSharingDecision& decision) {
    for (const TzSharingExplanation& warning : decision.warnings)
        oAddSharingDiagnostic(diagnostics, L"SHARING_RULE_WARNING", warning);
}

}  // namespace

bool qValidateManualEditProcessCompatibility(const TzProblem& problem, const TzManualEdit& edit,
                                             std::vector<TzDiagnostic>& diagnostics, bool qWarnings) {
    const std::vector<TzMoldQty>& load = edit.moldQtys;
    const std::wstring& machineId = edit.machineId;
    for (const TzMoldQty& entry : load) {
        const TzSharingDecision decision = gSharingEligibilityDecision(problem, entry.moldId, machineId);
        if (!decision.qAllowed) {
            oAddSharingDiagnostic(diagnostics, decision.reasonCode, decision.explanation);
            return false;
        }
        if (qWarnings) oAddWarnings(diagnostics, decision);
    }

    for (std::size_t i = 0; i < load.size(); ++i) {
        // Starting at i + 1 visits each pair once: three entries give (0,1), (0,2) and (1,2). Two
        // entries of the same mold are compared as well.
        for (std::size_t j = i + 1; j < load.size(); ++j) {
            const std::wstring& first = load[i].moldId;
            const std::wstring& second = load[j].moldId;
            const TzSharingDecision decision = gSharingPairDecision(problem, first, second, machineId);
            if (!decision.qAllowed) {
                if (decision.explanation.qExplained) {
                    oAddSharingDiagnostic(diagnostics, decision.reasonCode, decision.explanation);
                } else {
                    // The reference puts the lesser id first so that it does not depend on the
                    // order of the entries: B then A on machine M1 gives "M1|A|B". The message
                    // keeps the order of the edit.
                    const bool qFirstLesser = !(second < first);
                    oAddDiagnostic(
                        diagnostics, decision.reasonCode, gHistoricalEvidenceMissingMessage(first, second),
                        machineId + L'|' + (qFirstLesser ? first : second) + L'|' + (qFirstLesser ? second : first));
                }
                return false;
            }
            if (!qWarnings) continue;
            oAddWarnings(diagnostics, decision);
            for (const TzSharingExplanation& conflict : decision.practicedOverrides) {
                oAddDiagnostic(diagnostics, L"HISTORICAL_COMPATIBILITY_RULE_CONFLICT",
                               gSharingConflictMessage(conflict), gSharingNoteRef(conflict));
                // This fills in the conflict just appended, so no other diagnostic may be added in
                // between.
                diagnostics.back().sharing = conflict;
            }
        }
    }

    // An empty load passes both loops untouched and is decided here alone.
    const TzSharingDecision group = gSharingGroupDecision(problem, load, machineId);
    if (!group.qAllowed) {
        oAddSharingDiagnostic(diagnostics, group.reasonCode, group.explanation);
        return false;
    }
    if (qWarnings) oAddWarnings(diagnostics, group);
    return true;
}
