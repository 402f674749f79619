// The expectation rows of the bounds family read on their own: a top-level member cut out of an
// expectation object, the crew releases and selected loads, and the arm cycle limit rows with
// their transfer and exposure objects, each against a hand-made schedule candidate.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "factory/case_factory.h"
#include "scheduler/timing/calendar.h"
#include "selfcheck/schedule/expect/arm_cycle_limit_expect.h"
#include "selfcheck/schedule/expect/crew_release_expect.h"
#include "selfcheck/schedule/expect/timeline_expect_member.h"
#include "selfcheck/schedule/timing/timing_expect_primitives.h"
#include "support/bound_day_records.h"

namespace zarncli {
namespace bound_rows_expect_test {
namespace {

using namespace bound_day_records;
using Errors = std::vector<std::wstring>;

// The expected member is the key and its value wrapped in an object of their own, ready to be read
// like a whole expectation; an empty text stands for "not there".
TEST(TimelineExpectMember, CutsOnlyTopLevelMembersAsWritten) {
    struct Row {
        std::string text;
        std::string key;
        std::string member;
    };
    const std::vector<Row> rows = {
        {R"({"crewReleases": [ {"date": "d", "afterCycle": 0} ], "selectedLoads": []})", "crewReleases",
         R"({"crewReleases":[ {"date": "d", "afterCycle": 0} ]})"},
        {R"({"armCycleLimits": [{"crewReleases": [1]}]})", "crewReleases", ""},
        {R"({"a": 12 , "b": 1})", "a", R"({"a":12 })"},
        {R"({"a" : null})", "a", R"({"a":null})"},
        {R"({"s": "x\"}", "t": true})", "t", R"({"t":true})"},
        {R"({"s": "x\"}", "t": true})", "s", R"({"s":"x\"}"})"},
        {"[]", "a", ""},
        {"{}", "a", ""},
        {R"({"a" 1, "b": 2})", "b", ""},
        {R"({"\u0061": 1, "a": 2})", "a", R"({"a":2})"},
        {R"({"b": 1})", "a", ""},
        {R"({"n": 5})", "n", R"({"n":5})"},
    };
    for (const Row& row : rows) EXPECT_EQ(gTimelineExpectMember(row.text, row.key), row.member) << row.text;
    // An unclosed value throws, although the key asked for is another one; a truncated expectation
    // must not read like an absent member.
    EXPECT_THROW(gTimelineExpectMember(R"({"a": [1, 2)", "b"), std::runtime_error);
}

TEST(TimingText, AbsentExpectsEmptyAndANonStringThrows) {
    Errors errors;
    // Absent member and empty actual text agree, so nothing is added. The next call states the
    // empty text itself and gets M1-1, which gives the single message with nothing between
    // "expected" and the comma.
    oExpectTimingText("copy", L"", R"({"other": "x"})", errors);
    oExpectTimingText("copy", L"M1-1", R"({"copy": ""})", errors);
    EXPECT_EQ(errors, (Errors{L"copy: expected , got M1-1"}));
    // Throws even though the actual text is empty: a value of the wrong type is a mistake in the
    // expectation, not a mismatch to collect.
    EXPECT_THROW(oExpectTimingText("copy", L"", R"({"copy": 3})", errors), std::runtime_error);
}

// Date, machine and mold are the same in every release, so the rows below differ only in carrier
// and cycle.
TzCrewRelease Release(const std::wstring& carrier, std::int32_t afterCycle) {
    return {L"2026-06-25", L"TQ-1", carrier, L"M1-1", afterCycle};
}

TEST(CrewReleaseExpect, PairsRowsAndReleasesByPosition) {
    struct Row {
        std::string expect;
        std::vector<TzCrewRelease> releases;
        Errors errors;
    };
    const std::string full = R"("date": "2026-06-25", "machineId": "TQ-1", "moldInstanceId": "M1-1")";
    // Without a top-level "crewReleases" nothing is checked, while an empty list expects no
    // releases. A missing text expects the empty one, as with carrierId, but a missing afterCycle
    // is not compared: the fifth row passes over the 5 of C1. There the third stated row has no
    // release to pair with and adds only the count message.
    const std::vector<Row> rows = {
        {R"({"selectedLoads": []})", {Release(L"C1", 0)}, {}},
        {R"({"crewReleases": []})", {Release(L"C1", 0), Release(L"C2", 2)},
         {L"persisted crew decision count: expected 0, got 2"}},
        {R"({"crewReleases": [{)" + full + R"(, "afterCycle": 0}]})", {Release(L"C1", 0)},
         {L"carrierId: expected , got C1"}},
        {R"({"crewReleases": [{)" + full + R"(, "carrierId": "C1", "afterCycle": 3}]})", {Release(L"C1", 2)},
         {L"afterCycle: expected 3, got 2"}},
        {R"({"crewReleases": [{)" + full + R"(, "carrierId": "C1"}, {)" + full + R"(, "carrierId": "C2"}, {}]})",
         {Release(L"C1", 5), Release(L"C2", 0)},
         {L"persisted crew decision count: expected 3, got 2"}},
        {R"({"armCycleLimits": [{"crewReleases": []}]})", {Release(L"C1", 0)}, {}},
    };
    for (const Row& row : rows) {
        TzFactoryScheduleCand candidate;
        candidate.crewReleases = row.releases;
        Errors errors;
        oExpectCrewReleases(row.expect, candidate, errors);
        EXPECT_EQ(errors, row.errors) << row.expect;
    }
    TzFactoryScheduleCand candidate;
    Errors errors;
    // Caught by hand because the message is checked as well. The null must not pass for an absent
    // member, which would switch the check off unnoticed.
    try {
        oExpectCrewReleases(R"({"crewReleases": null})", candidate, errors);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "json key has wrong value type: crewReleases");
    }
}

