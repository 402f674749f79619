// The timeline checkers of a case file on one hand-made timeline: a complete "machineDays"
// entry, "timelineChecks" entries with their list and search blocks, and the schedule timelines
// case expectation that finds the candidate and its timelines.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "scheduler/timing/calendar.h"
#include "selfcheck/schedule/timeline/machine_timeline_expect.h"
#include "selfcheck/schedule/timeline/schedule_timelines_expect.h"
#include "selfcheck/schedule/timeline/timeline_checks_expect.h"
#include "support/captured_stream.h"
#include "support/error_text.h"

namespace zarncli {
namespace timeline_case_expect_test {
namespace {

using Json = nlohmann::ordered_json;

// Runs the timeline checkers against one small timeline whose minutes can be followed by hand.
// gTimeline() builds the timeline and gEntry() the JSON that matches it in full; a test alters one
// side and compares the exact error lines, in order. The checkers have three outlets, and the
// tests keep them apart: a difference adds a line to the error list, a missing required member may
// throw, and some blocks print a summary to std::wcout. The last test wraps such timelines in a
// result, to cover how the candidate and its timelines are found first.
const std::wstring kShot = L"scheduled|c|2026-09-07|X|A|1";
// The prefix of the interval, dwell and move ids. gEntry() and the check texts spell the same ids
// out in full, so a change here has to be repeated there.
const std::wstring kKey = L"timeline|c|2026-09-07|X";

// Builds one interval on carrier A with the id kKey|A|work|n or kKey|A|move|n. The number is the
// position in the lane and runs on across both kinds, so the move after two works is move|3. Moves
// are tied to the shot like the works.
TzTimelineInterval gInterval(TzTimelineIntervalKind kind, std::int64_t begin, std::int64_t end, TzCyclePhase phase,
                             const std::wstring& station, int number) {
    TzTimelineInterval interval;
    interval.kind = kind;
    interval.beginOffset = begin;
    interval.endOffset = end;
    interval.laneId = L"A";
    interval.stationId = station;
    interval.shotId = kShot;
    interval.phase = phase;
    interval.basis = TzTimingBasis::Default;
    interval.intervalId = kKey + L"|A|" + (kind == TzTimelineIntervalKind::Move ? L"move|" : L"work|") +
                          std::to_wstring(number);
    return interval;
}

// One carrier A on a drained day: it mounts M1-01 and charges at SERVICE (dwell 1, 0 to 10),
// indexes (10 to 12) and heats at OVEN (dwell 2, 12 to 20); its shot of cycle 1 spans 0 to 20
// and cycle 2 is an empty pass over a third dwell and a second move.
TzMachineTimeline gTimeline() {
    TzMachineTimeline timeline;
    timeline.date = L"2026-09-07";
    timeline.machineId = L"X";
    timeline.originDate = L"2026-09-07";
    // Minute 480 of the day is 08:00, and the offsets below count from there: offset 12 is 08:12.
    timeline.originMinuteOfDay = 480;
    timeline.qDrained = true;
    // The day ends with the shot at 20, although the lane also carries an empty pass from 20 to
    // 26.
    timeline.endOffset = 20;

    TzProjectedArmShot shot;
    shot.shotId = kShot;
    shot.date = L"2026-09-07";
    shot.cycleIndex = 1;
    shot.hasSourceCycle = true;
    shot.carrierId = L"A";
    shot.beginOffset = 0;
    shot.endOffset = 20;
    // Heating needs exactly 8 minutes, as target, minimum and maximum. The exposure below reports
    // 8 as well, the length of the OVEN dwell: 20 - 12 = 8.
    shot.thermalRequirements = {{TzCyclePhase::Heating, true, 8, 8, 8, TzTimingBasis::Standard, {}}};
    shot.exposures = {{TzCyclePhase::Heating, 8, true, true, TzTimelineStatus::Complete}};
    timeline.projectedShots = {shot};

    // No shot is active when this dwell begins, so that id is empty; the shot starts here and is
    // active at the end. Required work and actual residence are both 10, the whole dwell.
    TzDwellPosition service{L"A", L"SERVICE", L"", kShot, {kShot}, true, 10, 10};
    // The shot is already active on arrival, so both ids name it. Required and actual minutes are
    // 8 each, which leaves no slack on the lane.
    TzDwellPosition oven{L"A", L"OVEN", kShot, kShot, {kShot}, true, 8, 8};
    timeline.dwells = {{kKey + L"|dwell|1", 1, 0, 10, true, {service}}, {kKey + L"|dwell|2", 2, 12, 20, true, {oven}}};
    timeline.moves = {{kKey + L"|move|1", L"TURRET", 10, 12, {L"INDEX"}, TzTimingBasis::Standard}};

    TzTimelineLane lane;
    lane.carrierId = L"A";
    // The intervals cover 0 to 20 without a gap: two works fill the SERVICE dwell, the move takes
    // 10 to 12 and heating fills the OVEN dwell. This gives the three works, one move and no slack
    // that gEntry() states.
    lane.intervals = {gInterval(TzTimelineIntervalKind::Work, 0, 6, TzCyclePhase::Mounting, L"SERVICE", 1),
                      gInterval(TzTimelineIntervalKind::Work, 6, 10, TzCyclePhase::ChargeAndClose, L"SERVICE", 2),
                      gInterval(TzTimelineIntervalKind::Move, 10, 12, TzCyclePhase::None, L"", 3),
                      gInterval(TzTimelineIntervalKind::Work, 12, 20, TzCyclePhase::Heating, L"OVEN", 4)};
    // Only the mounting interval carries a copy, so a search for M1-01 in the mounting phase has
    // exactly one match.
    lane.intervals[0].copy = TzMoldCopy{L"M1-01", L"M1"};
    // The empty pass refers to dwell 3 and move 2, which are not among the timeline's own dwells
    // and moves. Its dwell and move counts come from these references, one of each, while the
    // timeline's totals stay at 2 dwells and 1 move.
    lane.cycleSpans = {{L"2026-09-07", 1, TzCycleSpanKind::Shot, kShot, 0, 20, {}},
                       {L"2026-09-07", 2, TzCycleSpanKind::EmptyPass, L"", 20, 26,
                        {kKey + L"|dwell|3", kKey + L"|move|2"}}};
    timeline.lanes = {lane};

    // The carrier is known to start the day empty: the opening is known and no copy is listed for
    // it. The shot adds M1-01, so nothing is retained or removed.
    TzCarrierDayAllocation allocation;
    allocation.openingKnown = true;
    allocation.mountedKnown = true;
    allocation.mountedAtEnd = {{L"M1-01", L"M1"}};
    TzAllocatedShot allocated;
    allocated.shotId = kShot;
    allocated.sourceCycle = TzSourceCycle{L"2026-09-07", 1};
    allocated.added = {{L"M1-01", L"M1"}};
    // Equal to the added copies because nothing was mounted before. A fixture with retained copies
    // would have to list them here too.
    allocated.mountedAfter = allocated.added;
    allocation.shots = {allocated};
    // The key is date, machine and carrier. One entry is needed for each carrier that the entry
    // lists under "carrierAllocations".
    timeline.carrierAllocations[{L"2026-09-07", L"X", L"A"}] = allocation;

    // The day ends with M1-01 still mounted at OVEN and no active shot, which agrees with
    // mountedAtEnd above and with a shot that is finished at 20.
    timeline.endingCarrierStates = {{L"A", L"OVEN", true, {L"M1-01"}, true, L"", true}};
    // The copy is claimed by the shot at minute 0, the start of the mounting interval.
    timeline.ownershipTransitions = {{L"M1-01", L"M1", L"A", kShot, 1, true, 0, L"SERVICE"}};
    return timeline;
}

// The complete "machineDays" entry of gTimeline(), its own "diagnostics" first.
Json gEntry() {
    // The shot goes into "carrierAllocations" below. Empty lists are written as Json::array()
    // because an empty pair of braces would not give an array.
    const Json shot = {{"shotId", "scheduled|c|2026-09-07|X|A|1"}, {"status", "complete"}, {"provisional", false},
                       {"hasSourceCycle", true}, {"date", "2026-09-07"}, {"cycleIndex", 1}, {"retained", Json::array()},
                       {"removed", Json::array()}, {"added", {{{"instanceId", "M1-01"}, {"moldId", "M1"}}}},
                       {"mountedAfter", {{{"instanceId", "M1-01"}, {"moldId", "M1"}}}},
                       {"diagnostics", Json::array()}, {"blockedCopies", Json::array()}};
    // The "selected" lists name entries by id and need not be complete: dwell 2 and interval
    // work|1 are enough for a match, while the counts beside them cover the rest. The carrier
    // allocations, by contrast, must name the timeline's carriers exactly.
    return {
        {"date", "2026-09-07"}, {"machineId", "X"}, {"originDate", "2026-09-07"}, {"originMinuteOfDay", 480},
        {"status", "complete"}, {"qDrained", true}, {"endOffset", 20}, {"dwellCount", 2}, {"moveCount", 1},
        {"diagnostics", Json::array()},
        {"carrierAllocations",
         {{{"carrierId", "A"}, {"status", "complete"}, {"mountedKnown", true}, {"openingKnown", true},
           {"mountedAtOpening", Json::array()}, {"mountedAtEnd", {"M1-01"}}, {"diagnostics", Json::array()},
           {"shots", {shot}}}}},
        {"endingCarrierStates",
         {{{"carrierId", "A"}, {"stationId", "OVEN"}, {"mountedKnown", true}, {"mountedMoldInstanceIds", {"M1-01"}},
           {"activeShotKnown", true}, {"activeShotId", ""}, {"continuationAvailable", true}}}},
        {"projectedShots",
         {{{"shotId", "scheduled|c|2026-09-07|X|A|1"}, {"carrierId", "A"}, {"hasSourceCycle", true},
           {"date", "2026-09-07"}, {"cycleIndex", 1}, {"beginOffset", 0}, {"endOffset", 20},
           {"thermalRequirements",
            {{{"phase", "heating"}, {"targetKnown", true}, {"targetMinutes", 8}, {"minimumMinutes", 8},
              {"maximumMinutes", 8}, {"basis", "standard"}}}},
           {"exposures",
            {{{"phase", "heating"}, {"actualMinutes", 8}, {"qCompletePhaseHistory", true}, {"qPhaseComplete", true},
              {"status", "complete"}}}}}}},
        {"carriers",
         {{{"carrierId", "A"}, {"workCount", 3}, {"moveCount", 1}, {"slackCount", 0},
           {"slotPasses",
            {{{"date", "2026-09-07"}, {"cycleIndex", 1}, {"kind", "shot"}, {"shotId", "scheduled|c|2026-09-07|X|A|1"},
              {"beginOffset", 0}, {"endOffset", 20}, {"dwellMoveRefs", Json::array()}},
             {{"date", "2026-09-07"}, {"cycleIndex", 2}, {"kind", "emptyPass"}, {"shotId", ""}, {"beginOffset", 20},
              {"endOffset", 26},
              {"dwellMoveRefs", {"timeline|c|2026-09-07|X|dwell|3", "timeline|c|2026-09-07|X|move|2"}}}}},
           {"selectedIntervals",
            {{{"intervalId", "timeline|c|2026-09-07|X|A|work|1"}, {"kind", "work"}, {"beginOffset", 0},
              {"endOffset", 6}, {"carrierId", "A"}, {"stationId", "SERVICE"}, {"transitionId", ""}, {"moveId", ""},
              {"shotId", "scheduled|c|2026-09-07|X|A|1"}, {"phase", "mounting"}, {"basis", "default"},
              {"movementResourceIds", Json::array()}, {"hasCopy", true}, {"instanceId", "M1-01"},
              {"moldId", "M1"}}}}}}},
        {"selectedDwells",
         {{{"dwellId", "timeline|c|2026-09-07|X|dwell|2"}, {"dwellIndex", 2}, {"beginOffset", 12}, {"endOffset", 20},
           {"qComplete", true},
           {"positions",
            {{{"carrierId", "A"}, {"stationId", "OVEN"}, {"activeShotIdAtBegin", "scheduled|c|2026-09-07|X|A|1"},
              {"activeShotIdAtEnd", "scheduled|c|2026-09-07|X|A|1"}, {"workShotIds", {"scheduled|c|2026-09-07|X|A|1"}},
              {"requiredWorkKnown", true}, {"requiredWorkMinutes", 8}, {"actualResidenceMinutes", 8}}}}}}},
        {"selectedMoves",
         {{{"moveId", "timeline|c|2026-09-07|X|move|1"}, {"coupledMoveId", "TURRET"}, {"beginOffset", 10},
           {"endOffset", 12}, {"basis", "standard"}, {"movementResourceIds", {"INDEX"}}}}},
        {"ownership",
         {{"opening", Json::array()},
          {"transitions",
           {{{"carrierId", "A"}, {"instanceId", "M1-01"}, {"moldId", "M1"},
             {"serviceVisitId", "scheduled|c|2026-09-07|X|A|1"}, {"serviceItemOrdinal", 1}, {"claim", true},
             {"minuteOffset", 0}}}}}},
    };
}

// The summary of gTimeline(), including its two leading blanks and the newline. The counts are
// those of the timeline: one shot, two dwells, one move.
const std::wstring kOracleLine = L"  timeline oracle 2026-09-07|X: complete, end=20, shots=1, dwells=2, commonMoves=1\n";

// Keeps the three outlets of one run apart: the comparison lines, the text printed to std::wcout
// and the text of an exception, which is empty when none was thrown.
struct TqMachineDayRun {
    TqCliErrorList errors;
    std::wstring out;
    std::string error;
};

// Runs the checker on one entry and returns all it left behind. The error list is filled by
// reference, so lines added before an exception are still there afterwards.
TqMachineDayRun gRunMachineDay(const TzMachineTimeline& timeline, const Json& entry) {
    TqMachineDayRun run;
    // Has to exist before the call, or the summary line would go to the real console and be
    // missing from the result.
    const zarntest::TqCapturedWideStream out(std::wcout);
    run.error = zarntest::gErrorText([&] { oExpectMachineTimeline(timeline, TzProblem(), entry.dump(), run.errors); });
    run.out = out.gText();
    return run;
}

TEST(MachineTimelineExpect, MatchingEntryStillWritesItsLine) {
    const TqMachineDayRun run = gRunMachineDay(gTimeline(), gEntry());
    EXPECT_TRUE(run.errors.empty()) << (run.errors.empty() ? std::wstring() : run.errors.front());
    EXPECT_EQ(run.error, "");
    // The summary is printed for a matching day too, so output from this checker does not mean
    // that something differs.
    EXPECT_EQ(run.out, kOracleLine);
}

TEST(MachineTimelineExpect, DifferencesAndSelections) {
    // An end that is not set matches only a JSON null in the entry. The summary then prints end=-1
    // in its place.
    TzMachineTimeline unproved = gTimeline();
    unproved.endOffset.reset();
    Json nullEnd = gEntry();
    nullEnd["endOffset"] = nullptr;
    TqMachineDayRun run = gRunMachineDay(unproved, nullEnd);
    EXPECT_TRUE(run.errors.empty());
    EXPECT_EQ(run.out, L"  timeline oracle 2026-09-07|X: complete, end=-1, shots=1, dwells=2, commonMoves=1\n");

    // Two faults in the selections. The same move id is listed twice, the second time with a wrong
    // end, and the selected dwell loses its id.
    Json twice = gEntry();
    twice["selectedMoves"].push_back(twice["selectedMoves"][0]);
    twice["selectedMoves"][1]["endOffset"] = 13;
    twice["selectedDwells"][0].erase("dwellId");
    run = gRunMachineDay(gTimeline(), twice);
    // The dwell without an id gives two lines that end in an empty id: it is missing, and nothing
    // is found for it. The repeated move is reported once, yet its second copy is still compared,
    // so 13 against 12 follows. Its first copy is right and adds nothing.
    EXPECT_EQ(run.errors, (TqCliErrorList{L"timeline selected ID missing or duplicated: ",
                                          L"timeline selected ID not found: ",
                                          L"timeline selected ID missing or duplicated: timeline|c|2026-09-07|X|move|1",
                                          L"endOffset: expected 13, actual 12"}));

    // Carrier B is added to the timeline only. The entry lists one allocation and the timeline now
    // holds two, so the membership check fails even though A itself still matches.
    TzMachineTimeline three = gTimeline();
    three.carrierAllocations[{L"2026-09-07", L"X", L"B"}] = TzCarrierDayAllocation();
    run = gRunMachineDay(three, gEntry());
    EXPECT_EQ(run.errors, (TqCliErrorList{L"seeded allocation exact carrier membership: expected 1, got 2"}));
}

// Shows the difference between a wrong value and a missing member: the wrong move count is noted
// and the run goes on, while the absent "ownership" ends it with an exception.
TEST(MachineTimelineExpect, MissingOwnershipThrowsAfterEarlierLines) {
    Json entry = gEntry();
    entry.erase("ownership");
    entry["moveCount"] = 2;
    const TqMachineDayRun run = gRunMachineDay(gTimeline(), entry);
    EXPECT_EQ(run.error, "missing json key: ownership");
    EXPECT_EQ(run.errors, (TqCliErrorList{L"moveCount: expected 2, actual 1"}));
    // Nothing is printed because the summary is written only after "ownership" has been read.
    EXPECT_EQ(run.out, L"");
}

// One row of the table below: the members to check, the full list of expected lines, and the start
// of the exception's text, empty when no exception is expected.
struct TqCheckCase {
    const char* name;
    std::string check;
    std::vector<std::wstring> lines;
    std::string error;
};

// Members that an entry leaves out are not compared, so date and machine alone give no line. Lines
// follow the checker's own order and not that of the JSON: in the last case the stop transfer is
// written near the end but reported first.
TEST(TimelineChecksExpect, BlocksOfAnEntry) {
    // Left without its closing brace on purpose, so that each case can add its members and close
    // the object itself.
    const std::string head = R"({"date": "2026-09-07", "machineId": "X")";
    // Some results worth tracing: three first dwells are asked of two, which gives one "missing"
    // line, and the two that exist are still compared, 9 against 10. In the emptyPasses case,
    // cycle 2 has one dwell and one move reference, so a move count of 2 fails. Service items are
    // matched by carrier, copy and phase; the single mounting has no second occurrence, so asking
    // for its begin reports it missing, while asking only for the count compares 2 with 1.
    const TqCheckCase cases[] = {
        {"date and machine alone", head + "}", {}, ""},
        {"the timeline's own members and codes",
         head + R"(, "status": "complete", "qDrained": true, "endOffset": 21, "dwellCount": 2, "moveCount": 2,
             "stopCode": "", "diagnosticCodesExact": [], "diagnosticCodesPresent": ["TIMELINE_SERVICE_UNKNOWN"]})",
         {L"endOffset: expected 21, actual 20", L"moveCount: expected 2, actual 1",
          L"required diagnostic TIMELINE_SERVICE_UNKNOWN: expected true, got false"},
         ""},
        {"more first dwells than the timeline holds",
         head + R"(, "prefixDwells": [{"beginOffset": 0, "endOffset": 9}, {"beginOffset": 12}, {"endOffset": 1}]})",
         {L"Missing first dwells", L"endOffset: expected 9, actual 10"},
         ""},
        {"a dwell list shorter than the dwells",
         head + R"(, "dwells": [{"dwellIndex": 1, "positions": [{"stationId": "SERVICE", "requiredWorkMinutes": 10}]}]})",
         {L"count: expected 1, actual 2"},
         ""},
        {"a dwell object without positions", head + R"(, "dwells": [{"dwellIndex": 1}]})", {L"count: expected 1, actual 2"},
         "missing json key: positions"},
        {"an empty pass counted by its dwells and moves, and a cycle before the first",
         head + R"(, "carriers": [{"carrierId": "B"}, {"carrierId": "A", "emptyPasses": [{"cycleIndex": 2,
             "beginOffset": 20, "endOffset": 26, "dwellCount": 1, "moveCount": 2}, {"cycleIndex": 0}]}]})",
         {L"Missing carrier B", L"moveCount: expected 2, actual 1"},
         "timeline check: carrier A has no slot pass for cycle 0"},
        {"the shot of cycle 1 is no empty pass; a found carrier needs emptyPasses",
         head + R"(, "carriers": [{"carrierId": "A", "emptyPasses": [{"cycleIndex": 1}]}, {"carrierId": "A"}]})",
         {L"empty pass kind: expected true, got false"},
         "missing json key: emptyPasses"},
        {"service items: a second occurrence of one match, and a count alone",
         head + R"(, "serviceItems": [{"carrierId": "A", "copy": "M1-01", "phase": "mounting", "occurrence": 2,
             "count": 1, "beginOffset": 0}, {"carrierId": "A", "copy": "M1-01", "phase": "mounting", "occurrence": 2,
             "count": 2}, {"carrierId": "A", "copy": "M1-01", "phase": "mounting", "shotId": "x", "beginOffset": 0,
             "endOffset": 6}]})",
         {L"Missing service item A|M1-01|mounting", L"count: expected 2, actual 1", L"shotId: expected x, got " + kShot},
         ""},
        {"allocations: a shot not allocated, then a carrier without a day",
         head + R"(, "allocations": [{"carrierId": "A", "shotCount": 1, "mountedAtEnd": ["M1-01"],
             "shots": [{"shotId": "nope"}, {"shotId": ")" +
             std::string("scheduled|c|2026-09-07|X|A|1") + R"(", "added": ["M1-01"], "retained": ["M1-01"]}]},
             {"carrierId": "B", "shots": []}]})",
         {L"Missing allocated shot nope", L"retained exact ordered membership: expected true, got false"},
         "map::at"},
        {"selected spans, endings and stop transfers",
         head + R"(, "selectedSpans": [{"carrierId": "A", "cycleIndex": 1, "endOffset": 20}, {"carrierId": "A"}],
             "selectedEnding": [{"carrierId": "C"}, {"carrierId": "A", "mountedMoldInstanceIds": []}],
             "stopTransfer": {"copy": "M1-01"}, "crewReleases": []})",
         {L"structured transfer stop: expected true, got false", L"Missing selected shot A",
          L"Missing selected ending C", L"mountedMoldInstanceIds exact ordered membership: expected true, got false"},
         ""},
    };
    // One constant timeline serves all the cases, so what a case reports depends on its check text
    // alone.
    const TzMachineTimeline timeline = gTimeline();
    for (const TqCheckCase& c : cases) {
        TqCliErrorList errors;
        const std::string error =
            zarntest::gErrorText([&] { oExpectTimelineChecks(timeline, TzProblem(), c.check, errors); });
        EXPECT_EQ(errors, c.lines) << c.name;
        // Only the start is compared, because the "map::at" text comes from the standard library
        // and its remainder can vary.
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.name << ": " << error;
        // Needed beside the prefix test: an expected text of length 0 matches the start of
        // everything, so an unexpected exception would otherwise go unnoticed.
        EXPECT_EQ(error.empty(), c.error.empty()) << c.name << ": " << error;
    }
}

