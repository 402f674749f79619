// The machine timeline writer on hand-built timelines of the four-station ring (load at A,
// unload at D): the status check before any text, the members a notSupported or empty timeline
// keeps, where a stopped projection stopped, crew releases, transfers, bases, and the shot each
// position names at the service stations and elsewhere; and the span members of a stretch.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "service/schedule/schedule_timeline_json.h"
#include "support/ring_timeline_fixture.h"
#include "support/schedule_view_checks.h"

namespace schedule_timeline_json_test {
namespace {

using namespace zarncli;

// The ring is built once, on first use, and shared by every test here; it is handed out const so
// that no test can change what another one sees.
const ring_fixture::TzRingFixture& gRing() {
    static const ring_fixture::TzRingFixture ring;
    return ring;
}

// The base timeline has no dwells, no end offset and is not drained, so it counts as never run. A
// test that wants a stop must set endOffset itself.
TzMachineTimeline gTimeline(TzTimelineStatus status = TzTimelineStatus::Complete) {
    TzMachineTimeline timeline;
    timeline.machineId = L"M1";
    timeline.originDate = L"2026-09-01";
    timeline.originMinuteOfDay = 480;
    timeline.status = status;
    timeline.ringStationIds = {L"A", L"B", L"C", L"D"};
    return timeline;
}

// Every dwell is ten offsets long, even an incomplete one. The case cut short at 25 relies on
// this: its last dwell nominally ends at 30, so an answer of 25 can only come from the timeline's
// own end.
TzTimelineDwell gDwell(std::int32_t dwellIndex, std::int64_t begin, bool qComplete,
                       std::vector<TzDwellPosition> positions = {}) {
    TzTimelineDwell dwell;
    dwell.dwellIndex = dwellIndex;
    dwell.beginOffset = begin;
    dwell.endOffset = begin + 10;
    dwell.qComplete = qComplete;
    dwell.positions = std::move(positions);
    return dwell;
}

// A shot with no begin offset is a valid input, and the writer treats it as starting in the dwell.
TzProjectedArmShot gShot(const wchar_t* shotId, std::optional<std::int64_t> begin) {
    TzProjectedArmShot shot;
    shot.shotId = shotId;
    shot.beginOffset = begin;
    return shot;
}

// The load and unload stations come from the ring's problem, not from the timeline, which lists
// only its station ids.
std::string gWritten(const TzMachineTimeline& timeline) { return gServeScheduleTimelineJson(timeline, gRing().problem); }

TEST(ScheduleTimelineJson, AStatusOutsideTheTableIsRefusedBeforeAnyText) {
    // An enum can carry a number that has no named status. The values 4 and -1 catch a table check
    // that is off by one or tests one side only.
    for (const std::int32_t value : {4, -1, 2147483647}) {
        SCOPED_TRACE(value);
        const auto status = static_cast<TzTimelineStatus>(value);
        try {
            (void)gServeScheduleTimelineStatus(status);
            // Reached only if nothing was thrown; it records the failure and lets the loop go on
            // to the writer check.
            ADD_FAILURE() << "the status text was given";
        } catch (const std::logic_error& error) {
            // The message is compared because std::out_of_range, which the writer throws for an
            // unknown shot, is also a std::logic_error and would be caught here too.
            EXPECT_STREQ(error.what(), "Invalid timeline status");
        }
        TzMachineTimeline timeline = gTimeline(status);
        timeline.dwells.push_back(gDwell(1, 0, true));
        EXPECT_THROW((void)gWritten(timeline), std::logic_error);
    }
    EXPECT_EQ(gServeScheduleTimelineStatus(TzTimelineStatus::Complete), "complete");
    EXPECT_EQ(gServeScheduleTimelineStatus(TzTimelineStatus::Incomplete), "incomplete");
    EXPECT_EQ(gServeScheduleTimelineStatus(TzTimelineStatus::Conflict), "conflict");
    EXPECT_EQ(gServeScheduleTimelineStatus(TzTimelineStatus::NotSupported), "notSupported");
}

TEST(ScheduleTimelineJson, NotSupportedEndsAfterTheStopAndAnEmptyTimelineKeepsItsLists) {
    oExpectViewJson(gWritten(gTimeline(TzTimelineStatus::NotSupported)),
                    R"({"status":"notSupported","originDate":"2026-09-01","originMinuteOfDay":480,"diagnostics":[]})");

    // Dwells, moves and an end are never written for a timeline that is not supported.
    TzMachineTimeline unsupported = gTimeline(TzTimelineStatus::NotSupported);
    // Dwells, a move and an end are filled in so that their absence from the text is due to the
    // status and not to empty lists.
    unsupported.dwells.push_back(gDwell(1, 0, false));
    unsupported.moves.push_back({L"mv", L"", 0, 2, {}, TzTimingBasis::Measured});
    unsupported.endOffset = 5;
    // The stop transfer is the one part that survives notSupported. A default transfer writes its
    // names as empty strings and its basis as unknown, and leaves out all four minutes.
    unsupported.stopTransfer = TzCopyTransfer{};
    unsupported.stopTransfer->copy = L"a1";
    oExpectViewJson(gWritten(unsupported),
                    R"({"status":"notSupported","originDate":"2026-09-01","originMinuteOfDay":480,"diagnostics":[],)"
                    R"("stop":{"transfer":{"copy":"a1","holder":{"machineId":"","carrierId":"","crew":false,)"
                    R"("releaseId":""},"taker":{"machineId":"","carrierId":"","shotId":""},"basis":"unknown"}}})");

    // Unlike notSupported, an incomplete timeline keeps dwells and moves as empty arrays. It gets
    // no stoppedAt, since it has no end offset.
    TzMachineTimeline empty = gTimeline(TzTimelineStatus::Incomplete);
    empty.originMinuteOfDay = -30;
    // The second diagnostic takes its severity from a plain number and comes out as a note; its
    // empty message and ref are still written.
    empty.diagnostics = {{L"TIMELINE_X", L"Say \"x\".", L"2026-09-01|M1", TzTimingDiagnosticSeverity::Error},
                         {L"TIMELINE_Y", L"", L"", static_cast<TzTimingDiagnosticSeverity>(2)}};
    oExpectViewJson(gWritten(empty),
                    R"({"status":"incomplete","originDate":"2026-09-01","originMinuteOfDay":-30,"diagnostics":[)"
                    R"({"code":"TIMELINE_X","severity":"error","message":"Say \"x\".","ref":"2026-09-01|M1"},)"
                    R"({"code":"TIMELINE_Y","severity":"note","message":"","ref":""}],"dwells":[],"moves":[]})");
}