TzArmLoad Load(const std::wstring& armId, const std::vector<std::wstring>& molds) {
    TzArmLoad load;
    load.armId = armId;
    // Every name gets an entry of its own with quantity 1; an empty list gives an arm that is
    // present but carries nothing.
    for (const std::wstring& mold : molds) load.moldQtys.push_back({mold, 1, {}, false});
    return load;
}

TEST(SelectedLoadExpect, NamesTheMoldOrTheEmptyArm) {
    TzFactoryScheduleCand candidate;
    TzMachineDay day = Day(L"2026-06-25", L"TQ-1");
    // In cycle 1 A1 carries A, and A2 carries A and B; in cycle 2 only A2 is loaded, with B.
    day.cycleSlots = {{1, {Load(L"A1", {L"A"}), Load(L"A2", {L"A", L"B"})}}, {2, {Load(L"A2", {L"B"})}}};
    candidate.machineDays.push_back(day);
    const std::string at = R"("date": "2026-06-25", "machineId": "TQ-1")";
    struct Row {
        std::string row;
        bool qPass;
        std::wstring label;
    };
    // A stated mold must be on the arm, and sharing the arm is not enough: A on A2 in cycle 1
    // fails because B is there too. Without a moldId the arm is expected to be empty, which also
    // holds where it has no load in the cycle (A1 in 2) or the cycle does not exist (7).
    const std::vector<Row> rows = {
        {R"("armId": "A1", "cycleIndex": 1, "moldId": "A")", true, L"TQ-1|A1|1"},
        {R"("armId": "A2", "cycleIndex": 1, "moldId": "A")", false, L"TQ-1|A2|1"},
        {R"("armId": "A1", "cycleIndex": 2)", true, L"TQ-1|A1|2"},
        {R"("armId": "A1", "cycleIndex": 7)", true, L"TQ-1|A1|7"},
        {R"("armId": "A2", "cycleIndex": 2)", false, L"TQ-1|A2|2"},
        {R"("armId": "A1", "cycleIndex": 1, "moldId": "B")", false, L"TQ-1|A1|1"},
    };
    for (const Row& row : rows) {
        Errors errors;
        oExpectSelectedLoads(R"({"selectedLoads": [{)" + at + ", " + row.row + "}]}", candidate, errors);
        EXPECT_EQ(errors, row.qPass ? Errors{} : Errors{L"selected load " + row.label + L": expected true, got false"})
            << row.row;
    }
    // Another day: nothing is found, which an empty mold expects.
    Errors errors;
    oExpectSelectedLoads(R"({"selectedLoads": [{"date": "2026-06-26", "machineId": "TQ-1", "armId": "A1", "cycleIndex": 1}]})",
                         candidate, errors);
    EXPECT_TRUE(errors.empty());
    // A fractional cycle index throws; cutting it to 1 would check another cycle than the one
    // stated.
    EXPECT_THROW(oExpectSelectedLoads(R"({"selectedLoads": [{"cycleIndex": 1.5}]})", candidate, errors),
                 std::runtime_error);
}

