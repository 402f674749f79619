// The machine days of a snapshot: one object per configuration of the problem with its figures,
// the clock's window, pitch, oven minutes, findings and timing state, the cycle grid, the arm
// entries matched to the clock's arm clocks by position and the projected timeline; from
// hand-made sessions, then from a refreshed candidate of the ring machine.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "scheduler/edits/schedule_view_refresh.h"
#include "scheduler/timing/machine_day_clock.h"
#include "service/schedule/schedule_arm_json.h"
#include "service/schedule/schedule_machine_days_json.h"
#include "service/schedule/schedule_session.h"
#include "service/schedule/schedule_timeline_json.h"
#include "service/serve_envelope.h"
#include "support/ring_timeline_fixture.h"
#include "support/schedule_view_checks.h"

namespace schedule_machine_days_json_test {
namespace {

using namespace zarncli;

const std::wstring kDay = L"2026-09-07";

TzMachineDayConfig Config(const std::wstring& date, const std::wstring& machineId) {
    TzMachineDayConfig config;
    config.date = date;
    config.machineId = machineId;
    config.cycleSlotCount = 3;
    config.nominalCycleMinutes = 200;
    config.declaredTurnsPerArm = 2;
    return config;
}

TzMachineDayClock Clock(const std::wstring& date, const std::wstring& machineId, std::int32_t pitch = 200) {
    TzMachineDayClock clock;
    clock.date = date;
    clock.machineId = machineId;
    clock.timingState = TzClockTimingState::Nominal;
    clock.gridTimingState = TzClockTimingState::Nominal;
    clock.windowStartMinute = 480;
    clock.windowEndMinute = 1500;
    clock.pitchMinutes = pitch;
    return clock;
}

// A selected candidate with one configuration of M1 on kDay and its clock.
struct TzDaysFixture {
    TqServeScheduleSession session;

