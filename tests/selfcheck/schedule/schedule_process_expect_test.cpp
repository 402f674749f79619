// The process expectation on hand-made answers: diagnostic keys found after "checks" and the
// other block members are cut away (and found inside any member that is not), codes absent or
// counted, the candidate entries' match (mold totals whatever their splitting), their count
// rules and their per-candidate checks on every match, the thermal phases, and the manual
// edits of "checks" run through the schedule check of a small problem.
#include "selfcheck/schedule/expect/schedule_process_expect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/schedule_cases.h"
#include "support/error_text.h"

namespace zarncli {
namespace schedule_process_expect_test {
namespace {

using zarntest::gErrorText;

TzDiagnostic gDiagnostic(const wchar_t* code, const wchar_t* message) {
    TzDiagnostic diagnostic;
    diagnostic.code = code;
    diagnostic.message = message;
    return diagnostic;
}

TzMoldQty gMolds(const wchar_t* moldId, std::int32_t qty) {
    TzMoldQty molds;
    molds.moldId = moldId;
    molds.qty = qty;
    return molds;
}

// Three accepted candidates on A1: M1 twice in one entry each of 1 (cycle 1), M1 x2 (cycle 2),
// and M1 with M2 (cycle 3); the first has a heating record without selected minutes.
TzResult gAnswer() {
    TzResult answer;
    // ROOT occurs once and TWICE twice with different messages, so the rows can tell a count from
    // mere presence, and one message from another under the same code.
    answer.diagnostics = {gDiagnostic(L"ROOT", L"the root finding"), gDiagnostic(L"TWICE", L"one"),
                          gDiagnostic(L"TWICE", L"two")};
    // Each load holds two molds in total, like layoutRequestedCount, so that figure cannot tell
    // the candidates apart; the totals per mold and the cycle can.
    const std::vector<std::vector<TzMoldQty>> loads = {
        {gMolds(L"M1", 1), gMolds(L"M1", 1)}, {gMolds(L"M1", 2)}, {gMolds(L"M1", 1), gMolds(L"M2", 1)}};
    for (std::size_t i = 0; i < loads.size(); ++i) {
        TzArmLoadCandidate candidate;
        candidate.date = L"2026-06-25";
        candidate.machineId = L"TQ-1";
        candidate.armId = L"A1";
        candidate.cycleIndex = static_cast<std::int32_t>(i) + 1;
        candidate.layoutRequestedCount = 2;
        candidate.moldQtys = loads[i];
        candidate.accepted = true;
        candidate.reasonCode = L"due_demand";
        candidate.fitClaim = TzFitClaim::Feasible;
        candidate.thermalAssessment.gOwned().thermalState = TzThermalState::Unverified;
        answer.candidates.push_back(candidate);
    }
    // The one phase record is heating, without selected minutes, and it goes to the cycle 1
    // candidate. A null heat minute therefore matches there, while a stated cooling phase is
    // reported as not present.
    TzThermalPhaseAssessment heating;
    heating.phase = TzCyclePhase::Heating;
    heating.state = TzThermalState::Unverified;
    answer.candidates[0].thermalAssessment.gOwned().phases.push_back(heating);
    return answer;
}

// The expect text goes into a case without a problem. That is enough for diagnostics and
// candidates, which are looked up in the answer; "checks" entries that are to run need
// gCheckFailures. The default answer is built anew on each call.
TqCliErrorList gFailures(const std::string& expect, const TzResult& answer = gAnswer()) {
    TqCliScheduleCase scheduleCase;
    scheduleCase.expectJson = expect;
    TqCliErrorList failures;
    oExpectScheduleProcess(scheduleCase, answer, failures);
    return failures;
}

struct TqProcessRow {
    const char* name;
    std::string expect;
    std::vector<std::wstring> failures;
};

// An entry's checks run on every match: with atLeast 2, the empty match takes all three candidates
// and gives three accepted failures. An entry that matches nothing gives its count failure alone.
// Text without a code does not match by itself: "root" occurs in ROOT's message, and that entry
// still fails.
std::vector<TqProcessRow> gProcessRows() {
    // Mold totals are summed per id before comparing. M1 x2 matches cycle 1 (1+1) and cycle 2 (2),
    // but not cycle 3, where M1 is 1. The row split otherwise asks for M2 = 1 and M1 = 0+1 = 1,
    // which is cycle 3. A null moldQtys counts as an empty list, which no candidate here has,
    // hence count 0. Cool minutes stated as 20 without a record fail twice: as not known, and as
    // 20 against the -1 that stands for unknown.
    return {
        {"none of the members", R"({"resultCode": "ok"})", {}},
        {"codes present, missing and absent; one listed absent twice fails twice",
         R"({"diagnosticCodes": ["ROOT", "GONE"], "diagnosticCodesAbsent": ["NEVER", "TWICE", "TWICE"]})",
         {L"diagnosticCodes: missing GONE", L"diagnostic absent: TWICE: expected true, got false",
          L"diagnostic absent: TWICE: expected true, got false"}},
        {"keys inside the block members are not the root's",
         R"({"candidates": [{"match": {"cycleIndex": 2}, "diagnosticCodesAbsent": ["ROOT"]}],
             "sharingNotes": [{"diagnosticCodes": ["GONE"]}], "clocks": [],
                 "previews": [{"diagnosticCodes": ["GONE"]}]})",
         {}},
        {"keys inside any other member are",
         R"({"owners": [{"diagnosticCodes": ["GONE"]}]})",
         {L"diagnosticCodes: missing GONE"}},
        {"text found by code and fragment, or not",
         R"({"diagnosticContains": [{"code": "TWICE", "messageContains": "two"}, {"code": "TWICE",
             "messageContains": "three"},
                                    {"messageContains": "root"}]})",
         {L"diagnostic text: TWICE: expected true, got false", L"diagnostic text: : expected true, got false"}},
        {"code counts, a code that does not occur among them",
         R"({"diagnosticCodeCounts": {"TWICE": 2, "ROOT": 2, "NEVER": 0, "GONE": 1}})",
         {L"diagnostic count: ROOT: expected 2, got 1", L"diagnostic count: GONE: expected 1, got 0"}},
        {"no count stated means exactly one match",
         R"({"candidates": [{"match": {"armId": "A1"}}, {"match": {"cycleIndex": 9}}]})",
         {L"candidate match count: expected 1, got 3", L"candidate match count: expected 1, got 0"}},
        {"atLeast 2 with three matches checks all three",
         R"({"candidates": [{"match": {}, "atLeast": 2, "accepted": false}, {"match": {"date": "2026-06-26"},
             "atLeast": 1, "accepted": false}]})",
         {L"candidate.accepted: expected false, got true", L"candidate.accepted: expected false, got true",
          L"candidate.accepted: expected false, got true", L"candidate match atLeast 1: expected true, got false"}},
        {"M1 x2 matches two entries of 1 and not M1 with M2",
         R"({"candidates": [{"match": {"moldQtys": [{"moldId": "M1", "qty": 2}]}, "count": 2, "reasonCode": "late"}]})",
         {L"reasonCode: expected late, got due_demand", L"reasonCode: expected late, got due_demand"}},
        {"M1 with M2 split otherwise, and a stated empty list",
         R"({"candidates": [{"match": {"moldQtys": [{"moldId": "M2", "qty": 1}, {"qty": 0, "moldId": "M1"},
             {"moldId": "M1", "qty": 1}]}},
                            {"match": {"moldQtys": null}, "count": 0}]})",
         {}},
        {"the other matched members",
         R"({"candidates": [{"match": {"date": "2026-06-25", "machineId": "TQ-1", "armId": "A1", "cycleIndex": 1,
             "layoutRequestedCount": 2},
             "thermalState": "pass", "fitClaim": "provenWeight"}]})",
         {L"thermalState: expected pass, got unverified", L"fitClaim: expected provenWeight, got feasible"}},
        {"a phase without a record, with its minutes stated as a number",
         R"({"candidates": [{"match": {"cycleIndex": 1}, "phases": {"heating": "unverified", "cooling": "pass"},
             "selectedHeatMinutes": null, "selectedCoolMinutes": 20, "selectedPreCoolMinutes": null}]})",
         {L"thermal phase present: expected true, got false", L"selectedCoolMinutes known: expected true, got false",
          L"selectedCoolMinutes: expected 20, got -1"}},
        {"thermal diagnostics are the assessment's",
         R"({"candidates": [{"match": {"cycleIndex": 1}, "thermalDiagnostics": [{"code": "X"}]}]})",
         {L"thermal diagnostic: X: expected true, got false"}},
    };
}