// The transfer stores absolute minutes and the check text gives offsets from the timeline's
// origin, so the checker has to subtract one from the other.
TEST(TimelineChecksExpect, TransferOffsetsCountFromTheOrigin) {
    TzMachineTimeline timeline = gTimeline();
    // The absolute minute of the timeline's own origin, date and minute 480. It must agree with
    // gTimeline(), or the offsets below would shift together.
    const std::int64_t origin = gTimelineAbsoluteMinute({L"2026-09-07", 480});
    TzCopyTransfer transfer;
    transfer.copy = L"M1-01";
    transfer.holderKind = 2;
    transfer.releaseId = L"crew|2026-09-07|Y|A|M1-01";
    // Five minutes before the origin, which the check text writes as -5: a release may lie before
    // the day starts.
    transfer.releaseMinute = origin - 5;
    transfer.transferMinutes = 30;
    // Release plus transfer time: -5 + 30 = 25.
    transfer.arrivalMinute = origin + 25;
    transfer.basis = TzTimingBasis::Default;
    timeline.stopTransfer = transfer;
    TqCliErrorList errors;
    oExpectTimelineChecks(timeline, TzProblem(),
                          R"({"stopTransfer": {"copy": "M1-01", "crew": true, "releaseId": "crew|2026-09-07|Y|A|M1-01",
                              "basis": "default", "release": -5, "arrival": 26, "mountBegin": null, "minutes": 30}})",
                          errors);
    // The text asks for an arrival at 26, one more than the transfer's 25. This is the only line,
    // so the other members match, including the null "mountBegin" for a transfer that has none
    // set.
    EXPECT_EQ(errors, (TqCliErrorList{L"arrival: expected 26, actual 25"}));
}