// One day of TQ-1 on 2026-06-25 read "applied", with bounds A1 (window, a late copy transfer) and
// A2 (exposure), in that order.
TzFactoryScheduleCand LimitCandidate() {
    TzMachineDay day = Day(L"2026-06-25", L"TQ-1");
    // Only code and reference are set. The state keeps its default, which the rows below read as
    // "applied".
    day.boundReading.code = L"BOUND_APPLIED";
    // Contains "A1|3" but not "A2", which the rows use for a reference check that passes and one
    // that fails.
    day.boundReading.ref = L"2026-06-25|TQ-1|A1|3";
    TzArmCycleBound a1;
    a1.armId = L"A1";
    a1.cycleLimit = 3;
    a1.cyclesBound = TzCyclesBound::Window;
    // The limit is 3, so the refused cycle is the one right after it.
    a1.refusedCycleIndex = 4;
    a1.witnessShotId = L"S4";
    a1.witnessEndMinuteOfDay = 1250;
    TzCopyTransfer transfer;
    transfer.copy = L"M1-1";
    transfer.holderMachineId = L"TQ-2";
    // Stored as an absolute minute: 480 is 08:00 as a minute of the day, and half an hour is
    // added. The rows state the same arrival as 30. The mount begin is left unset, so it counts as
    // unknown.
    transfer.arrivalMinute = gTimelineAbsoluteMinute({L"2026-06-25", 480}) + 30;
    a1.transfer = transfer;
    TzArmCycleBound a2;
    a2.armId = L"A2";
    a2.cycleLimit = 2;
    a2.cyclesBound = TzCyclesBound::Exposure;
    // Cycle 3 heats for 41 minutes where 30 are allowed, which leaves A2 a limit of 2. A1 gets no
    // exposure, so a row that asks for one reads the defaults there.
    a2.exposure = {L"A2", 3, TzCyclePhase::Heating, 41, 30, L"M2", TzTimingBasis::Standard, TzProcessStanding::Approved};
    // The order is part of the data, as the exact arm list is compared in sequence: ["A2", "A1"]
    // fails.
    day.armCycleBounds = {a1, a2};
    TzFactoryScheduleCand candidate;
    candidate.machineDays.push_back(day);
    return candidate;
}