TEST(ScheduleProcessExpect, DiagnosticsAndCandidates) {
    // The whole list is compared in order, so one failure too many breaks a row just as a missing
    // one does.
    for (const TqProcessRow& row : gProcessRows()) EXPECT_EQ(gFailures(row.expect), row.failures) << row.name;
}

TEST(ScheduleProcessExpect, MalformedMembersThrow) {
    const std::pair<std::string, std::string> thrown[] = {
        {R"({"checks": [{"ok": true}]})", "missing json key: edit"},
        {R"({"checks": [{"edit": []}]})", "json key has wrong value type: edit"},
        {R"({"candidates": [{"count": 1}]})", "missing json key: match"},
        {R"({"diagnosticCodeCounts": {"ROOT": 1.0}})", "ROOT must be a whole number"},
        {R"({"diagnosticCodeCounts": {"ROOT": "1"}})", "expected json number"},
        {R"({"diagnosticCodeCounts": {"R\u004fOT": 1}})", "diagnosticCodeCounts requires integer counts"},
        {R"({"candidates": [{"match": {}, "atLeast": 1, "accepted": null}]})", "expected json bool"},
        {R"({"candidates": [{"match": {"armId": null}}]})", "expected json string"},
    };
    // The lambda delays the call until gErrorText runs it, so the throw happens inside. Capturing
    // the structured binding `expect` needs C++20.
    for (const auto& [expect, text] : thrown) EXPECT_EQ(gErrorText([&] { gFailures(expect); }), text) << expect;
}

