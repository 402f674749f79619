// Plate changes inside a shift and the clock of one arm over hand-built timelines.
#include "scheduler/timing/arm_cycle_clocks.h"

#include <gtest/gtest.h>

#include <limits>

#include "scheduler/solve/load_key.h"

namespace arm_cycle_clocks_test {
namespace {

// Checks when a plate change falls inside one shift, and which minutes and source an arm's clock
// gives each cycle. The first test uses a fixed set of slots and varies the shift boundaries. The
// clock tests start from a fixture holding a day, an arm and a one-lane timeline; they add shots
// or edit the timeline, then ask for the clock and compare its cycles and counts. Adding a shot
// updates the day, the projected shots and the lane's span together, because the clock ties span
// and shot by id.
const std::wstring kDate = L"2026-09-01";
using S = TzClockCycleSource;

TzCycleSlot gSlot(std::int32_t cycle, const std::wstring& mold) {
    TzArmLoad load;
    load.armId = L"K1";
    load.moldQtys = {{mold, 1, {}, false}};
    return {cycle, {load}};
}

// Cycle k starts on the grid at 360 + (k - 1) * 60, so the loads of cycles 3 and 5 start at 480
// and 600. A boundary separates them when it lies after 480 and no later than 600: 540 and 600
// give an empty result, while 420 and 480 leave the change inside the shift and return the earlier
// plate's key.
TEST(PlateReplacedInsideShift, BoundariesBetweenTheTwoGridStarts) {
    TzProblem problem;
    TzMachineDayConfig config;
    config.date = kDate;
    config.nominalCycleMinutes = 60;
    config.machineDayStartMinute = 360;
    config.machineDayEndMinute = 1200;
    const std::vector<TzCycleSlot> slots = {gSlot(1, L"X"), gSlot(3, L"P"), gSlot(5, L"Q")};
    // The expected result is the key of the nearest earlier load, cycle 3, and not that of cycle
    // 1. An empty result also covers an unchanged plate and a cycle with no load before it.
    const std::wstring previous = gLoadKey(slots[1].armLoads[0].moldQtys);
    const std::wstring next = gLoadKey(slots[2].armLoads[0].moldQtys);
    struct Case {
        std::vector<std::int32_t> boundaries;
        std::int32_t cycle;
        std::wstring plate;
        std::wstring expected;
    };
    const std::vector<Case> cases = {
        {{}, 5, next, previous},    {{420}, 5, next, previous}, {{540}, 5, next, L""}, {{480}, 5, next, previous},
        {{600}, 5, next, L""},      {{420}, 5, previous, L""},  {{420}, 1, next, L""},
        // The last 32-bit cycle starts far past the day; its grid start is computed in 64 bits.
        {{600}, std::numeric_limits<std::int32_t>::max(), next, L""},
    };
    for (const Case& c : cases) {
        config.shiftBoundaryMinutes = c.boundaries;
        EXPECT_EQ(gPlateReplacedInsideShift(problem, config, slots, L"K1", c.cycle, c.plate), c.expected)
            << (c.boundaries.empty() ? -1 : c.boundaries[0]) << " " << c.cycle;
    }
}

// Arm K1 over six cycles of a day with window 360 to 1200 and pitch 60; the timeline's origin
// is the plan date's midnight unless a test moves it.
struct ClockCase {
    TzMachineDayConfig config;
    TzMachineArm arm;
    TzMachineDay day;
    TzMachineTimeline timeline;

