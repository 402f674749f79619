// Invariants of projected timelines over random rings: 3 to 6 stations, 1 to 4 carriers at
// random distinct stations, random thermal and service targets and random planned cycles.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "scheduler/timing/timeline_projection.h"
#include "support/ring_timeline_fixture.h"

namespace timeline_projection_property_test {
namespace {

using namespace ring_fixture;

// Dwells and moves sit in two separate lists of the timeline. This common form lets both be sorted
// into one sequence and walked from minute 0 to the end.
struct TzStep {
    std::int64_t begin = 0;
    std::int64_t end = 0;
    bool qMove = false;
};

// Takes the carriers in the order in which positions, lanes and ending states must list them. A
// failed ASSERT leaves this function but not the test that called it, so the remaining rounds
// still run.
void oCheckInvariants(const TzMachineTimeline& timeline, std::int64_t indexMinutes,
                      const std::vector<std::wstring>& carriers) {
    const std::wstring key = L"timeline|c|" + timeline.date + L"|" + timeline.machineId;
    std::vector<TzStep> steps;
    for (std::size_t i = 0; i < timeline.dwells.size(); ++i) {
        const TzTimelineDwell& dwell = timeline.dwells[i];
        EXPECT_EQ(dwell.dwellIndex, static_cast<std::int32_t>(i) + 1);
        EXPECT_EQ(dwell.dwellId, key + L"|dwell|" + std::to_wstring(i + 1));
        // A dwell that takes no time must not be recorded. The index and id checks above still
        // hold without holes, because numbers go to recorded dwells.
        EXPECT_GE(dwell.endOffset - dwell.beginOffset, 1);
        ASSERT_EQ(dwell.positions.size(), carriers.size());
        for (std::size_t c = 0; c < carriers.size(); ++c) EXPECT_EQ(dwell.positions[c].carrierId, carriers[c]);
        steps.push_back({dwell.beginOffset, dwell.endOffset, false});
    }
    for (std::size_t i = 0; i < timeline.moves.size(); ++i) {
        const TzTimelineMove& move = timeline.moves[i];
        EXPECT_EQ(move.endOffset - move.beginOffset, indexMinutes);
        EXPECT_EQ(move.moveId, key + L"|move|" + std::to_wstring(i + 1));
        steps.push_back({move.beginOffset, move.endOffset, true});
    }
    // Dwells were pushed before moves, so at an equal begin the stable sort keeps the dwell ahead
    // of the move.
    std::stable_sort(steps.begin(), steps.end(), [](const TzStep& a, const TzStep& b) { return a.begin < b.begin; });
    // End of the previous step. A dwell 0-30 and a move 30-32 require the next step to begin at
    // 32, and the first step has to begin at 0.
    std::int64_t at = 0;
    bool qLastWasDwell = false;
    for (const TzStep& step : steps) {
        EXPECT_EQ(step.begin, at) << "dwells and moves follow each other without gap or overlap";
        // Two moves in a row are allowed: the dwell between them had length 0 and left no record.
        EXPECT_FALSE(!step.qMove && qLastWasDwell) << "two dwells never follow each other";
        qLastWasDwell = !step.qMove;
        at = step.end;
    }
    // The end has to be present for stopped timelines too, and equals the end of the last step, or
    // 0 when nothing was recorded. The ASSERT also guards the dereference below.
    ASSERT_TRUE(timeline.endOffset);
    EXPECT_EQ(*timeline.endOffset, at);
    ASSERT_EQ(timeline.lanes.size(), carriers.size());
    ASSERT_EQ(timeline.endingCarrierStates.size(), carriers.size());
    for (std::size_t c = 0; c < carriers.size(); ++c) {
        EXPECT_EQ(timeline.lanes[c].carrierId, carriers[c]);
        EXPECT_EQ(timeline.endingCarrierStates[c].carrierId, carriers[c]);
    }
    // The implication runs one way: a timeline that is not drained may have a stop code or none.
    EXPECT_TRUE(!timeline.qDrained || timeline.stopCode.empty()) << "qDrained implies no stop";
    for (const TzTimelineLane& lane : timeline.lanes) {
        for (const TzTimelineInterval& interval : lane.intervals) {
            // An interval, unlike a dwell, may have length 0.
            EXPECT_LE(interval.beginOffset, interval.endOffset);
            EXPECT_LE(interval.endOffset, at);
        }
    }
}

TEST(TimelineProperty, RandomRingsKeepTheTimelineInvariants) {
    // The seed is fixed, so a failing round can be repeated. The distributions and the shuffle are
    // not specified to the bit by the standard, so another standard library may draw other rings.
    std::mt19937 random(20260901);
    int drained = 0;
    int stopped = 0;
    for (int round = 0; round < 50; ++round) {
        const int stations = std::uniform_int_distribution<int>(3, 6)(random);
        // Capped by the number of stations, because every carrier needs one of its own: a ring of
        // 3 gets at most 3 carriers.
        const int carrierCount = std::uniform_int_distribution<int>(1, std::min(4, stations))(random);
        TzRingFixture f(stations, carrierCount, 4);
        std::vector<int> places(static_cast<std::size_t>(stations));
        for (int i = 0; i < stations; ++i) places[static_cast<std::size_t>(i)] = i;
        // After the shuffle the first carrierCount entries are distinct stations. Two carriers at
        // one station would be refused as a conflict before the walk starts.
        std::shuffle(places.begin(), places.end(), random);
        for (int c = 0; c < carrierCount; ++c)
            f.Config().carrierOpeningStates[static_cast<std::size_t>(c)].stationId =
                std::wstring(1, static_cast<wchar_t>(L'A' + places[static_cast<std::size_t>(c)]));
        const std::int32_t index = std::uniform_int_distribution<std::int32_t>(1, 5)(random);
        // The same duration goes to every transition, so that the check can compare each move with
        // a single number.
        for (TzTransition& transition : f.Topology().transitions) transition.duration.targetMinutes = index;
        for (const std::wstring mold : {L"MA", L"MB"}) {
            TzMoldCycleTimes& times = f.Recipe(mold).cycleTimes;
            for (TzDurationWindow* window : {&times.heating, &times.cooling, &times.mounting, &times.demolding}) {
                // Of the 44 possible values the three negative ones leave the window empty, an
                // unknown duration, which is how rounds come to stop early. A target of 0 is a
                // known duration and stays valid.
                const std::int32_t target = std::uniform_int_distribution<std::int32_t>(-3, 40)(random);
                *window = target < 0 ? TzDurationWindow{} : TzDurationWindow{0, target, 200, TzTimingBasis::Measured};
            }
        }
        for (int c = 1; c <= carrierCount; ++c) {
            for (std::int32_t cycle = 1; cycle <= 4; ++cycle) {
                // 0 leaves the cycle without a load, 1 and 2 load MA, and 3 loads MB. Skipped
                // cycles produce carriers with gaps in their plan.
                const int pick = std::uniform_int_distribution<int>(0, 3)(random);
                if (pick == 0) continue;
                f.Load(L"K" + std::to_wstring(c), cycle,
                       pick == 3 ? std::vector<TzMoldQty>{AnyOf(L"MB", 1)} : std::vector<TzMoldQty>{AnyOf(L"MA", 1)});
            }
        }
        const TzMachineTimeline timeline = f.Project();
        SCOPED_TRACE(round);
        oCheckInvariants(timeline, index, f.Topology().carrierIds);
        (timeline.qDrained ? drained : stopped) += 1;
    }
    // Guards against a test that proves little: at least 6 of the 50 rounds must drain and at
    // least 6 must not. A change to the ranges above can upset this balance.
    EXPECT_GT(drained, 5);
    EXPECT_GT(stopped, 5);
}

}  // namespace
}  // namespace timeline_projection_property_test
