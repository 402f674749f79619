/*
 * Merges the findings of the sharing decisions into diagnostics, one per distinct finding, each
 * listing the loads it applies to. The refresh walks the days, cycles and arm loads, has each
 * distinct load of a day decided once, and sends the findings through one merge routine into a
 * local list that it appends to the candidate at the end. An index kept beside that list replaces
 * scanning it; the public single-note function runs the same merge without one. The refresh
 * restarts the count but only appends notes, so the candidate should hold none of them beforehand.
 */
#include "scheduler/edits/sharing_notes.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "scheduler/demand/sharing_decisions.h"
#include "scheduler/demand/sharing_texts.h"

namespace {

constexpr std::wstring_view kWarningCode = L"SHARING_RULE_WARNING";
constexpr std::wstring_view kConflictCode = L"HISTORICAL_COMPATIBILITY_RULE_CONFLICT";

// Where each (code, note reference) stands in the working list, and the loads it lists: a
// busy candidate raises thousands of findings, which a scan of the list would compare one by one.
struct TzSharingNoteIndex {
    // Each value is a place in the notes list and in `loads` alike, so both must grow together,
    // and no note may be removed or reordered while the index is in use.
    std::map<std::pair<std::wstring, std::wstring>, std::size_t> positions;
    std::vector<std::set<std::wstring>> loads;
};

// A given index must have been filled by this function from an empty list: a note it does not know
// would be added a second time.
void oAddNote(std::vector<TzDiagnostic>& notes, TzSharingNoteIndex* index, std::wstring_view code,
              const TzSharingExplanation& explanation, const std::wstring& loadRef) {
    std::wstring noteRef = gSharingNoteRef(explanation);
    // The list's size stands for "not found", which is also the place a new note will take.
    std::size_t position = notes.size();
    if (index != nullptr) {
        const auto found = index->positions.find({std::wstring(code), noteRef});
        if (found != index->positions.end()) position = found->second;
    } else {
        position = static_cast<std::size_t>(std::find_if(notes.begin(), notes.end(), [&](const TzDiagnostic& note) {
                                                 return note.code == code && note.ref == noteRef;
                                             }) -
                                             notes.begin());
    }
    if (position < notes.size()) {
        std::vector<std::wstring>& loads = notes[position].sharing.gEditable().loads;
        // The insert tests and records the load in one step, keeping the set equal to the note's
        // own vector, which holds the loads in order of arrival.
        const bool qListed = index != nullptr ? !index->loads[position].insert(loadRef).second
                                              : std::find(loads.begin(), loads.end(), loadRef) != loads.end();
        if (!qListed) loads.push_back(loadRef);
        return;
    }
    if (index != nullptr) {
        // This must come before the note is appended, while the size is still the new note's
        // place, and before the reference is moved into the note.
        index->positions.emplace(std::pair{std::wstring(code), noteRef}, notes.size());
        index->loads.push_back({loadRef});
    }
    TzDiagnostic note;
    note.code = std::wstring(code);
    note.message =
        code == kConflictCode ? gSharingConflictMessage(explanation) : gSharingExplanationSentence(explanation);
    note.ref = std::move(noteRef);
    // The load goes onto a copy, since the refresh passes the same explanation again for every
    // later load with equal contents.
    TzSharingExplanation listed = explanation;
    listed.loads.push_back(loadRef);
    note.sharing = std::move(listed);
    notes.push_back(std::move(note));
}

}  // namespace

std::wstring gLoadRef(const std::wstring& date, const std::wstring& machineId, std::int32_t cycleIndex,
                      const std::wstring& armId) {
    return date + L"|" + machineId + L"|" + std::to_wstring(cycleIndex) + L"|" + armId;
}

void oAddSharingNote(std::vector<TzDiagnostic>& notes, std::wstring_view code, const TzSharingExplanation& explanation,
                     const std::wstring& loadRef) {
    oAddNote(notes, nullptr, code, explanation, loadRef);
}