    // Spans are stored in cycle order, so cycle k sits at index k - 1. They start as Nominal with
    // no offsets, and the timeline counts as drained until a test says otherwise.
    ClockCase() {
        config.date = kDate;
        config.cycleSlotCount = 6;
        arm.armId = L"K1";
        day.date = kDate;
        timeline.date = kDate;
        timeline.originDate = kDate;
        timeline.lanes.push_back({L"K1", {}, {}});
        for (std::int32_t k = 1; k <= 6; ++k)
            timeline.lanes[0].cycleSpans.push_back({kDate, k, TzCycleSpanKind::Nominal, {}, {}, {}, {}});
        timeline.qDrained = true;
        timeline.endOffset = 0;
    }
    // k must be 1 to 6, as it indexes the existing spans. Without a begin the shot never started;
    // with a begin but no end it was still running when the timeline stopped.
    void Shot(std::int32_t k, std::optional<std::int64_t> begin, std::optional<std::int64_t> end) {
        const std::wstring id = L"shot" + std::to_wstring(k);
        day.cycleSlots.push_back(gSlot(k, L"P"));
        TzProjectedArmShot shot;
        shot.shotId = id;
        shot.carrierId = L"K1";
        shot.hasSourceCycle = true;
        shot.cycleIndex = k;
        shot.beginOffset = begin;
        shot.endOffset = end;
        timeline.projectedShots.push_back(shot);
        TzCycleSpan& span = timeline.lanes[0].cycleSpans[static_cast<std::size_t>(k - 1)];
        span.kind = TzCycleSpanKind::Shot;
        span.shotId = id;
    }
    // Passing false hands over a null timeline, which puts the cycles on the plain grid even when
    // shots were added.
    TzArmClock Clock(bool qTimeline = true) const {
        return gArmCycleClocks(config, 360, 1200, 60, arm, &day, qTimeline ? &timeline : nullptr);
    }
};

std::vector<std::tuple<S, std::int64_t, std::int64_t>> gMinutes(const TzArmClock& clock) {
    std::vector<std::tuple<S, std::int64_t, std::int64_t>> minutes;
    for (const TzClockCycle& cycle : clock.clockCycles)
        minutes.emplace_back(cycle.source, cycle.startMinuteOfDay, cycle.endMinuteOfDay);
    return minutes;
}

// Cycles 5 and 6 have no shot, so they trail from the end of shot 4 at the 60 minute pitch: 700 to
// 760, then 760 to 820. All six end before 1200 and count as within the window, though only four
// are completed shots.
TEST(ArmCycleClocks, ProjectedCyclesThenATrailAfterTheLastLoadedShot) {
    ClockCase c;
    c.Shot(1, 400, 460);
    c.Shot(2, 460, 520);
    c.Shot(3, 520, 600);
    c.Shot(4, 600, 700);
    const TzArmClock clock = c.Clock();
    EXPECT_EQ(gMinutes(clock), (std::vector<std::tuple<S, std::int64_t, std::int64_t>>{
                                   {S::Projected, 400, 460}, {S::Projected, 460, 520}, {S::Projected, 520, 600},
                                   {S::Projected, 600, 700}, {S::TrailingGrid, 700, 760}, {S::TrailingGrid, 760, 820}}));
    EXPECT_EQ(clock.projectedShotCount, 4);
    EXPECT_EQ(clock.completedShotsWithinWindow, 4);
    EXPECT_EQ(clock.cyclesWithinWindow, 6);
    EXPECT_FALSE(clock.steadyPitchMinutes) << "starts 460, 520, 600 are not evenly spaced";
    EXPECT_EQ(clock.clockCycles[0].shotId, L"shot1");

    // Without the timeline cycle 5 falls back to its grid start of 600 instead of trailing from
    // 700.
    const TzArmClock grid = c.Clock(false);
    EXPECT_EQ(std::get<1>(gMinutes(grid)[4]), 360 + 4 * 60);
    ClockCase closed = c;
    closed.config.qAvailable = false;
    EXPECT_EQ(closed.Clock(), grid) << "a closed day is on the grid";
}

TEST(ArmCycleClocks, StoppedUnbegunAndEmptyPassCycles) {
    ClockCase c;
    // A timeline that has not drained ends at 650, and that offset closes the shot left running:
    // shot 2 becomes Stopped from 600 to 650.
    c.timeline.qDrained = false;
    c.timeline.endOffset = 650;
    c.Shot(1, 400, 460);
    c.Shot(2, 600, std::nullopt);
    c.Shot(3, std::nullopt, std::nullopt);
    // An empty pass takes its times from the span itself, as no shot stands behind it. Its cycle
    // is Projected but carries no shot id.
    c.timeline.lanes[0].cycleSpans[3].kind = TzCycleSpanKind::EmptyPass;
    c.timeline.lanes[0].cycleSpans[3].beginOffset = 500;
    c.timeline.lanes[0].cycleSpans[3].endOffset = 560;
    const TzArmClock clock = c.Clock();
    const auto minutes = gMinutes(clock);
    EXPECT_EQ(minutes[1], std::make_tuple(S::Stopped, 600, 650));
    // Shot 3 never began, so cycle 3 keeps its grid minutes, 480 to 540, but still reports the
    // shot's id.
    EXPECT_EQ(minutes[2], std::make_tuple(S::Grid, 360 + 120, 360 + 180));
    EXPECT_EQ(clock.clockCycles[2].shotId, L"shot3");
    EXPECT_EQ(minutes[3], std::make_tuple(S::Projected, 500, 560));
    EXPECT_TRUE(clock.clockCycles[3].shotId.empty());
    EXPECT_EQ(clock.projectedShotCount, 2);
    // Only shot 1 counts as completed: shot 2 has no end, shot 3 no begin, and the empty pass is
    // no shot although it ends inside the window.
    EXPECT_EQ(clock.completedShotsWithinWindow, 1);
}

TEST(ArmCycleClocks, ALaterOriginPushesTheGridBack) {
    ClockCase c;
    // With the origin at 390 the first two cycles start at 390 and 450 instead of 360 and 420.
    c.timeline.originMinuteOfDay = 390;
    const TzArmClock clock = c.Clock();
    EXPECT_EQ(std::get<1>(gMinutes(clock)[0]), 390);
    EXPECT_EQ(std::get<1>(gMinutes(clock)[1]), 450);
    // The number of clock cycles follows the configured six slots, not the length of the lane's
    // spans.
    c.timeline.lanes[0].cycleSpans.resize(2);
    EXPECT_EQ(c.Clock().clockCycles.size(), 6u) << "cycles past the lane's spans stay on the grid";
}

// The gaps after the first must all be equal. Starts 100, 130, 190, 250 have gaps 30, 60, 60 and
// give 60; gaps 60, 60, 70 give none, and two starts leave no gap to judge. These starts lie
// before the window opens at 360, which does not stop a pitch from being found.
TEST(ArmCycleClocks, ASteadyPitchIgnoresTheFirstGap) {
    struct Case {
        std::vector<std::int64_t> starts;
        std::optional<std::int64_t> pitch;
    };
    for (const Case& t : std::vector<Case>{{{100, 130, 190, 250}, 60}, {{100, 160, 220, 290}, std::nullopt},
                                           {{100, 160}, std::nullopt}}) {
        ClockCase c;
        for (std::size_t i = 0; i < t.starts.size(); ++i)
            c.Shot(static_cast<std::int32_t>(i) + 1, t.starts[i], t.starts[i] + 20);
        EXPECT_EQ(c.Clock().steadyPitchMinutes, t.pitch) << t.starts.size();
    }
}

TEST(ArmCycleClocks, AShotSpanWithoutItsShotIsOutOfRange) {
    ClockCase c;
    c.Shot(1, 400, 460);
    // The span still says Shot and names "shot1", so the lookup by id fails with an exception
    // rather than falling back to the grid. Code that removes a projected shot must also reset its
    // span.
    c.timeline.projectedShots.clear();
    EXPECT_THROW(c.Clock(), std::out_of_range);
}

}  // namespace
}  // namespace arm_cycle_clocks_test
