/*
 * Compares a schedule answer with what a case's expect JSON states about diagnostics, manual edits
 * and examined arm-load candidates. Control enters at oExpectScheduleProcess, which handles the
 * answer's own diagnostics first, then the "checks" entries, then the "candidates" entries. Each
 * check runs the schedule check on the case's problem and sends its diagnostics through the same
 * routine as the answer's. Candidate entries select by their "match" object, compare the number
 * found, then compare the stated facts on each one selected. Differences are appended to one
 * shared failure list, so a mismatch does not stop the later comparisons.
 */
#include "selfcheck/schedule/expect/schedule_process_expect.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

#include "devtools/schedule_requests.h"
#include "foundation/json_scanners.h"
#include "scheduler/solve/fit_judgement.h"
#include "scheduler/solve/schedule_check.h"
#include "scheduler/timing/load_thermal.h"
#include "selfcheck/schedule/expect/expect_json.h"
#include "selfcheck/schedule/expect/expect_text_pieces.h"
#include "selfcheck/schedule/expect/process_number_expect.h"
#include "selfcheck/schedule/expect/sharing_explanation_expect.h"

namespace zarncli {
namespace {

// The scheduler's own names differ outside the table: its fit signal 0 is "grey" and its unknown
// thermal states read "notApplicable"; a case compares "unknown" for both.
std::wstring_view gProcessFitSignalName(TzFitSignal signal) {
    switch (signal) {
        case TzFitSignal::Green: return L"green";
        case TzFitSignal::Yellow: return L"yellow";
        case TzFitSignal::Red: return L"red";
        default: return L"unknown";
    }
}

std::wstring_view gProcessThermalStateName(TzThermalState state) {
    switch (state) {
        case TzThermalState::Pass: return L"pass";
        case TzThermalState::Fail: return L"fail";
        case TzThermalState::Unverified: return L"unverified";
        case TzThermalState::NotApplicable: return L"notApplicable";
        default: return L"unknown";
    }
}

// Adds up quantities per mold so that two lists compare equal however they are split: A:2, B:1,
// A:3 becomes A:5, B:1. An entry with quantity 0 still creates its key, so A:0 alone differs from
// an empty list.
std::map<std::wstring, std::int64_t> gMoldQtySums(const std::vector<TzMoldQty>& moldQtys) {
    std::map<std::wstring, std::int64_t> sums;
    for (const TzMoldQty& moldQty : moldQtys) sums[moldQty.moldId] += moldQty.qty;
    return sums;
}

// Runs one manual edit through the schedule check against the case's unsolved problem; the answer
// under test plays no part here. "ok" and "fitSignal" are compared only when the entry states
// them.
void oExpectProcessCheck(const std::string& entry, const TzProblem& problem, TqCliErrorList& failures) {
    TzCheckRequest request{problem, gSchedulerManualEditFromJson(gJsonScopeText(entry, "edit", '{', '}', true))};
    const TzCheckResult check = gCheckSchedule(request);
    bool ok = false;
    if (qJsonBool(entry, "ok", ok)) oExpectBool(L"check.ok", check.ok, ok, failures);
    std::wstring fitSignal;
    if (qJsonString(entry, "fitSignal", fitSignal)) {
        oExpectText(L"check.fitSignal", gProcessFitSignalName(check.fitSignal), fitSignal, failures);
    }
    // The whole entry serves as the expect text, so a check states its diagnostic keys beside
    // "edit" and "ok".
    oExpectProcessDiagnostics(check.diagnostics, entry, failures);
}

struct TqProcessThermalPhase {
    TzCyclePhase phase;
    const char* name;
    const char* minutesKey;
};

// Ties each phase to its name inside "phases" and to the entry key for its selected minutes. The
// order here is also the order in which phase failures appear.
constexpr TqProcessThermalPhase kProcessThermalPhases[] = {
    {TzCyclePhase::Heating, "heating", "selectedHeatMinutes"},
    {TzCyclePhase::Cooling, "cooling", "selectedCoolMinutes"},
    {TzCyclePhase::PreCooling, "preCooling", "selectedPreCoolMinutes"},
};

// Looks up each tabled phase in the assessment, compares its state and selected minutes, then the
// over-heating minutes, and finally the diagnostics worked out from the assessment.
void oExpectCandidateThermal(const std::string& entry, const TzLoadThermalAssessment& assessment,
                             TqCliErrorList& failures) {
    const std::string phases = gJsonScopeText(entry, "phases", '{', '}', false);
    for (const TqProcessThermalPhase& phase : kProcessThermalPhases) {
        const auto record = std::find_if(assessment.phases.begin(), assessment.phases.end(),
                                         [&](const TzThermalPhaseAssessment& p) { return p.phase == phase.phase; });
        const bool qRecord = record != assessment.phases.end();
        std::wstring state;
        if (qJsonString(phases, phase.name, state)) {
            if (!qRecord) {
                // Passing false against an expected true is how this file records something
                // missing as a failure text. It keeps an absent phase apart from a present one in
                // the wrong state, and avoids reading through the end iterator.
                oExpectBool(L"thermal phase present", false, true, failures);
            } else {
                oExpectText(L"thermal phase state", gProcessThermalStateName(record->state), state, failures);
            }
        }
        // This runs even when the phase has no record: the value then counts as not known, and -1
        // merely fills the argument.
        oExpectProcessNumber(entry, phase.minutesKey, qRecord && record->selectedKnown,
                             qRecord ? record->selectedMinutes : -1, failures);
    }
    oExpectProcessNumber(entry, "overHeatingMinutes", assessment.qOverHeatingKnown, assessment.overHeatingMinutes,
                         failures);
    const std::vector<TzTimingDiagnostic> diagnostics = gLoadThermalDiagnostics(assessment);
    for (const std::string& expected : gExpectArrayObjects(entry, "thermalDiagnostics")) {
        const std::wstring code = gOptionalJsonString(expected, "code", std::wstring());
        const std::wstring fragment = gOptionalJsonString(expected, "messageContains", std::wstring());
        // Code and fragment must hold for the same diagnostic. Without "messageContains" the
        // fragment stays empty, which any message contains, so the code alone decides.
        const bool qFound = std::any_of(diagnostics.begin(), diagnostics.end(), [&](const TzTimingDiagnostic& d) {
            return d.code == code && d.message.find(fragment) != std::wstring::npos;
        });
        if (!qFound) oExpectBool(L"thermal diagnostic: " + code, false, true, failures);
    }
}

// Compares the facts an entry states with one candidate. Since the caller runs it for each
// selected candidate, an entry matching three of them requires its stated facts of all three.
void oExpectMatchingCandidate(const std::string& entry, const TzArmLoadCandidate& candidate, TqCliErrorList& failures) {
    bool accepted = false;
    if (qJsonBool(entry, "accepted", accepted))
        oExpectBool(L"candidate.accepted", candidate.accepted, accepted, failures);
    const std::string sharing = gJsonScopeText(entry, "sharing", '{', '}', false);
    if (!sharing.empty()) oExpectSharingExplanation(L"candidate.sharing", *candidate.sharing, sharing, failures);
    std::wstring text;
    if (qJsonString(entry, "reasonCode", text)) oExpectText(L"reasonCode", candidate.reasonCode, text, failures);
    if (qJsonString(entry, "thermalState", text)) {
        oExpectText(L"thermalState", gProcessThermalStateName(candidate.thermalAssessment->thermalState), text,
                    failures);
    }
    if (qJsonString(entry, "fitClaim", text)) {
        oExpectText(L"fitClaim", gFitClaimName(candidate.fitClaim), text, failures);
    }
    oExpectCandidateThermal(entry, *candidate.thermalAssessment, failures);
}

void oExpectProcessCandidates(const std::string& entry, const TzResult& answer, TqCliErrorList& failures) {
    const std::string match = gJsonScopeText(entry, "match", '{', '}', true);
    // The pointers refer into answer.candidates, which must stay unchanged while they are in use.
    std::vector<const TzArmLoadCandidate*> matching;
    for (const TzArmLoadCandidate& candidate : answer.candidates) {
        if (qArmLoadCandidateMatches(match, candidate)) matching.push_back(&candidate);
    }
    const std::int64_t found = static_cast<std::int64_t>(matching.size());
    std::int32_t atLeast = 0;
    // "atLeast" takes precedence, and "count" is not read when it is present. With three matches,
    // an "atLeast" of 2 passes, while an entry stating neither key expects exactly one match and
    // fails with 3 against 1.
    if (qJsonInt(entry, "atLeast", atLeast)) {
        if (found < atLeast) oExpectBool(L"candidate match atLeast " + std::to_wstring(atLeast), false, true, failures);
    } else {
        // The default of 1 relies on the scanner leaving the variable alone when "count" is
        // absent.
        std::int32_t count = 1;
        qJsonInt(entry, "count", count);
        oExpectInt(L"candidate match count", found, count, failures);
    }
    // The facts are compared even after a wrong count. With no matches there is nothing to
    // compare, so an entry with "count" 0 states just that no such candidate was examined.
    for (const TzArmLoadCandidate* candidate : matching) oExpectMatchingCandidate(entry, *candidate, failures);
}

}  // namespace

// Members are tested one after another and the first difference decides. A member left out
// restricts nothing, so an empty match object selects every candidate. The shared text and number
// variables are read only after the scanner has filled them in the same condition.
bool qArmLoadCandidateMatches(std::string_view matchText, const TzArmLoadCandidate& candidate) {
    std::wstring text;
    if (qJsonString(matchText, "date", text) && text != candidate.date) return false;
    if (qJsonString(matchText, "machineId", text) && text != candidate.machineId) return false;
    if (qJsonString(matchText, "armId", text) && text != candidate.armId) return false;
    std::int32_t number = 0;
    if (qJsonInt(matchText, "cycleIndex", number) && number != candidate.cycleIndex) return false;
    if (qJsonInt(matchText, "layoutRequestedCount", number) && number != candidate.layoutRequestedCount) return false;
    // Presence is tested separately because a stated empty list is a real condition: it matches
    // only a candidate whose own sums are empty, whereas an omitted "moldQtys" matches any load.
    if (gJsonValueOffset(matchText, "moldQtys") != kJsonNpos &&
        gMoldQtySums(gSchedulerMoldQtysFromJson(matchText, "moldQtys")) != gMoldQtySums(candidate.moldQtys)) {
        return false;
    }
    return true;
}

void oExpectProcessDiagnostics(const std::vector<TzDiagnostic>& diagnostics, std::string_view expectText,
                               TqCliErrorList& failures) {
    std::vector<std::wstring> codes;
    for (const TzDiagnostic& diagnostic : diagnostics) codes.push_back(diagnostic.code);
    // The listed codes must be among those reported; extra codes are no failure here and have to
    // be ruled out through "diagnosticCodesAbsent" or a count.
    oExpectTextListContains(L"diagnosticCodes", codes, gJsonArrayStrings(expectText, "diagnosticCodes"), failures);
    for (const std::wstring& code : gJsonArrayStrings(expectText, "diagnosticCodesAbsent")) {
        if (qTextInList(codes, code)) oExpectBool(L"diagnostic absent: " + code, false, true, failures);
    }
    for (const std::string& entry : gExpectArrayObjects(expectText, "diagnosticContains")) {
        const std::wstring code = gOptionalJsonString(entry, "code", std::wstring());
        const std::wstring fragment = gOptionalJsonString(entry, "messageContains", std::wstring());
        // Only the first diagnostic with this code and fragment is taken, so a stated "sharing" is
        // compared with that one and not with later ones that would fit too.
        const TzDiagnostic* diagnostic = gFirstDiagnosticContaining(diagnostics, code, fragment);
        if (diagnostic == nullptr) {
            oExpectBool(L"diagnostic text: " + code, false, true, failures);
            continue;
        }
        const std::string sharing = gJsonScopeText(entry, "sharing", '{', '}', false);
        if (!sharing.empty())
            oExpectSharingExplanation(L"diagnostic " + code + L".sharing", *diagnostic->sharing, sharing, failures);
    }
    const std::string counts = gJsonScopeText(expectText, "diagnosticCodeCounts", '{', '}', false);
    // Counts are exact, unlike the containment test above: a code stated with 0 must not occur,
    // and one stated with 2 fails on three occurrences.
    for (const auto& [code, count] : gExpectedCodeCounts(counts, "diagnosticCodeCounts requires integer counts")) {
        oExpectInt(L"diagnostic count: " + code, gDiagnosticCodeCount(diagnostics, code), count, failures);
    }
}

void oExpectScheduleProcess(const TqCliScheduleCase& scheduleCase, const TzResult& answer, TqCliErrorList& failures) {
    const std::string& expect = scheduleCase.expectJson;
    // The diagnostic keys are found at their first occurrence at any depth, so the block members
    // are cut out first. Otherwise a "diagnosticCodes" inside such a block could be taken for the
    // answer's own expectation.
    oExpectProcessDiagnostics(answer.diagnostics, gJsonWithoutRootMembers(expect, kScheduleExpectBlockMembers),
                              failures);
    for (const std::string& entry : gExpectArrayObjects(expect, "checks")) {
        oExpectProcessCheck(entry, scheduleCase.problem, failures);
    }
    for (const std::string& entry : gExpectArrayObjects(expect, "candidates")) {
        oExpectProcessCandidates(entry, answer, failures);
    }
}

}  // namespace zarncli