namespace {

// What the decisions say about one load of a machine day: the findings in the order they are
// noted, and whether the load counts.
struct TzLoadFindings {
    std::vector<std::pair<std::wstring_view, TzSharingExplanation>> findings;
    bool qCounted = false;
};

// Findings come in a fixed order: each mold alone, then each pair, then the whole group. Three
// molds give three single decisions, the pairs 0-1, 0-2 and 1-2, and one group decision.
TzLoadFindings gLoadFindings(const TzProblem& problem, const std::vector<TzMoldQty>& molds,
                             const std::wstring& machineId) {
    TzLoadFindings load;
    const auto oAddWarnings = [&](const TzSharingDecision& decision) {
        for (const TzSharingExplanation& warning : decision.warnings) load.findings.emplace_back(kWarningCode, warning);
        load.qCounted = load.qCounted || !decision.warnings.empty();
    };
    for (const TzMoldQty& mold : molds) oAddWarnings(gSharingEligibilityDecision(problem, mold.moldId, machineId));
    for (std::size_t i = 0; i < molds.size(); ++i) {
        for (std::size_t j = i + 1; j < molds.size(); ++j) {
            const TzSharingDecision pair = gSharingPairDecision(problem, molds[i].moldId, molds[j].moldId, machineId);
            oAddWarnings(pair);
            for (const TzSharingExplanation& conflict : pair.practicedOverrides)
                load.findings.emplace_back(kConflictCode, conflict);
            load.qCounted = load.qCounted || !pair.practicedOverrides.empty();
        }
    }
    // Asked for an empty load too: a group rule decides what an empty arm means.
    oAddWarnings(gSharingGroupDecision(problem, molds, machineId));
    return load;
}

// Same mold ids with the same counts in the same order: the decisions read nothing else.
bool qSameSharingLoad(const std::vector<TzMoldQty>& a, const std::vector<TzMoldQty>& b) {
    // The form with both end iterators also compares lengths, so a load that is only the beginning
    // of another one does not match it.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TzMoldQty& x, const TzMoldQty& y) {
        return x.qty == y.qty && x.moldId == y.moldId;
    });
}

}  // namespace

void oRefreshSharingNotes(TzFactoryScheduleCand& cand, const TzProblem& problem) {
    cand.sharingRuleWarningCount = 0;
    std::vector<TzDiagnostic> notes;
    TzSharingNoteIndex index;
    // A day repeats a handful of loads over its cycles: each is decided once.
    std::vector<std::pair<const std::vector<TzMoldQty>*, TzLoadFindings>> decided;
    for (const TzMachineDay& day : cand.machineDays) {
        // Decisions depend on the machine, which the comparison of loads leaves out, so they must
        // not carry over to another day. The stored pointers hold because the walk changes no
        // machine day.
        decided.clear();
        for (const TzCycleSlot& slot : day.cycleSlots) {
            for (const TzArmLoad& load : slot.armLoads) {
                auto seen = std::find_if(decided.begin(), decided.end(),
                                         [&](const auto& d) { return qSameSharingLoad(*d.first, load.moldQtys); });
                // Inserting may move the vector's elements, so the iterator is taken anew from the
                // insert.
                if (seen == decided.end())
                    seen = decided.insert(decided.end(),
                                          {&load.moldQtys, gLoadFindings(problem, load.moldQtys, day.machineId)});
                if (!seen->second.qCounted) continue;
                const std::wstring loadRef = gLoadRef(day.date, day.machineId, slot.cycleIndex, load.armId);
                for (const auto& [code, explanation] : seen->second.findings)
                    oAddNote(notes, &index, code, explanation, loadRef);
                // Counts loads, not findings: a load with two different findings that recurs in
                // ten cycles adds ten here, but only two notes of ten loads each.
                ++cand.sharingRuleWarningCount;
            }
        }
    }
    cand.diagnostics.insert(cand.diagnostics.end(), std::make_move_iterator(notes.begin()),
                            std::make_move_iterator(notes.end()));
}