// Sets the expectation text and leaves the rest of the case at its defaults; the checker gets its
// timelines from the result.
TqCliScheduleCase gCase(const std::string& expect) {
    TqCliScheduleCase scheduleCase;
    scheduleCase.expectJson = expect;
    return scheduleCase;
}

// Wraps the timelines in a result with a single candidate "c". Passing the same timeline twice is
// allowed and is used below to provoke the duplicate line.
TzResult gResult(std::vector<TzMachineTimeline> timelines) {
    TzResult result;
    result.factoryScheduleCands.resize(1);
    result.factoryScheduleCands[0].candId = L"c";
    result.factoryScheduleCands[0].timelines = std::move(timelines);
    return result;
}

// The expected lines include those for a wrong selection as well as for wrong values, and each row
// also states the text printed to std::wcout, empty where no scope is reported.
TEST(ScheduleTimelinesExpect, CandidateStopsChecksAndScopes) {
    struct TqTimelinesCase {
        const char* name;
        std::string expect;
        std::vector<TzMachineTimeline> timelines;
        std::vector<std::wstring> lines;
        std::wstring out;
    };
    const TzMachineTimeline timeline = gTimeline();
    // An empty candidate id is searched for and not taken as "use the first"; once it is missing,
    // the checks under it are not run. In the next row the timeline is passed twice, so each total
    // for the scope doubles: one carrier day, shot and added copy become 2. That scope also lacks
    // "retained", which adds a line without ending the comparison, since "nonProvisionalShots" is
    // still compared after it.
    const TqTimelinesCase cases[] = {
        {"no blocks", R"({"resultCode": "ok"})", {timeline}, {}, L""},
        {"an empty candidate id", R"({"timelines": {"candidateId": "", "timelineChecks": [{"date": "x"}]}})",
         {timeline}, {L"timeline expectation candidate missing: "}, L""},
        {"the first candidate by default; one duplicate; a missing checked timeline; too few machine days",
         R"({"timelines": {"timelineChecks": [{"date": "2026-09-07", "machineId": "M1"}],
             "machineDays": [], "projectionAllocation": {"scopes": [{"name": "all", "machineIds": [],
             "carrierDays": 1, "emptyCarrierDays": 0, "completeCarrierDays": 1, "incompleteCarrierDays": 0,
             "shots": 1, "added": 1, "removed": 0, "provisionalShots": 0, "nonProvisionalShots": 1}]}}})",
         {timeline, timeline},
         {L"duplicate machine-day timeline", L"Missing checked timeline 2026-09-07|M1", L"count: expected 0, actual 2",
          L"carrierDays: expected 1, actual 2", L"completeCarrierDays: expected 1, actual 2", L"shots: expected 1, actual 2",
          L"added: expected 1, actual 2", L"timeline expectation requires signed 64-bit integer retained",
          L"nonProvisionalShots: expected 1, actual 2"},
         L"  projection allocation all: carrierDays=2, complete=2, incomplete=0, shots=2, added=2, removed=0, "
         L"retained=0, provisional=0\n"},
        {"stops: no timeline of that day, then a drained day named as refused",
         R"({"timelineStops": [{"date": "2026-09-08", "machineId": "X"}, {"date": "2026-09-07", "machineId": "X",
             "status": "conflict", "stopCode": ""}]})",
         {timeline},
         {L"Stopped fixture has no timeline", L"status: expected conflict, got complete",
          L"timeline expectation requires string stopRef", L"Unsupported fixture has no projection: expected true, got false",
          L"Refusal names the opening state: expected true, got false"},
         L""},
    };
    for (const TqTimelinesCase& c : cases) {
        // Created anew for each case, so the text printed by one row cannot reach the comparison
        // of the next.
        const zarntest::TqCapturedWideStream out(std::wcout);
        TqCliErrorList errors;
        oExpectScheduleTimelines(gCase(c.expect), gResult(c.timelines), errors);
        EXPECT_EQ(errors, c.lines) << c.name;
        EXPECT_EQ(out.gText(), c.out) << c.name;
    }
    // The result has no candidates at all. The stops are empty objects, yet their missing date and
    // machine go unreported, because the absent candidate is noted first.
    TqCliErrorList errors;
    oExpectScheduleTimelines(gCase(R"({"timelineStops": [{}, {}]})"), TzResult(), errors);
    // Two equal lines, one for each stop: the message is repeated for every entry and not given
    // once for the block.
    EXPECT_EQ(errors, (TqCliErrorList(2, L"Stopped fixture has no stored candidate")));
}

}  // namespace
}  // namespace timeline_case_expect_test
}  // namespace zarncli