TEST(ArmCycleLimitExpect, ComparesTheReadingAndEachStatedArm) {
    const std::string day = R"("date": "2026-06-25", "machineId": "TQ-1")";
    struct Row {
        std::string row;
        Errors errors;
    };
    // A missing day ends its row with one message, whereas a missing arm is reported and the next
    // arm is still checked. An absent reading or cyclesBound expects the empty text. A null
    // cycleLimit or arrival claims that the value is unknown, and a known one then gives "expected
    // false, got true". A null transfer checks nothing, but an empty object requires one to exist.
    // An exposure stated on a window bound gives the basic message and the comparison with default
    // values, here phase "unknown" and 0 minutes.
    const std::vector<Row> rows = {
        {R"({"date": "2026-06-26", "machineId": "TQ-1", "reading": "x", "arms": [{"armId": "A9"}]})",
         {L"armCycleLimits 2026-06-26|TQ-1: missing day"}},
        {"{" + day + "}", {L"armCycleLimits 2026-06-25|TQ-1 reading: expected , got applied"}},
        {"{" + day + R"(, "reading": "applied", "readingCode": "BOUND_APPLIED", "readingRefContains": "A1|3",
              "armIdsExact": ["A1", "A2"]})",
         {}},
        {"{" + day + R"(, "reading": "applied", "readingCode": "X", "readingRefContains": "A2", "armIdsExact": ["A2", "A1"]})",
         {L"armCycleLimits 2026-06-25|TQ-1 readingCode: expected X, got BOUND_APPLIED",
          L"armCycleLimits 2026-06-25|TQ-1 readingRefContains: expected true, got false",
          L"armCycleLimits 2026-06-25|TQ-1 exact arm membership: expected true, got false"}},
        // The arm objects' members do not shadow the row's: "reading" stands only in an arm.
        {"{" + day + R"(, "reading": "applied", "arms": [{"armId": "A1", "reading": "none", "cyclesBound": "window",
              "cycleLimit": 3, "refusedCycleIndex": 4, "witnessEndMinuteOfDay": 1250, "witnessShotId": "S4", "witnessCode": ""}]})",
         {}},
        {"{" + day + R"(, "reading": "applied", "arms": [{"armId": "A9"}, {"armId": "A1", "cycleLimit": null,
              "refusedCycleIndex": 5, "witnessShotId": "S5"}]})",
         {L"armCycleLimits 2026-06-25|TQ-1: missing arm A9", L"cycleLimit unknown: expected false, got true",
          L"cyclesBound: expected , got window", L"refusedCycleIndex: expected 5, got 4", L"witnessShotId: expected S5, got S4"}},
        // Arrival 30 stands for 30 minutes after the day's start; mountBegin null for an unknown one.
        {"{" + day + R"(, "reading": "applied", "arms": [{"armId": "A1", "cyclesBound": "window",
              "transfer": {"copy": "M1-1", "holderMachineId": "TQ-2", "arrival": 30, "mountBegin": null}}]})",
         {}},
        {"{" + day + R"(, "reading": "applied", "arms": [{"armId": "A1", "cyclesBound": "window",
              "transfer": {"arrival": null, "mountBegin": 0}}]})",
         {L"copy: expected , got M1-1", L"holderMachineId: expected , got TQ-2", L"arrival unknown: expected false, got true",
          L"mountBegin known: expected true, got false"}},
        {"{" + day + R"(, "reading": "applied", "arms": [{"armId": "A2", "cyclesBound": "exposure", "transfer": {},
              "exposure": {"witnessedArmId": "A2", "witnessedCycleIndex": 3, "phase": "heating", "actualMinutes": 41,
                           "maximumMinutes": 30, "moldId": "M2"}}]})",
         {L"bound has transfer detail: expected true, got false"}},
        {"{" + day + R"(, "reading": "applied", "arms": [{"armId": "A1", "cyclesBound": "window", "transfer": null,
              "exposure": {"phase": "cooling", "actualMinutes": 40}}]})",
         {L"exposure witness has exposure bound: expected true, got false", L"phase: expected cooling, got unknown",
          L"actualMinutes: expected 40, got 0"}},
    };
    TzProblem problem;
    const TzFactoryScheduleCand candidate = LimitCandidate();
    for (const Row& row : rows) {
        Errors errors;
        // Each row goes in as a list of one, with a fresh error list, so the messages can be
        // matched to their row. The problem stays empty.
        oExpectArmCycleLimits(problem, candidate, {row.row}, errors);
        EXPECT_EQ(errors, row.errors) << row.row;
    }
}

TEST(ArmCycleLimitExpect, NamesReadingsAndBoundsOutsideTheirTables) {
    TzFactoryScheduleCand candidate = LimitCandidate();
    // The values 7 and 9 are cast in to stand outside the named ones. The reading must then come
    // out as "none" and the bound as "grid", and the call must return normally.
    candidate.machineDays.front().boundReading.state = static_cast<TzBoundReadingState>(7);
    candidate.machineDays.front().armCycleBounds.front().cyclesBound = static_cast<TzCyclesBound>(9);
    Errors errors;
    oExpectArmCycleLimits({}, candidate,
                          {R"({"date": "2026-06-25", "machineId": "TQ-1", "reading": "none", "arms": [{"armId": "A1", "cyclesBound": "grid"}]})"},
                          errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? L"" : errors.front());
    // A date that is not a string throws before any day is looked up, as for the other texts.
    EXPECT_THROW(oExpectArmCycleLimits({}, candidate, {R"({"date": 5})"}, errors), std::runtime_error);
}

}  // namespace
}  // namespace bound_rows_expect_test
}  // namespace zarncli
