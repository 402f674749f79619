#include "scheduler/edits/sharing_notes.h"

#include <algorithm>

#include "scheduler/demand/sharing_decisions.h"
#include "scheduler/demand/sharing_texts.h"

namespace {

constexpr std::wstring_view kWarningCode = L"SHARING_RULE_WARNING";
constexpr std::wstring_view kConflictCode = L"HISTORICAL_COMPATIBILITY_RULE_CONFLICT";

// True when the decision gave anything to note.
bool qAddWarnings(std::vector<TzDiagnostic>& notes, const TzSharingDecision& decision, const std::wstring& loadRef) {
    for (const TzSharingExplanation& warning : decision.warnings) oAddSharingNote(notes, kWarningCode, warning, loadRef);
    return !decision.warnings.empty();
}

}  // namespace

std::wstring gLoadRef(const std::wstring& date, const std::wstring& machineId, std::int32_t cycleIndex,
                      const std::wstring& armId) {
    return date + L"|" + machineId + L"|" + std::to_wstring(cycleIndex) + L"|" + armId;
}

void oAddSharingNote(std::vector<TzDiagnostic>& notes, std::wstring_view code, const TzSharingExplanation& explanation,
                     const std::wstring& loadRef) {
    std::wstring noteRef = gSharingNoteRef(explanation);
    for (TzDiagnostic& note : notes) {
        if (note.code != code || note.ref != noteRef) continue;
        std::vector<std::wstring>& loads = note.sharing.loads;
        if (std::find(loads.begin(), loads.end(), loadRef) == loads.end()) loads.push_back(loadRef);
        return;
    }
    TzDiagnostic note;
    note.code = code;
    note.message =
        code == kConflictCode ? gSharingConflictMessage(explanation) : gSharingExplanationSentence(explanation);
    note.ref = std::move(noteRef);
    note.sharing = explanation;
    note.sharing.loads.push_back(loadRef);
    notes.push_back(std::move(note));
}

void oRefreshSharingNotes(TzFactoryScheduleCand& cand, const TzProblem& problem) {
    cand.sharingRuleWarningCount = 0;
    std::vector<TzDiagnostic> notes;
    for (const TzMachineDay& day : cand.machineDays) {
        for (const TzCycleSlot& slot : day.cycleSlots) {
            for (const TzArmLoad& load : slot.armLoads) {
                const std::wstring loadRef = gLoadRef(day.date, day.machineId, slot.cycleIndex, load.armId);
                bool qNoted = false;
                const std::vector<TzMoldQty>& molds = load.moldQtys;
                for (const TzMoldQty& mold : molds)
                    qNoted |= qAddWarnings(notes, gSharingEligibilityDecision(problem, mold.moldId, day.machineId),
                                           loadRef);
                for (std::size_t i = 0; i < molds.size(); ++i) {
                    for (std::size_t j = i + 1; j < molds.size(); ++j) {
                        const TzSharingDecision pair =
                            gSharingPairDecision(problem, molds[i].moldId, molds[j].moldId, day.machineId);
                        qNoted |= qAddWarnings(notes, pair, loadRef);
                        for (const TzSharingExplanation& conflict : pair.practicedOverrides)
                            oAddSharingNote(notes, kConflictCode, conflict, loadRef);
                        qNoted |= !pair.practicedOverrides.empty();
                    }
                }
                // Asked for an empty load too: a group rule decides what an empty arm means.
                const bool qGroupWarned =
                    qAddWarnings(notes, gSharingGroupDecision(problem, molds, day.machineId), loadRef);
                if (qGroupWarned || qNoted) ++cand.sharingRuleWarningCount;
            }
        }
    }
    cand.diagnostics.insert(cand.diagnostics.end(), std::make_move_iterator(notes.begin()),
                            std::make_move_iterator(notes.end()));
}