    TzDaysFixture() {
        session.qSelected = true;
        session.problem.machineDayConfigs.push_back(Config(kDay, L"M1"));
        session.selected.clocks.push_back(Clock(kDay, L"M1"));
    }
    TzMachineDayConfig& config() { return session.problem.machineDayConfigs.front(); }
    TzMachineDayClock& clock() { return session.selected.clocks.front(); }
    nlohmann::json Day(std::size_t index = 0) const {
        const nlohmann::json days = nlohmann::json::parse(gServeScheduleMachineDaysJson(session));
        return days.at(index);
    }
};

TEST(ScheduleMachineDaysJson, NoSelectedCandidateOrNoConfigurationGivesAnEmptyArray) {
    TzDaysFixture f;
    f.session.qSelected = false;
    EXPECT_EQ(gServeScheduleMachineDaysJson(f.session), "[]");
    TzDaysFixture none;
    none.session.problem.machineDayConfigs.clear();
    EXPECT_EQ(gServeScheduleMachineDaysJson(none.session), "[]");
}

TEST(ScheduleMachineDaysJson, AMachineDayObjectHoldsItsFiguresClockAndGridInOrder) {
    TzDaysFixture f;
    f.config().qAvailable = false;
    f.config().machineDayStartMinute = 480;
    f.config().machineDayEndMinute = 1500;
    f.clock().qOverHeatingKnown = true;
    f.clock().overHeatingMinutes = -3;
    f.clock().diagnostics.resize(2);
    TzMachineDay& day = f.session.selected.machineDays.emplace_back();
    day.machineDayId = L"cand\"7";
    day.date = kDay;
    day.machineId = L"M1";
    oExpectViewJson(gServeScheduleMachineDaysJson(f.session),
                    R"([{"machineDayId":"cand\"7","date":"2026-09-07","machineId":"M1","qOpen":false,)"
                    R"("cycleSlotCount":3,"nominalCycleMinutes":200,"declaredTurnsPerArm":2,)"
                    R"("windowStartMinute":480,"windowEndMinute":1500,"shiftBoundaryMinutes":[],"pitchMinutes":200,)"
                    R"("overHeatingMinutes":-3,"idleOvenMinutes":null,"openIssueCount":2,"timingState":"nominal",)"
                    R"("cycleSpans":[{"cycleIndex":1,"startMinuteOfDay":480,"endMinuteOfDay":680},)"
                    R"({"cycleIndex":2,"startMinuteOfDay":680,"endMinuteOfDay":880},)"
                    R"({"cycleIndex":3,"startMinuteOfDay":880,"endMinuteOfDay":1080}],"arms":[]}])");
}

// The window members come together, from the clock, when the configuration states a window or
// shift boundaries of its own; a window stated on one side only counts.
TEST(ScheduleMachineDaysJson, TheWindowMembersFollowTheConfigurationAndTakeTheClocksValues) {
    const struct {
        const char* name;
        std::optional<std::int32_t> start;
        std::optional<std::int32_t> end;
        std::vector<std::int32_t> boundaries;
        bool qWindow;
    } cases[] = {{"neither", std::nullopt, std::nullopt, {}, false},
                 {"own window", 300, 900, {}, true},
                 {"start only", 300, -1, {}, true},
                 {"shift boundaries only", std::nullopt, std::nullopt, {720}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TzDaysFixture f;
        f.config().machineDayStartMinute = c.start;
        f.config().machineDayEndMinute = c.end;
        f.config().shiftBoundaryMinutes = c.boundaries;
        f.clock().shiftBoundaryMinutes = {700, 1320};  // the clock's copy is what is shown
        f.clock().idleOvenMinutes = 0;
        f.clock().qIdleOvenKnown = true;
        const nlohmann::ordered_json day = nlohmann::ordered_json::parse(gServeScheduleMachineDaysJson(f.session))[0];
        std::vector<std::string> keys;
        for (const auto& member : day.items()) keys.push_back(member.key());
        std::vector<std::string> expected = {"machineDayId", "date", "machineId", "qOpen", "cycleSlotCount",
                                             "nominalCycleMinutes", "declaredTurnsPerArm"};
        if (c.qWindow) expected.insert(expected.end(), {"windowStartMinute", "windowEndMinute", "shiftBoundaryMinutes"});
        expected.insert(expected.end(), {"pitchMinutes", "overHeatingMinutes", "idleOvenMinutes", "openIssueCount",
                                         "timingState", "cycleSpans", "arms"});
        EXPECT_EQ(keys, expected);
        EXPECT_EQ(day["idleOvenMinutes"], 0);
        EXPECT_EQ(day["overHeatingMinutes"], nullptr);
        if (c.qWindow) {
            EXPECT_EQ(day["windowStartMinute"], 480);
            EXPECT_EQ(day["windowEndMinute"], 1500);
            EXPECT_EQ(day["shiftBoundaryMinutes"], nlohmann::ordered_json::parse("[700,1320]"));
        }
    }
}

// The timing state is the clock's; the grid is laid only from a nominal or derived grid source
// and only over cycle slots that the configuration has.
TEST(ScheduleMachineDaysJson, TimingStateAndCycleGrid) {
    const struct {
        const char* name;
        std::int32_t timingState;
        std::int32_t gridState;
        std::int32_t cycleSlots;
        const char* timingText;
        std::size_t spans;
    } cases[] = {{"projected on a derived grid", 0, 2, 3, "projected", 3},
                 {"nominal", 1, 1, 2, "nominal", 2},
                 {"derived", 2, 2, 1, "derived", 1},
                 {"unknown without a grid", 3, 3, 3, "unknown", 0},
                 {"a value outside the table", 9, 0, 3, "unknown", 0},
                 {"no cycle slots", 1, 1, 0, "nominal", 0},
                 {"negative cycle slots", 1, 1, -2, "nominal", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TzDaysFixture f;
        f.config().cycleSlotCount = c.cycleSlots;
        f.clock().timingState = static_cast<TzClockTimingState>(c.timingState);
        f.clock().gridTimingState = static_cast<TzClockTimingState>(c.gridState);
        const nlohmann::json day = f.Day();
        EXPECT_EQ(day["timingState"], c.timingText);
        EXPECT_EQ(day["cycleSpans"].size(), c.spans);
    }
}

// Spans are neither clipped to the window nor wrapped at midnight, and their minutes are wide.
TEST(ScheduleMachineDaysJson, CycleSpansRunOnPastTheWindowAndMidnight) {
    TzDaysFixture f;
    f.clock().windowStartMinute = std::int64_t{1} << 33;
    f.clock().pitchMinutes = 2147483647;
    const nlohmann::json spans = f.Day()["cycleSpans"];
    ASSERT_EQ(spans.size(), 3U);
    EXPECT_EQ(spans[2]["startMinuteOfDay"], (std::int64_t{1} << 33) + 2 * std::int64_t{2147483647});
    EXPECT_EQ(spans[2]["endMinuteOfDay"], (std::int64_t{1} << 33) + 3 * std::int64_t{2147483647});
}

// Two configurations of one pair both draw on the first clock, timeline and machine day of it;
// a configuration the candidate planned no day for is named by its date and machine.
TEST(ScheduleMachineDaysJson, RecordsOfAPairAreTakenFirstAndMissingDaysAreNamedByThePair) {
    TzDaysFixture f;
    f.session.problem.machineDayConfigs.push_back(Config(kDay, L"M1"));
    f.session.problem.machineDayConfigs.push_back(Config(kDay, L"M2"));
    f.session.selected.clocks.push_back(Clock(kDay, L"M1", 999));
    f.session.selected.clocks.insert(f.session.selected.clocks.begin(), Clock(kDay, L"M2", 50));
    for (const wchar_t* id : {L"first", L"second"}) {
        TzMachineDay& day = f.session.selected.machineDays.emplace_back();
        day.machineDayId = id;
        day.date = kDay;
        day.machineId = L"M1";
    }
    TzMachineTimeline& timeline = f.session.selected.timelines.emplace_back();
    timeline.date = kDay;
    timeline.machineId = L"M1";
    timeline.status = TzTimelineStatus::NotSupported;
    TzMachineTimeline& broken = f.session.selected.timelines.emplace_back(timeline);
    broken.status = static_cast<TzTimelineStatus>(77);  // would throw if it were written

    const nlohmann::json days = nlohmann::json::parse(gServeScheduleMachineDaysJson(f.session));
    ASSERT_EQ(days.size(), 3U);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(days[i]["machineDayId"], "first");
        EXPECT_EQ(days[i]["pitchMinutes"], 200);
        EXPECT_EQ(days[i]["timeline"]["status"], "notSupported");
    }
    EXPECT_EQ(days[2]["machineDayId"], "2026-09-07|M2");
    EXPECT_EQ(days[2]["pitchMinutes"], 50);
    EXPECT_FALSE(days[2].contains("timeline"));
}

// Arm clocks go with the configuration's arms by position, whatever arm they name; an arm left
// without one is a broken clock.
TEST(ScheduleMachineDaysJson, ArmsTakeTheArmClockAtTheirPosition) {
    TzDaysFixture f;
    f.config().arms.emplace_back().armId = L"A";
    f.config().arms.emplace_back().armId = L"B";
    f.clock().armClocks.emplace_back().armId = L"B";
    f.clock().armClocks.back().steadyPitchMinutes = 11;
    f.clock().armClocks.emplace_back().armId = L"A";
    f.clock().armClocks.back().steadyPitchMinutes = 22;
    const nlohmann::json arms = f.Day()["arms"];
    ASSERT_EQ(arms.size(), 2U);
    EXPECT_EQ(arms[0]["armId"], "A");
    EXPECT_EQ(arms[0]["steadyPitchMinutes"], 11);
    EXPECT_EQ(arms[1]["armId"], "B");
    EXPECT_EQ(arms[1]["steadyPitchMinutes"], 22);
    EXPECT_EQ(arms[0]["cycleLimit"], 3);  // no machine day planned: the configuration's slots
    f.clock().armClocks.pop_back();
    EXPECT_THROW(gServeScheduleMachineDaysJson(f.session), std::out_of_range);
}

TEST(ScheduleMachineDaysJson, AConfigurationWithoutItsClockFailsTheWholeArray) {
    TzDaysFixture f;
    f.session.problem.machineDayConfigs.push_back(Config(L"2026-09-08", L"M1"));
    EXPECT_THROW(gServeScheduleMachineDaysJson(f.session), std::out_of_range);
    // A clock of the machine on another date, or of another machine on the date, is not it.
    f.session.selected.clocks.push_back(Clock(L"2026-09-08", L"M1 "));
    f.session.selected.clocks.push_back(Clock(L"2026-09-09", L"M1"));
    EXPECT_THROW(gServeScheduleMachineDaysJson(f.session), std::out_of_range);
}

// A refreshed ring candidate: every arm entry is the arm writer's text for the arm clock at the
// same position, the machine day is the planned one, and the timeline is the timeline writer's
// text, each placed unchanged.
TEST(ScheduleMachineDaysJson, ARefreshedRingDayPlacesItsArmEntriesAndTimelineUnchanged) {
    using ring_fixture::AnyOf;
    ring_fixture::TzRingFixture ring(4, 3, 4);
    ring.Load(L"K1", 1, {AnyOf(L"MA", 1)});
    ring.Load(L"K2", 2, {AnyOf(L"MB", 1)});
    oRefreshScheduleViews(ring.candidate, ring.problem);
    TqServeScheduleSession session;
    session.problem = ring.problem;
    session.selected = ring.candidate;
    session.qSelected = true;
    ASSERT_EQ(session.selected.timelines.size(), 1U);
    ASSERT_EQ(session.selected.clocks.size(), 1U);
    const TzMachineDayConfig& config = session.problem.machineDayConfigs[0];
    const TzMachineDayClock& clock = session.selected.clocks[0];
    const TzMachineTimeline& timeline = session.selected.timelines[0];
    const TzMachineDay* day = ring.MachineDay();
    ASSERT_NE(day, nullptr);

    const std::string written = gServeScheduleMachineDaysJson(session);
    EXPECT_EQ(written, "[" + gServeScheduleMachineDayJson(session, config, &timeline, clock) + "]");
    std::string arms = "[";
    for (std::size_t i = 0; i < config.arms.size(); ++i) {
        if (i > 0) arms += ',';
        arms += gServeScheduleArmJson(session, config, config.arms[i], &session.selected.machineDays[0], &timeline,
                                      clock.armClocks.at(i));
    }
    arms += "]";
    const std::string tail = ",\"arms\":" + arms + ",\"timeline\":" + gServeScheduleTimelineJson(timeline, session.problem) + "}]";
    ASSERT_GE(written.size(), tail.size());
    EXPECT_EQ(written.substr(written.size() - tail.size()), tail);
    const nlohmann::json parsed = nlohmann::json::parse(written);
    EXPECT_EQ(parsed[0]["machineDayId"], nlohmann::json::parse(gServeJsonString(day->machineDayId)));
}

}  // namespace
}  // namespace schedule_machine_days_json_test