// If the last dwell is incomplete, its own index is used. Otherwise the stop lies in the dwell
// after the last, numbered by count: three complete dwells give 3 + 1 = 4, although their indexes
// run to 9, and no dwells give 0 + 1 = 1.
TEST(ScheduleTimelineJson, StoppedAtNamesTheDwellWhereTheProjectionStopped) {
    const struct {
        const char* name;
        std::vector<TzTimelineDwell> dwells;
        std::optional<std::int64_t> endOffset;
        bool qDrained;
        std::string stoppedAt;  // empty when not written
    } cases[] = {
        {"no dwells", {}, 0, false, R"({"dwellIndex":1,"offset":0})"},
        {"three complete dwells, whatever their indexes",
         {gDwell(7, 0, true), gDwell(8, 10, true), gDwell(9, 20, true)},
         30,
         false,
         R"({"dwellIndex":4,"offset":30})"},
        {"the last dwell cut short",
         {gDwell(7, 0, true), gDwell(8, 10, true), gDwell(9, 20, false)},
         25,
         false,
         R"({"dwellIndex":9,"offset":25})"},
        {"drained", {gDwell(1, 0, true)}, 10, true, ""},
        {"never ran", {}, std::nullopt, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TzMachineTimeline timeline = gTimeline();
        timeline.dwells = c.dwells;
        timeline.endOffset = c.endOffset;
        timeline.qDrained = c.qDrained;
        const std::string text = gWritten(timeline);
        const nlohmann::ordered_json json = nlohmann::ordered_json::parse(text);
        // The predicate and the written member must agree: a timeline has stopped when it has an
        // end offset and is not drained.
        EXPECT_EQ(qServeScheduleTimelineStopped(timeline), !c.stoppedAt.empty());
        if (c.stoppedAt.empty()) {
            EXPECT_FALSE(json.contains("stoppedAt")) << text;
        } else {
            // The ordered JSON type keeps members in the order they were written, so the dump can
            // be compared with the expected text directly.
            EXPECT_EQ(json.at("stoppedAt").dump(), c.stoppedAt);
            // The tail is the expected text plus the brace that closes the timeline. For
            // {"dwellIndex":4,"offset":30}, which has 28 characters, the last 29 are compared.
            EXPECT_EQ(text.substr(text.size() - c.stoppedAt.size() - 1), c.stoppedAt + "}") << "the last member";
        }
    }
}

TEST(ScheduleTimelineJson, CrewReleasesTransfersAndMovesWithTheirBases) {
    TzMachineTimeline timeline = gTimeline();
    TzCrewReleaseEvent unknownUnmount;
    // These parts are joined with bars into the id crew|2026-09-01|M1|K3|a2; the trailing 2 is not
    // written.
    unknownUnmount.release = {L"2026-09-01", L"M1", L"K3", L"a2", 2};
    unknownUnmount.copy = ring_fixture::CopyOf(L"a2");
    unknownUnmount.stationId = L"D";
    unknownUnmount.basis = TzTimingBasis::None;
    // The copy differs in having a known unmount time of zero. Zero must be written as
    // unmountMinutes, while an unset time leaves the member out.
    TzCrewReleaseEvent zeroUnmount = unknownUnmount;
    zeroUnmount.unmountMinutes = 0;
    zeroUnmount.basis = TzTimingBasis::DerivedFromCount;
    timeline.crewReleases = {unknownUnmount, zeroUnmount};

    TzCopyTransfer crew;
    crew.copy = L"b1";
    // Holder kind 2 is written as "crew":true and kind 1, used for the visit below, as false. The
    // release id is written for both.
    crew.holderKind = 2;
    crew.releaseId = L"crew|2026-09-01|M2|K1|b1";
    crew.holderMachineId = L"M2";
    crew.holderCarrierId = L"K1";
    crew.takerMachineId = L"M1";
    crew.takerCarrierId = L"K2";
    crew.takerShotId = L"s2";
    crew.basis = TzTimingBasis::Estimated;
    // Release, transfer, arrival and mount minutes are optional. The values show that zero and
    // negative minutes count as present, and that 4102444800, which is above the 32-bit limit of
    // 2147483647, is written whole.
    crew.releaseMinute = 100;
    crew.transferMinutes = 0;
    crew.arrivalMinute = -5;
    crew.mountBeginMinute = 4102444800LL;
    TzCopyTransfer visit = crew;
    visit.holderKind = 1;
    // A basis number without a name of its own is written as unknown; no exception is thrown,
    // unlike for a status outside the table.
    visit.basis = static_cast<TzTimingBasis>(6);
    // The assignment runs from right to left and clears all four optionals, so the expected visit
    // text ends right after its basis.
    visit.releaseMinute = visit.transferMinutes = visit.arrivalMinute = visit.mountBeginMinute = std::nullopt;
    timeline.transfers = {crew, visit};
    // The backslash in R\2 must come out escaped. A move without resources still writes an empty
    // array.
    timeline.moves = {{L"m1", L"", 10, 12, {L"R1", L"R\\2"}, TzTimingBasis::Standard},
                      {L"m2", L"", 22, 24, {}, TzTimingBasis::Default}};

    const std::string crewText =
        R"({"copy":"b1","holder":{"machineId":"M2","carrierId":"K1","crew":true,"releaseId":"crew|2026-09-01|M2|K1|b1"},)"
        R"("taker":{"machineId":"M1","carrierId":"K2","shotId":"s2"},"basis":"estimated","release":100,"minutes":0,)"
        R"("arrival":-5,"mountBegin":4102444800})";
    const std::string visitText =
        R"({"copy":"b1","holder":{"machineId":"M2","carrierId":"K1","crew":false,"releaseId":"crew|2026-09-01|M2|K1|b1"},)"
        R"("taker":{"machineId":"M1","carrierId":"K2","shotId":"s2"},"basis":"unknown"})";
    oExpectViewJson(gServeScheduleTransferJson(crew), crewText);
    oExpectViewJson(gServeScheduleTransferJson(visit), visitText);
    // Inside a timeline, a transfer has exactly the text its own writer gives, so the two strings
    // checked above are reused here. The crewReleases and transfers members appear because their
    // lists are filled; the empty timeline earlier has neither.
    oExpectViewJson(
        gWritten(timeline),
        R"({"status":"complete","originDate":"2026-09-01","originMinuteOfDay":480,"diagnostics":[],"crewReleases":[)"
        R"({"id":"crew|2026-09-01|M1|K3|a2","carrierId":"K3","copy":"a2","stationId":"D","basis":"unknown","minuteOffset":0},)"
        R"({"id":"crew|2026-09-01|M1|K3|a2","carrierId":"K3","copy":"a2","stationId":"D","basis":"derivedFromCount",)"
        R"("minuteOffset":0,"unmountMinutes":0}],"transfers":[)" +
            crewText + "," + visitText +
            R"(],"dwells":[],"moves":[{"moveId":"m1","beginOffset":10,"endOffset":12,"basis":"standard",)"
            R"("movementResourceIds":["R1","R\\2"]},{"moveId":"m2","beginOffset":22,"endOffset":24,)"
            R"("basis":"default","movementResourceIds":[]}]})");
}

TEST(ScheduleTimelineJson, PositionsFollowTheRingAndNameTheirShotsByStation) {
    // Each case is one dwell beginning at offset 10; shot s-early began at 5, s-late at 10 and
    // s-open has no begin.
    const struct {
        const char* name;
        // A position lists its carrier, its station, the shot active at the begin, the shot at the
        // end, and then further shot ids of the dwell. At a service station the last two supply
        // the candidates; at unload the shot that ends is not one of them.
        std::vector<TzDwellPosition> positions;
        // The first case lists its carriers out of order: the text follows A, B, D, skips C where
        // no carrier stands, drops K9 at X, and keeps K2 rather than K3 at B.
        std::string expected;
    } cases[] = {
        {"ring order, the first carrier at a station, none off the ring",
         {{L"K4", L"D", L"", L"", {}}, {L"K9", L"X", L"s-early", L"", {}}, {L"K2", L"B", L"s-early", L"", {}},
          {L"K3", L"B", L"s-late", L"", {}}, {L"K1", L"A", L"", L"", {}}},
         R"([{"armId":"K1","stationId":"A"},{"armId":"K2","stationId":"B","shotId":"s-early"},)"
         R"({"armId":"K4","stationId":"D"}])"},
        {"unload: S1 ends, S2 began before the dwell",
         {{L"K4", L"D", L"S1", L"S2", {L"S1", L"S2"}}},
         R"([{"armId":"K4","stationId":"D","endingShotId":"S1","shotId":"S2"}])"},
        {"unload: S1 ends, S2 begins in the dwell",
         {{L"K4", L"D", L"S1", L"S3", {L"S1", L"S3"}}},
         R"([{"armId":"K4","stationId":"D","endingShotId":"S1","startingShotId":"S3"}])"},
        {"the least candidate wins, a repeated one counts once, one without a begin starts",
         {{L"K4", L"D", L"", L"s-late", {L"s-open", L"", L"s-open", L"s-late"}}},
         R"([{"armId":"K4","stationId":"D","startingShotId":"s-late"}])"},
        {"a shot without a begin is starting",
         {{L"K4", L"D", L"S1", L"", {L"s-open"}}},
         R"([{"armId":"K4","stationId":"D","endingShotId":"S1","startingShotId":"s-open"}])"},
        {"load: the active shot is neither ended nor a candidate",
         {{L"K1", L"A", L"S1", L"", {}}},
         R"([{"armId":"K1","stationId":"A"}])"},
        {"load: the shot at the end is the candidate",
         {{L"K1", L"A", L"S1", L"S1", {}}},
         R"([{"armId":"K1","stationId":"A","shotId":"S1"}])"},
        {"elsewhere the active shot at the begin only",
         {{L"K3", L"C", L"", L"S2", {L"S2"}}, {L"K2", L"B", L"S1", L"S2", {L"S2"}}},
         R"([{"armId":"K2","stationId":"B","shotId":"S1"},{"armId":"K3","stationId":"C"}])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TzMachineTimeline timeline = gTimeline();
        // S2 is listed twice, and the first entry must win. Its begin of 9 lies before the dwell
        // at 10, so it is written as shotId; with 99 it would become startingShotId. S3 begins
        // exactly at 10 and therefore counts as starting.
        timeline.projectedShots = {gShot(L"S1", 0), gShot(L"S2", 9), gShot(L"S3", 10), gShot(L"s-early", 5),
                                   gShot(L"s-late", 10), gShot(L"s-open", std::nullopt), gShot(L"S2", 99)};
        timeline.dwells.push_back(gDwell(1, 10, true, c.positions));
        const std::string text = gWritten(timeline);
        // The closing brace in the searched text makes positions the last member of the dwell and
        // rules out any entry after the expected ones.
        EXPECT_NE(text.find(R"("positions":)" + c.expected + "}"), std::string::npos) << text;
        EXPECT_TRUE(nlohmann::json::accept(text)) << text;
    }
}

TEST(ScheduleTimelineJson, AServiceStationShotThatWasNotProjectedIsOutOfRange) {
    TzMachineTimeline timeline = gTimeline();
    // The unknown id is the shot at the end on unload station D, so it becomes a candidate, and
    // its begin has to be looked up among the projected shots, which are empty here.
    timeline.dwells.push_back(gDwell(1, 0, true, {{L"K4", L"D", L"", L"ghost", {}}}));
    EXPECT_THROW((void)gWritten(timeline), std::out_of_range);
    // At B only the shot active at the begin is named, and that one is empty, so the same unknown
    // id is never reached.
    timeline.dwells[0].positions[0].stationId = L"B";
    EXPECT_NO_THROW((void)gWritten(timeline)) << "only the service stations look shots up";
}

TEST(ScheduleTimelineJson, SpanMembers) {
    TzMachineTimeline stopped = gTimeline();
    stopped.endOffset = 40;
    // The copy is taken after the end offset is set, so both timelines end at 40 and differ only
    // in being drained.
    TzMachineTimeline drained = stopped;
    drained.qDrained = true;
    const struct {
        const char* name;
        // The cases point at the two local timelines, which must therefore be declared before the
        // table.
        const TzMachineTimeline* timeline;
        std::optional<std::int64_t> begin;
        std::optional<std::int64_t> end;
        // Each text starts with a comma because the members are appended to an object that already
        // has some; with neither offset nothing is added. The stopped flag needs a begin, no end
        // and a stopped timeline together, so a stretch with only an end, or one on a drained
        // timeline, does not get it.
        std::string expected;
    } cases[] = {
        {"begun on a stopped timeline", &stopped, 5, std::nullopt, R"(,"beginOffset":5,"stopped":true)"},
        {"begun and ended", &stopped, 5, 9, R"(,"beginOffset":5,"endOffset":9)"},
        {"ended only", &stopped, std::nullopt, 9, R"(,"endOffset":9)"},
        {"neither", &stopped, std::nullopt, std::nullopt, ""},
        {"begun on a drained timeline", &drained, -5, std::nullopt, R"(,"beginOffset":-5)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        oExpectViewMembers(gServeScheduleTimelineSpanFields(*c.timeline, c.begin, c.end), c.expected);
    }
}

}  // namespace
}  // namespace schedule_timeline_json_test
