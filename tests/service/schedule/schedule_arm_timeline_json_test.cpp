// An arm's part of a projected timeline: the work and slack of its lane, the spans of its cycle
// and opening shots, and how it passed each cycle; built from hand-made timelines.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "scheduler/problem/process_records.h"
#include "scheduler/timing/machine_timeline.h"
#include "service/schedule/schedule_arm_timeline_json.h"
#include "support/schedule_view_checks.h"

namespace schedule_arm_timeline_json_test {
namespace {

using namespace zarncli;

using TzOffset = std::optional<std::int64_t>;

// Hand-made records go through gServeScheduleArmTimelineFields, and the text it writes for one arm
// is compared with expected JSON members. Shot, Interval and Pass turn plain numbers into records,
// gArmTimeline joins them into one rich timeline, and gArmMembers spells out the answer with a
// hole for the stopped flag. The text starts with a comma, so it can follow other members of an
// object, or it is empty when there is no usable timeline. Each test builds its own timeline, so
// the tests share no changing state and can run in any order.
TzProjectedArmShot Shot(const std::wstring& shotId, const std::wstring& carrierId, std::optional<std::int32_t> cycle,
                        TzOffset begin, TzOffset end) {
    TzProjectedArmShot shot;
    shot.shotId = shotId;
    shot.carrierId = carrierId;
    shot.hasSourceCycle = cycle.has_value();
    shot.cycleIndex = cycle.value_or(0);
    shot.beginOffset = begin;
    shot.endOffset = end;
    return shot;
}

// Phase and basis come in as integers and are cast, so a test can also pass values that the writer
// has no text for, such as phase 8 or basis -1. Without a copy the interval has no mold to name,
// which is the case of I6 below.
TzTimelineInterval Interval(const std::wstring& id, TzTimelineIntervalKind kind, std::int64_t begin, std::int64_t end,
                            const std::wstring& station, const std::wstring& shotId, std::int32_t phase,
                            std::int32_t basis, std::optional<TzMoldCopy> copy = std::nullopt) {
    TzTimelineInterval interval;
    interval.intervalId = id;
    interval.kind = kind;
    interval.beginOffset = begin;
    interval.endOffset = end;
    interval.stationId = station;
    interval.shotId = shotId;
    interval.phase = static_cast<TzCyclePhase>(phase);
    interval.basis = static_cast<TzTimingBasis>(basis);
    interval.copy = std::move(copy);
    return interval;
}

// Offsets that are left out stay unset, which is not the same as 0: an unset begin or end is not
// written at all.
TzCycleSpan Pass(std::int32_t cycle, std::int32_t kind, const std::wstring& shotId = L"", TzOffset begin = {},
                 TzOffset end = {}) {
    TzCycleSpan pass;
    pass.cycleIndex = cycle;
    pass.kind = static_cast<TzCycleSpanKind>(kind);
    pass.shotId = shotId;
    pass.beginOffset = begin;
    pass.endOffset = end;
    return pass;
}

constexpr auto kWork = TzTimelineIntervalKind::Work;
constexpr auto kSlack = TzTimelineIntervalKind::Slack;
constexpr auto kMove = TzTimelineIntervalKind::Move;

// Arm A after a lane of B, with a second lane of A that must never be read: an opening shot
// that began and one that only ended, two shots of cycle 2 after one of cycle 1, and a shot of
// B; work in every handling way, a move and a shot-less interval; passes of every kind.
TzMachineTimeline gArmTimeline() {
    TzMachineTimeline timeline;
    timeline.status = TzTimelineStatus::Conflict;
    // With qDrained left at its default this end counts as a stop, which is why the test with
    // renamed carriers expects "stopped" without setting either field.
    timeline.endOffset = 100;
    // S2 is listed before S1 and shares cycle 2 with S3. The expected spans are S1 and then S2:
    // they come out by cycle, and the first listed shot of a cycle stands for it, even though S2
    // has no offsets and S3 runs from 60 to 90.
    timeline.projectedShots = {Shot(L"O1", L"A", std::nullopt, 5, std::nullopt),
                               Shot(L"S2", L"A", 2, std::nullopt, std::nullopt),
                               Shot(L"S1", L"A", 1, 10, 40),
                               Shot(L"X1", L"B", 1, 0, 9),
                               Shot(L"S3", L"A", 2, 60, 90),
                               Shot(L"O2", L"A", std::nullopt, std::nullopt, 3)};
    // Fill a lane completely before adding the next one: a later emplace_back can move the lanes
    // and leave this reference dangling.
    TzTimelineLane& other = timeline.lanes.emplace_back();
    other.carrierId = L"B";
    // The station is A but the lane belongs to B, so J1 would turn up in the answer if intervals
    // were picked by station instead of by the lane's carrier.
    other.intervals = {Interval(L"J1", kWork, 0, 9, L"A", L"X1", 2, 1)};
    TzTimelineLane& lane = timeline.lanes.emplace_back();
    lane.carrierId = L"A";
    // Of these six, I1, I4, I5 and I6 are written. I2 drops out as a move and I3 because it names
    // no shot. I5 stays although its station is B, since the lane decides whose time it is.
    lane.intervals = {Interval(L"I1", kWork, 10, 12, L"A", L"S1", 6, 1, TzMoldCopy{L"a1", L"MA"}),
                      Interval(L"I2", kMove, 12, 12, L"", L"S1", 6, 1),
                      Interval(L"I3", kWork, 12, 13, L"A", L"", 6, 1, TzMoldCopy{L"a1", L"MA"}),
                      Interval(L"I4", kSlack, 12, 14, L"A", L"S1", 6, 2, TzMoldCopy{L"a1", L"MA"}),
                      Interval(L"I5", kWork, 14, 44, L"B", L"S1", 2, 3, TzMoldCopy{L"a1", L"MA"}),
                      Interval(L"I6", kWork, 0, 5, L"D", L"O1", 5, 0)};
    // The kind of the last pass, 9, has no text, so only its cycle index is written; its shot S9
    // and its offsets 1 and 2 are dropped with the kind.
    lane.cycleSpans = {Pass(1, 0, L"S1"), Pass(2, 1, L"", 50), Pass(3, 1), Pass(4, 2), Pass(5, 9, L"S9", 1, 2)};
    TzTimelineLane& again = timeline.lanes.emplace_back();
    again.carrierId = L"A";
    again.intervals = {Interval(L"I9", kWork, 0, 1, L"A", L"S1", 2, 1)};
    return timeline;
}

std::string gArmMembers(const std::string& stopped) {
    // I4 carries a copy but is slack, and I5 is work in the heating phase, so neither names a
    // mold. I6 is demolding work without a copy, so it still gets the two members, with an empty
    // moldId and a copyCount of 1. Its shot O1 has no source cycle, hence "opening":true and no
    // cycleIndex.
    return R"(,"intervals":[)"
           R"({"intervalId":"I1","shotId":"S1","kind":"work","phase":"mounting","beginOffset":10,"endOffset":12,)"
           R"("stationId":"A","basis":"measured","opening":false,"cycleIndex":1,"moldId":"MA","copyCount":1},)"
           R"({"intervalId":"I4","shotId":"S1","kind":"slack","phase":"mounting","beginOffset":12,"endOffset":14,)"
           R"("stationId":"A","basis":"standard","opening":false,"cycleIndex":1},)"
           R"({"intervalId":"I5","shotId":"S1","kind":"work","phase":"heating","beginOffset":14,"endOffset":44,)"
           R"("stationId":"B","basis":"estimated","opening":false,"cycleIndex":1},)"
           R"({"intervalId":"I6","shotId":"O1","kind":"work","phase":"demolding","beginOffset":0,"endOffset":5,)"
           R"("stationId":"D","basis":"unknown","opening":true,"moldId":"","copyCount":1}],)"
           R"("cycleSpans":[{"shotId":"S1","cycleIndex":1,"beginOffset":10,"endOffset":40},)"
           R"({"shotId":"S2","cycleIndex":2}],)"
           R"("openingSpans":[{"shotId":"O1","beginOffset":5)" +
           stopped +
           R"(},{"shotId":"O2","endOffset":3}],)"
           R"("slotPasses":[{"cycleIndex":1,"kind":"shot","shotId":"S1"},)"
           R"({"cycleIndex":2,"kind":"emptyPass","beginOffset":50)" +
           stopped + R"(},{"cycleIndex":3,"kind":"emptyPass"},{"cycleIndex":4,"kind":"nominal"},{"cycleIndex":5}])";
}

// A span is marked stopped when it has a begin but no end, the timeline has an end and the machine
// did not drain. O1 and the pass of cycle 2 qualify. S2 and the pass of cycle 3 never began, and
// O2 has an end, so these stay unmarked in all three cases.
TEST(ScheduleArmTimelineJson, TheArmsLaneShotsAndPassesAreWrittenWithSpansThatKnowTheStop) {
    const struct {
        const char* name;
        TzOffset endOffset;
        bool qDrained;
        const char* stopped;
    } cases[] = {{"stopped", 100, false, R"(,"stopped":true)"},
                 {"drained", 100, true, ""},
                 {"never ran", std::nullopt, false, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TzMachineTimeline timeline = gArmTimeline();
        timeline.endOffset = c.endOffset;
        timeline.qDrained = c.qDrained;
        oExpectViewMembers(gServeScheduleArmTimelineFields(&timeline, TzMachineDayConfig{}, L"A"),
                           gArmMembers(c.stopped));
    }
}

TEST(ScheduleArmTimelineJson, NoTimelineAnUnsupportedOneOrOneWithoutLanesGivesNothing) {
    const TzMachineTimeline full = gArmTimeline();
    TzMachineTimeline unsupported = full;
    unsupported.status = TzTimelineStatus::NotSupported;
    TzMachineTimeline laneless = full;
    // The projected shots remain, so this shows that shots alone do not bring an answer: without
    // any lane the text is empty.
    laneless.lanes.clear();
    const TzMachineTimeline* const timelines[] = {nullptr, &unsupported, &laneless};
    for (const TzMachineTimeline* timeline : timelines) {
        EXPECT_EQ(gServeScheduleArmTimelineFields(timeline, TzMachineDayConfig{}, L"A"), "");
    }
}

TEST(ScheduleArmTimelineJson, AnArmWithoutTimeOfItsOwnStillHasItsFourMembers) {
    TzMachineTimeline timeline;
    // One lane is enough to get the four members, even with nothing in it. Compare the test above,
    // where no lanes at all give an empty text instead of empty arrays.
    timeline.lanes.emplace_back().carrierId = L"A";
    oExpectViewMembers(gServeScheduleArmTimelineFields(&timeline, TzMachineDayConfig{}, L"A"),
                       R"(,"intervals":[],"cycleSpans":[],"openingSpans":[],"slotPasses":[])");
    // Lanes, but none of the arm's (and ids differ in case only): its shots still show their spans.
    timeline = gArmTimeline();
    // Only the shots are renamed; the lanes keep "A" and "B". Asking for "a" then finds shots but
    // no lane, so the intervals and passes, which come from the lane, are empty, while both kinds
    // of span, which come from the shots, remain. X1 moves to "b" and stays out.
    for (TzProjectedArmShot& shot : timeline.projectedShots) shot.carrierId = shot.carrierId == L"A" ? L"a" : L"b";
    oExpectViewMembers(
        gServeScheduleArmTimelineFields(&timeline, TzMachineDayConfig{}, L"a"),
        R"(,"intervals":[],"cycleSpans":[{"shotId":"S1","cycleIndex":1,"beginOffset":10,"endOffset":40},)"
        R"({"shotId":"S2","cycleIndex":2}],"openingSpans":[{"shotId":"O1","beginOffset":5,"stopped":true},)"
        R"({"shotId":"O2","endOffset":3}],"slotPasses":[])");
}

TEST(ScheduleArmTimelineJson, AnIntervalOfAShotThatIsNotTheArmsFailsTheLookup) {
    TzMachineTimeline timeline = gArmTimeline();
    // Index 1 is the first lane of A. X1 is among the projected shots but is carried by B, so
    // looking it up among the shots of A throws. An interval with no shot id, like I3, is skipped
    // and does not throw.
    timeline.lanes[1].intervals.push_back(Interval(L"I7", kSlack, 0, 1, L"A", L"X1", 2, 1));
    EXPECT_THROW(gServeScheduleArmTimelineFields(&timeline, TzMachineDayConfig{}, L"A"), std::out_of_range);
}

TEST(ScheduleArmTimelineJson, PhasesAndBasesOutsideTheirTablesAreUnknownAndOnlyHandlingWorkNamesTheMold) {
    // Work names its mold in phases 1, 5, 6 and 7. The two slack rows repeat phases 1 and 7 to
    // show that the kind must fit as well as the phase.
    const struct {
        TzTimelineIntervalKind kind;
        std::int32_t phase;
        std::int32_t basis;
        const char* phaseText;
        const char* basisText;
        bool qMold;
    } cases[] = {
        {kWork, 0, 0, "unknown", "unknown", false},      {kWork, 1, 1, "chargeAndClose", "measured", true},
        {kWork, 2, 2, "heating", "standard", false},     {kWork, 3, 3, "preCooling", "estimated", false},
        {kWork, 4, 4, "cooling", "default", false},      {kWork, 5, 5, "demolding", "derivedFromCount", true},
        {kWork, 6, 6, "mounting", "unknown", true},      {kWork, 7, -1, "unmounting", "unknown", true},
        {kWork, 8, 7, "unknown", "unknown", false},      {kSlack, 1, 1, "chargeAndClose", "measured", false},
        {kSlack, 7, 1, "unmounting", "measured", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.phase) + " " + std::to_string(c.basis));
        TzMachineTimeline timeline;
        timeline.projectedShots = {Shot(L"S1", L"A", 1, 0, 9)};
        TzTimelineLane& lane = timeline.lanes.emplace_back();
        lane.carrierId = L"A";
        // Every row gets a copy, so a missing moldId can come only from the kind or the phase,
        // never from a lack of data.
        lane.intervals = {Interval(L"I1", c.kind, 0, 9, L"A", L"S1", c.phase, c.basis, TzMoldCopy{L"b2", L"MB"})};
        const std::string text = gServeScheduleArmTimelineFields(&timeline, TzMachineDayConfig{}, L"A");
        // Dropping the leading comma and adding braces turns the members into an object that can
        // be parsed.
        const nlohmann::json interval = nlohmann::json::parse("{" + text.substr(1) + "}")["intervals"].at(0);
        EXPECT_EQ(interval["phase"], c.phaseText);
        EXPECT_EQ(interval["basis"], c.basisText);
        EXPECT_EQ(interval.contains("moldId"), c.qMold);
        if (c.qMold) {
            // The mold is named by the second text of the copy, MB, not by b2. The closing "}]"
            // also fixes these two members as the last of the interval.
            EXPECT_NE(text.find(R"("moldId":"MB","copyCount":1}])"), std::string::npos) << text;
        }
    }
}

}  // namespace
}  // namespace schedule_arm_timeline_json_test
