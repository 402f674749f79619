// The clocks expectation on a hand-made candidate with two clocks of one machine day (the last
// is the one read): scalars, the always-known numbers stated as null, the issue members, arms
// and cycles, what a missing clock, arm or cycle skips, and the members of the wrong kind.
#include "selfcheck/schedule/expect/schedule_clocks_expect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/error_text.h"

namespace zarncli {
namespace schedule_clocks_expect_test {
namespace {

using zarntest::gErrorText;

TzDiagnostic gIssue(const wchar_t* code, const wchar_t* message) {
    TzDiagnostic issue;
    issue.code = code;
    issue.message = message;
    return issue;
}

// One candidate whose two clocks share date and machine. Members left unset matter too: the arm's
// steady pitch is never given, and the rows below rely on it being unknown with the value 0.
TzResult gAnswer() {
    TzMachineDayClock clock;
    clock.date = L"2026-06-25";
    clock.machineId = L"TQ-1";
    clock.timingState = TzClockTimingState::Nominal;
    clock.gridTimingState = TzClockTimingState::Derived;
    clock.windowStartMinute = 360;
    clock.windowEndMinute = 1800;
    clock.shiftBoundaryMinutes = {360, 840};
    clock.pitchMinutes = 240;
    // Overheating is unknown and idle oven time known, so the rows can state null for the one and
    // a number for the other.
    clock.qOverHeatingKnown = false;
    clock.qIdleOvenKnown = true;
    clock.idleOvenMinutes = 15;
    // Code B comes twice and around A, so that counts, sets and message searches give different
    // answers: two of B, one of A, and "two" only in the second B.
    clock.diagnostics = {gIssue(L"B", L"bee one"), gIssue(L"A", L"ay"), gIssue(L"B", L"bee two")};
    TzArmClock arm;
    arm.armId = L"A1";
    arm.cyclesWithinWindow = 2;
    arm.projectedShotCount = 1;
    arm.completedShotsWithinWindow = 1;
    for (std::int32_t i = 1; i <= 2; ++i) {
        TzClockCycle cycle;
        cycle.cycleIndex = i;
        cycle.source = i == 1 ? TzClockCycleSource::Projected : TzClockCycleSource::Grid;
        // Cycle 1 runs from 360 to 600 and cycle 2 from 600 to 840, one pitch of 240 minutes each.
        cycle.startMinuteOfDay = 360 + 240 * (i - 1);
        cycle.endMinuteOfDay = 600 + 240 * (i - 1);
        cycle.withinWindow = true;
        cycle.shotId = i == 1 ? L"S1" : L"";
        arm.clockCycles.push_back(cycle);
    }
    clock.armClocks = {arm};
    // Copied once the arms are in place, so the two clocks differ in the pitch alone. A lookup
    // that took the first would report 1 where the rows expect 240.
    TzMachineDayClock earlier = clock;
    earlier.pitchMinutes = 1;
    TzResult answer;
    answer.factoryScheduleCands.emplace_back();
    answer.factoryScheduleCands[0].clocks = {earlier, clock};
    return answer;
}

// The text goes between the array's brackets as it stands, so one row can state several clocks
// separated by a comma. An exception from the expectation passes through to the caller.
TqCliErrorList gFailures(const std::string& clocks, const TzResult& answer = gAnswer()) {
    TqCliScheduleCase scheduleCase;
    scheduleCase.expectJson = R"({"clocks": [)" + clocks + "]}";
    TqCliErrorList failures;
    oExpectScheduleClocks(scheduleCase, answer, failures);
    return failures;
}

// Members without braces: a row puts "{" before them and adds its own members and the closing
// brace after.
const std::string kDay = R"("date": "2026-06-25", "machineId": "TQ-1")";

// A row passes only if the failures are the whole list in this order; an empty list means that
// everything stated holds.
struct TqClocksRow {
    const char* name;
    std::string clocks;
    std::vector<std::wstring> failures;
};

// A null states that a number is unknown. For numbers that are always known it therefore fails,
// while the null steady pitch passes: six nulls in that row, five failures. A number stated for an
// unknown value fails on being known, and again on the value if that differs from the stored 0. So
// overheating 0 gives one text and steady pitch 240 gives two.
std::vector<TqClocksRow> gClocksRows() {
    // The exact codes compare as sets, so A, A, B matches B, A, B although the count of A is off.
    // A message must belong to an issue of the stated code: "bee" occurs only under B and so fails
    // for A. The cycleCount of 9 inside a cycle is ignored, and the arm's own count of 2 is the
    // one compared. A clock stated as {} is looked up with empty date and machine, which gives the
    // text "missing |".
    return {
        {"the last clock, every scalar as it is",
         "{" + kDay + R"(, "qOpen": true, "source": "nominal", "gridSource": "derived", "pitchMinutes": 240,
            "windowStartMinute": 360, "windowEndMinute": 1800, "shiftBoundaryMinutes": [360, 840],
            "overHeatingMinutes": null, "idleOvenMinutes": 15, "armCount": 1})",
         {}},
        {"scalars that differ",
         "{" + kDay + R"(, "qOpen": false, "source": "projected", "pitchMinutes": 1, "shiftBoundaryMinutes": [360],
            "overHeatingMinutes": 0, "armCount": 2})",
         {L"clock.qOpen: expected false, got true", L"source: expected projected, got nominal",
          L"pitchMinutes: expected 1, got 240", L"clock.shiftBoundaryMinutes: expected 1 values, got 2",
          L"overHeatingMinutes known: expected true, got false", L"armCount: expected 2, got 1"}},
        {"a null pitch, window, arm count, cycle count and cycle minute always fail",
         "{" + kDay + R"(, "pitchMinutes": null, "windowEndMinute": null, "armCount": null,
            "arms": [{"armId": "A1", "cycleCount": null, "steadyPitchMinutes": null, "cycles": [{"cycleIndex": 1,
                "beginMinuteOfDay": null}]}]})",
         {L"pitchMinutes unknown: expected false, got true", L"windowEndMinute unknown: expected false, got true",
          L"armCount unknown: expected false, got true", L"cycleCount unknown: expected false, got true",
          L"beginMinuteOfDay unknown: expected false, got true"}},
        {"issue members: exact as a set, A,A,B against B,A,B",
         "{" + kDay +
             R"(, "issueCodeCounts": {"B": 2, "A": 2}, "issueCodes": ["A", "C"], "issueCodesExact": ["A", "A", "B"],
            "issueContains": [{"code": "B", "messageContains": "two"}, {"code": "A", "messageContains": "bee"}]})",
         {L"clock issue count A: expected 2, got 1", L"clock.issueCodes: missing C",
          L"clock.issueContains A: expected true, got false"}},
        {"an exact set that differs",
         "{" + kDay + R"(, "issueCodesExact": ["A"]})",
         {L"clock.issueCodesExact: expected true, got false"}},
        {"an exact set stated as null states none",
         "{" + kDay + R"(, "issueCodesExact": null})",
         {L"clock.issueCodesExact: expected true, got false"}},
        {"arms and cycles; a cycle count not confused with the cycles' members",
         "{" + kDay +
             R"(, "arms": [{"armId": "A1", "cycles": [{"cycleIndex": 2, "source": "grid", "shotId": "",
                 "withinWindow": false,
            "cycleCount": 9, "endMinuteOfDay": 840}], "cycleCount": 2, "cyclesWithinWindow": 2, "projectedShotCount": 0,
            "completedShotsWithinWindow": 1, "steadyPitchMinutes": 240}]})",
         {L"projectedShotCount: expected 0, got 1", L"steadyPitchMinutes known: expected true, got false",
          L"steadyPitchMinutes: expected 240, got 0", L"clock.withinWindow: expected false, got true"}},
        {"a missing arm skips its cycles, a missing cycle its members; no index means 0",
         "{" + kDay + R"(, "arms": [{"armId": "A9", "cycles": [{"cycleIndex": 5}]},
            {"armId": "A1", "cycles": [{"source": "grid"}, {"cycleIndex": 1, "source": "stopped", "shotId": "S2"}]}]})",
         {L"clock: missing arm A9", L"clock: missing cycle 0", L"source: expected stopped, got projected",
          L"shotId: expected S2, got S1"}},
        {"a missing clock",
         R"({"date": "2026-06-26", "machineId": "TQ-1", "arms": [{"armId": "A9"}]}, {})",
         {L"clocks: missing 2026-06-26|TQ-1", L"clocks: missing |"}},
    };
}