// One copy of M1 with a full recipe on a large arm: placing it is green, two copies are refused.
const char* const kCheckProblem = R"({"schema": "zarn.scheduler.problem.v2", "basePlan": "automatic",
  "plan": {"schema": "zarn.schedule.plan.v3", "firstDate": "2026-06-25", "lastDate": "2026-06-25", "loads": []},
  "machineDayConfigs": [{"date": "2026-06-25", "machineId": "TQ-1", "qAvailable": true, "cycleSlotCount": 2,
     "arms": [{"armId": "A1", "armIndex": 1, "armType": "Straight", "qAvailable": true,
               "straightSpiderDiameterMm": 2600, "rotationEnvelopeDiameterMm": 2600, "centerDeadHeightMm": 420}]}],
  "molds": [{"moldId": "M1", "moldInstanceIds": ["M1-1"], "partsPerCycle": 1,
             "footprintXMm": 600, "footprintZMm": 600, "heightMm": 300, "weightKg": 40,
             "cycleRecipe": {"standing": "approved",
                             "heating": {"minimumMinutes": 18, "targetMinutes": 20, "maximumMinutes": 26,
                                 "basis": "measured"},
                             "cooling": {"minimumMinutes": 15, "targetMinutes": 20, "maximumMinutes": 30,
                                 "basis": "measured"}}}],
  "products": [{"productId": "M1", "name": "M1", "heldSince": "2026-06-24", "moldId": "M1"}],
  "netting": {"orders": [{"orderId": "J1", "number": "J1", "productId": "M1", "orderedQty": 1,
                          "dueDate": "2026-06-25", "priority": 80}]},
  "expect": EXPECT})";

// Reads kCheckProblem with the given expect object as a whole case, because the edits in "checks"
// need a real problem to run on.
TqCliErrorList gCheckFailures(const std::string& expect) {
    std::string text = kCheckProblem;
    // The search is case-sensitive, so it passes the "expect" key and finds the placeholder, 6
    // letters long. That must stay the first upper-case EXPECT in the text; without one, find
    // gives npos and replace throws std::out_of_range.
    text.replace(text.find("EXPECT"), 6, expect);
    const TqCliScheduleCase scheduleCase = gScheduleCaseFromJsonText(text, L"checks.json");
    TqCliErrorList failures;
    // The answer is empty: the checks work from the case's problem, and their codes are looked up
    // in what the check itself found.
    oExpectScheduleProcess(scheduleCase, TzResult{}, failures);
    return failures;
}

TEST(ScheduleProcessExpect, ChecksRunTheManualEditsThroughTheScheduleCheck) {
    // One check entry placing `qty` copies of M1 on A1 in cycle 1, with the members `rest`.
    const auto entry = [](const char* qty, const std::string& rest) {
        // `qty` is spliced in as a bare number, and "}]}, " closes the mold entry, the list and
        // the edit. `rest` follows that comma, so it must hold at least one member and end without
        // a comma.
        return std::string(R"({"edit": {"operation": "place", "date": "2026-06-25", "machineId": "TQ-1",
            "cycleIndex": 1, "armId": "A1", "moldQtys": [{"moldId": "M1", "qty": )") +
               qty + "}]}, " + rest + "}";
    };
    // One copy is asked for and M1 has one. Two codes are expected beside a green signal, so a
    // diagnostic does not by itself mean refusal.
    const std::string green = entry("1", R"("ok": true, "fitSignal": "green",
        "diagnosticCodes": ["SCHEDULE_CHECK_PROCESS_WINDOW", "SCHEDULE_CHECK_LAYOUT_FEASIBLE"],
        "diagnosticCodesAbsent": ["EDIT_LAYOUT_MINIMUM_SPACING"])");
    // Two copies against the single M1-1. The entry states the refusal, so a refused edit meets it
    // and adds no failure.
    const std::string red = entry("2", R"("ok": false, "fitSignal": "red",
        "diagnosticContains": [{"code": "EDIT_MOLD_QTY_EXCEEDS_MOLD_CAP",
                                "messageContains": "exceeds available mold count"}])");
    EXPECT_EQ(gCheckFailures(R"({"checks": [)" + green + "," + red + "]}"), TqCliErrorList{});
    // The same edit as in `red` with opposite expectations. The three wrong members report once
    // each, and the count shows 2 against the one diagnostic found.
    const std::string wrong = entry("2", R"("ok": true, "fitSignal": "green",
        "diagnosticCodeCounts": {"EDIT_MOLD_QTY_EXCEEDS_MOLD_CAP": 2})");
    EXPECT_EQ(gCheckFailures(R"({"checks": [)" + wrong + "]}"),
              (TqCliErrorList{L"check.ok: expected true, got false", L"check.fitSignal: expected green, got red",
                              L"diagnostic count: EDIT_MOLD_QTY_EXCEEDS_MOLD_CAP: expected 2, got 1"}));
}

}  // namespace
}  // namespace schedule_process_expect_test
}  // namespace zarncli
