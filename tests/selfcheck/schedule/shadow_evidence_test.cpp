// Authority evidence: the normalisations that make answers differing only in metadata-bound
// values give one text, the edit evidence of refused and accepted edits, how one edit is
// recorded and checked, and an answer without candidates.
#include "selfcheck/schedule/expect/authority_evidence.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "scheduler/problem/problem_reader.h"
#include "scheduler/solve/schedule_solve.h"
#include "selfcheck/schedule/expect/shadow_evidence.h"

namespace zarncli {
namespace shadow_evidence_test {
namespace {

// Two arms of three cycles, two molds and one order each: a first candidate with a room.
TzProblem gTwoArmProblem() {
    // Collects the two arm objects as one comma-separated JSON fragment, which is spliced into the
    // machine day's arms array further down.
    std::string arms;
    for (const char* arm : {"A1", "A2"}) {
        // The comma goes in front of each arm but the first, so the fragment has no trailing
        // comma, which JSON would not accept.
        if (!arms.empty()) arms += ",";
        // The index follows the digit in the id, so A1 gets armIndex 1 and A2 gets armIndex 2. It
        // goes in without quotes because the JSON value is a number.
        arms += std::string(R"({"armId": ")") + arm + R"(", "armIndex": )" + (arm[1] == '1' ? "1" : "2") +
                R"(, "armType": "Straight", "qAvailable": true, "straightSpiderDiameterMm": 2600,
                   "rotationEnvelopeDiameterMm": 2600, "centerDeadHeightMm": 420})";
    }
    // The plan covers a single day on TQ-1. Each order wants one part of its own product, each
    // product has its own mold, and each mold has one copy, so the two orders never compete for a
    // mold.
    return gSchedulerProblemFromJsonText(R"({"schema": "zarn.scheduler.problem.v2", "plan": {"firstDate": "2026-06-25", "lastDate": "2026-06-25"},
  "machineDayConfigs": [{"date": "2026-06-25", "machineId": "TQ-1", "qAvailable": true, "cycleSlotCount": 3,
                         "arms": [)" + arms + R"(]}],
  "molds": [{"moldId": "M1", "moldInstanceIds": ["M1-1"], "partsPerCycle": 1,
             "footprintXMm": 600, "footprintZMm": 600, "heightMm": 300, "weightKg": 40},
            {"moldId": "M2", "moldInstanceIds": ["M2-1"], "partsPerCycle": 1,
             "footprintXMm": 600, "footprintZMm": 600, "heightMm": 300, "weightKg": 40}],
  "products": [{"productId": "P1", "name": "P1", "heldSince": "2026-06-24", "moldId": "M1"},
               {"productId": "P2", "name": "P2", "heldSince": "2026-06-24", "moldId": "M2"}],
  "netting": {"orders": [{"orderId": "J1", "number": "J1", "productId": "P1", "orderedQty": 1,
                          "dueDate": "2026-06-25", "priority": 80},
                         {"orderId": "J2", "number": "J2", "productId": "P2", "orderedQty": 1,
                          "dueDate": "2026-06-25", "priority": 80}]}})");
}

// Only the code and the message matter to these tests; the other two members stay empty.
TzDiagnostic gReason(const std::wstring& code, const std::wstring& message) { return {code, message, L"", {}}; }

// The answer with every value that the evidence normalises moved.
TzResult gMovedInMetadataValues(TzResult answer) {
    // Takes the answer by value, so the caller's plain answer stays untouched for the comparison.
    // The answer must hold a candidate, since front() is used below.
    answer.summary.machineTopologyCount += 3;
    // The answer's score and its first candidate's score are moved alike, so the evidence has to
    // normalise both places.
    for (TzScore* score : {&answer.score, &answer.factoryScheduleCands.front().score}) {
        score->idleOvenMinutes += 17;
        score->qIdleOvenKnown = !score->qIdleOvenKnown;
        score->moldChangeoverCount += 2;
        // The score value moves together with the two counts: two more changeovers take off 500
        // and three more persistences add 360, a net change of -140. Equal texts therefore need
        // the 250 and 120 shares worked back out of the value, not just the counts left out.
        score->scoreValue -= 2 * 250;
        score->setupPersistenceCount += 3;
        score->scoreValue += 3 * 120;
    }
    answer.factoryScheduleCands.front().timelines.clear();
    // One reason goes in front of the solver's own and two go behind, so dropping them must work
    // at either end of the list and keep the rest in order.
    answer.diagnostics.insert(answer.diagnostics.begin(), gReason(L"TRANSFER_MINUTES_DEFAULT", L"t"));
    answer.diagnostics.push_back(gReason(L"PROCESS_CLOCK_UNRESOLVED", L"c"));
    answer.diagnostics.push_back(gReason(L"PROCESS_PROFILE_DERIVED", L"p"));
    return answer;
}

// Solves the problem once, then builds evidence from the plain answer and from a copy with moved
// values. Both calls share one result, so an error from either would show in the errors check.
TEST(ShadowEvidence, ValuesBoundToTheMetadataLeaveOneText) {
    const TzProblem problem = gTwoArmProblem();
    const TzResult answer = gSolveSchedule(problem, nullptr);
    // These two guards give the comparison its meaning: the helper needs a first candidate, and
    // clearing timelines that were already empty would move nothing.
    ASSERT_FALSE(answer.factoryScheduleCands.empty());
    ASSERT_FALSE(answer.factoryScheduleCands.front().timelines.empty());
    TqCliScheduleTestResult result;
    const TzJobAssignment job{L"", L"", L"", L"P1", L"M1", 0, 1, 1};
    const TqCliShadowEvidence plain = gScheduleAuthorityEvidence(problem, answer, job, L"J1", result);
    const TqCliShadowEvidence moved =
        gScheduleAuthorityEvidence(problem, gMovedInMetadataValues(answer), job, L"J1", result);
    EXPECT_EQ(moved.text, plain.text);
    EXPECT_TRUE(result.errors.empty()) << result.errors.front();
    // The room of the selection and the whole programme: moves, the unscheduling and assignments.
    EXPECT_NE(plain.text.find(L"\"qRoom\""), std::wstring::npos);
    // The key is asserted first because at() throws on a missing key, which would end the test
    // without a clear message.
    ASSERT_TRUE(plain.edits.contains(L"jobUnschedule|J1"));
    EXPECT_TRUE(plain.edits.at(L"jobUnschedule|J1").accepted);
    // The first and last entries can stand for their kinds because the keys are in sorted order:
    // jobAssignment comes before jobUnschedule, and both come before move.
    EXPECT_TRUE(plain.edits.begin()->first.starts_with(L"jobAssignment|2026-06-25|TQ-1|"));
    EXPECT_TRUE(plain.edits.rbegin()->first.starts_with(L"move|2026-06-25|TQ-1|"));

    // Over-heating is not normalised: it still tells answers apart.
    TzResult hotter = answer;
    hotter.score.overHeatingMinutes += 5;
    EXPECT_NE(gScheduleAuthorityEvidence(problem, hotter, job, L"", result).text, plain.text);
}

// An order id is passed although there is no plan to take it from. The outcome is an empty edit
// list and no error, and the text still carries the answer's diagnostics.
TEST(ShadowEvidence, AnAnswerWithoutCandidatesRecordsNoEdit) {
    const TzProblem problem = gTwoArmProblem();
    TzResult answer;
    answer.resultCode = TzResultCode::Partial;
    // One reason of the normalised kind and one ordinary reason, so the text must drop the first
    // and keep the second.
    answer.diagnostics = {gReason(L"PROCESS_CLOCK_UNRESOLVED", L"c"), gReason(L"DEMAND_SHORT", L"d")};
    TqCliScheduleTestResult result;
    const TqCliShadowEvidence evidence =
        gScheduleAuthorityEvidence(problem, answer, TzJobAssignment{}, L"J1", result);
    EXPECT_TRUE(evidence.edits.empty());
    EXPECT_TRUE(result.errors.empty());
    EXPECT_EQ(evidence.text.find(L"PROCESS_CLOCK_UNRESOLVED"), std::wstring::npos);
    EXPECT_NE(evidence.text.find(L"DEMAND_SHORT"), std::wstring::npos);
    EXPECT_EQ(evidence.text.find(L"\"qRoom\""), std::wstring::npos);
}

std::wstring gEditText(const TzScheduleEditResult& edit) {
    std::wostringstream stream;
    oWriteShadowEditEvidence(stream, edit);
    return stream.str();
}

// Covers a refused edit first, then an accepted one with only clock-bound reasons, then the same
// edit once lasting reasons are added.
TEST(ShadowEvidence, EditEvidenceKeepsOnlyReasonsThatDoNotFollowTheClock) {
    TzScheduleEditResult refused;
    refused.fitSignal = TzFitSignal::Red;
    refused.reasonCode = L"mold_copy_held";
    refused.message = L"No free copy of M1.";
    // Of these four reasons only mold_copy_held survives. The dropped ones stand before and after
    // it, so the filter cannot depend on position.
    refused.reasons = {gReason(L"EDIT_WINDOW_EXCEEDED", L"w"), gReason(L"mold_copy_held", L"No free copy of M1."),
                       gReason(L"PROCESS_CLOCK_STALE", L"c"), gReason(L"TIMELINE_CROSS_MACHINE_CLOCK_UNVERIFIED", L"x")};
    EXPECT_EQ(gEditText(refused),
              L"0|3|mold_copy_held|No free copy of M1.[{\"code\":\"mold_copy_held\",\"message\":\"No free copy of "
              L"M1.\"}]");

    // Yellow leaves no trace in the expected text: an accepted edit has the word accepted where
    // the refused one had a number.
    TzScheduleEditResult accepted;
    accepted.accepted = true;
    accepted.fitSignal = TzFitSignal::Yellow;
    accepted.reasons = {gReason(L"EDIT_TIMING_NOT_PROJECTED", L"t"), gReason(L"EDIT_EXPOSURE_UNCERTIFIED", L"u"),
                        gReason(L"EDIT_EXPOSURE_REPLAYED", L"r")};
    EXPECT_EQ(gEditText(accepted), L"1|accepted||[]");
    // The accepted edit sets no reason code or message of its own, yet the expected text names
    // EDIT_COPY_REMOVED in front of the list. That heading comes from the first reason left after
    // filtering, not from the second one added here.
    accepted.reasons.push_back(gReason(L"EDIT_COPY_REMOVED", L"M1-1 leaves A2"));
    accepted.reasons.push_back(gReason(L"HISTORICAL_COMPATIBILITY_RULE_CONFLICT", L"pair"));
    EXPECT_EQ(gEditText(accepted),
              L"1|accepted|EDIT_COPY_REMOVED|M1-1 leaves A2[{\"code\":\"EDIT_COPY_REMOVED\",\"message\":\"M1-1 leaves "
              L"A2\"}, {\"code\":\"HISTORICAL_COMPATIBILITY_RULE_CONFLICT\",\"message\":\"pair\"}]");
}

// Builds the smallest candidate that holds a mold copy: one day, one cycle, one arm load. Two
// candidates built with different copies differ in nothing else.
TzFactoryScheduleCand gCandidateWithCopy(const std::wstring& copy) {
    TzFactoryScheduleCand candidate;
    candidate.candId = L"c";
    TzMachineDay& day = candidate.machineDays.emplace_back();
    day.date = L"2026-06-25";
    day.machineId = L"TQ-1";
    TzArmLoad& load = day.cycleSlots.emplace_back().armLoads.emplace_back();
    load.armId = L"A1";
    load.moldQtys.push_back({L"M1", 1, {copy}, false});
    // One changeover and its -250 belong together; the normalised text is expected to bring the
    // score value back to 0.
    candidate.score.moldChangeoverCount = 1;
    candidate.score.scoreValue = -250;
    return candidate;
}

// Records three edits under two keys: a clean move, an assignment whose preview and apply
// disagree, and a refused move under the key already taken.
TEST(ShadowEvidence, RecordingAnEditChecksItsEffectAndKeepsTheFirstEntry) {
    TqCliScheduleTestResult result;
    TqCliShadowEvidence evidence;
    TzScheduleEditResult accepted;
    accepted.accepted = true;
    accepted.fitSignal = TzFitSignal::Green;
    const TzFactoryScheduleCand base = gCandidateWithCopy(L"M1-1");
    const TzFactoryScheduleCand applied = gCandidateWithCopy(L"M1-2");
    // The preview and the applied plan are the same candidate here and the last argument is the
    // plan before the edit, so no error is expected.
    oRecordShadowEdit(result, evidence, L"move|2026-06-25|TQ-1|A2|1", accepted, accepted, accepted, applied, applied,
                      base);
    EXPECT_TRUE(result.errors.empty());
    const TqCliShadowEditEvidence& move = evidence.edits.at(L"move|2026-06-25|TQ-1|A2|1");
    EXPECT_TRUE(move.accepted);
    EXPECT_EQ(move.moldInstanceIds, std::vector<std::wstring>{L"M1-2"});
    // The recorded text is the edit's own text followed by the candidate's text with the flag
    // true. The error messages below quote candidates with the flag false.
    EXPECT_EQ(move.text, L"1|accepted||[]" + gShadowCandidateText(applied, true));
    // Normalised: the changeover's share given back, the count gone.
    EXPECT_NE(move.text.find(L"\"scoreValue\":0,"), std::wstring::npos);

    // A preview that differs from the apply, and an apply that refused but changed its candidate.
    oRecordShadowEdit(result, evidence, L"jobAssignment|2026-06-25|TQ-1|A2|1", accepted, accepted, accepted, base,
                      applied, base);
    TzScheduleEditResult refused;
    refused.fitSignal = TzFitSignal::Red;
    refused.reasonCode = L"dispatch_protected";
    refused.message = L"protected";
    // The key was used above, so this call must still check its effect but must not replace the
    // stored entry.
    oRecordShadowEdit(result, evidence, L"move|2026-06-25|TQ-1|A2|1", refused, refused, refused, base, applied, base);
    // Exactly one error per faulty call. The refused move also has differing preview and applied
    // candidates, but only its changed plan is reported.
    ASSERT_EQ(result.errors.size(), 2u);
    EXPECT_EQ(result.errors[0], L"shadow preview/apply effects jobAssignment|2026-06-25|TQ-1|A2|1: expected " +
                                    gShadowCandidateText(applied, false) + L", got " +
                                    gShadowCandidateText(base, false));
    EXPECT_EQ(result.errors[1], L"shadow refused apply preserves plan move|2026-06-25|TQ-1|A2|1: expected " +
                                    gShadowCandidateText(base, false) + L", got " +
                                    gShadowCandidateText(applied, false));
    // Still accepted, so the later refusal did not overwrite the first entry.
    EXPECT_TRUE(evidence.edits.at(L"move|2026-06-25|TQ-1|A2|1").accepted);
    // The mismatched assignment is recorded all the same, but without mold copies, although its
    // applied candidate holds M1-2.
    EXPECT_TRUE(evidence.edits.at(L"jobAssignment|2026-06-25|TQ-1|A2|1").moldInstanceIds.empty());
}

}  // namespace
}  // namespace shadow_evidence_test
}  // namespace zarncli