// Besides the table, an answer with no candidate at all must give the same text as a missing
// clock, so the lookup may not count on a first candidate being there.
TEST(ScheduleClocksExpect, ClocksArmsAndCycles) {
    for (const TqClocksRow& row : gClocksRows()) EXPECT_EQ(gFailures(row.clocks), row.failures) << row.name;
    EXPECT_EQ(gFailures("{" + kDay + "}", TzResult{}), (TqCliErrorList{L"clocks: missing 2026-06-25|TQ-1"}));
}

// A member of the wrong kind stops the check with an exception and does not become a failure in
// the list.
TEST(ScheduleClocksExpect, MembersOfTheWrongKindThrow) {
    // The raw string keeps the backslash, so the reader meets the key as an escape and refuses it,
    // although it stands for the same A as in the row before. Null is accepted for numbers but not
    // for the source, which must be a string. A date of 7 throws while the clock is being looked
    // up, before any missing clock could be reported.
    const std::pair<std::string, std::string> thrown[] = {
        {"{" + kDay + R"(, "issueCodeCounts": {"A": 1.5}})", "A must be a whole number"},
        {"{" + kDay + R"(, "issueCodeCounts": {"\u0041": 1}})", "issueCodeCounts requires integer counts"},
        {"{" + kDay + R"(, "qOpen": "true"})", "expected json bool"},
        {"{" + kDay + R"(, "source": null})", "expected json string"},
        {R"({"date": 7})", "expected json string"},
    };
    // The whole error text is compared, and the clocks are printed to tell which row failed.
    for (const auto& [clocks, text] : thrown) EXPECT_EQ(gErrorText([&] { gFailures(clocks); }), text) << clocks;
}

}  // namespace
}  // namespace schedule_clocks_expect_test
}  // namespace zarncli
