// The setup walk of an arm schedule against the projected openings of its dates: persistences,
// transitions and where each date's plate comes from, with a brute-force recount of random
// schedules.
#include "scheduler/edits/arm_setup_walk.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace arm_setup_walk_test {
namespace {

const std::wstring kDay1 = L"2024-03-05";
const std::wstring kDay2 = L"2024-03-06";

TzMoldQty Q(const std::wstring& mold, std::int32_t qty) { return {mold, qty, {}, false}; }

TzArmSchedule gSchedule(const std::vector<std::pair<std::wstring, std::vector<TzMoldQty>>>& cycles) {
    TzArmSchedule schedule;
    schedule.arm = {0, 0};
    schedule.machineId = L"K1";
    schedule.armId = L"A";
    std::wstring date;
    std::int32_t index = 0;
    for (const auto& [cycleDate, molds] : cycles) {
        index = cycleDate == date ? index + 1 : 1;
        date = cycleDate;
        TzArmCycleLoad cycle;
        cycle.date = cycleDate;
        cycle.cycleIndex = index;
        cycle.armLoad.armId = L"A";
        cycle.armLoad.moldQtys = molds;
        schedule.cycleLoadSeq.push_back(cycle);
    }
    return schedule;
}

// A timeline of K1 on the date whose arm A opened with the given copies ("mold#n").
TzMachineTimeline gOpening(const std::wstring& date, const std::vector<std::wstring>& molds, bool qKnown = true,
                           const std::wstring& armId = L"A") {
    TzMachineTimeline timeline;
    timeline.date = timeline.originDate = date;
    timeline.machineId = L"K1";
    TzCarrierDayAllocation allocation;
    allocation.mountedKnown = qKnown;
    for (std::size_t k = 0; k < molds.size(); ++k)
        allocation.mountedAtOpening.push_back({molds[k] + L"#" + std::to_wstring(k + 1), molds[k]});
    timeline.carrierAllocations[{date, L"K1", armId}] = allocation;
    return timeline;
}

// "date|cycle from>to" per transition, with each side's molds as mold×count.
std::vector<std::wstring> gTransitions(const TzArmSetupWalk& walk) {
    const auto text = [](const std::vector<TzMoldQty>& molds) {
        std::wstring out;
        for (const TzMoldQty& mold : molds) out += mold.moldId + L"x" + std::to_wstring(mold.qty);
        return out;
    };
    std::vector<std::wstring> texts;
    for (const TzArmSetupTransition& t : walk.transitions)
        texts.push_back(t.toDate + L"|" + std::to_wstring(t.toCycleIndex) + L" " + text(t.fromMoldQtys) + L">" +
                        text(t.toMoldQtys));
    return texts;
}

using Texts = std::vector<std::wstring>;
const std::vector<TzMoldQty> A{Q(L"A", 1)};
const std::vector<TzMoldQty> B{Q(L"B", 1)};
const std::vector<TzMoldQty> kEmpty{};

struct WalkCase {
    const char* name;
    TzArmSchedule schedule;
    std::vector<TzMachineTimeline> timelines;
    std::int32_t persistences;
    Texts transitions;
};

TEST(ArmSetupWalk, PersistencesAndTransitions) {
    const WalkCase cases[] = {
        {"A, B, A on a date opened with A", gSchedule({{kDay1, A}, {kDay1, B}, {kDay1, A}}), {gOpening(kDay1, {L"A"})}, 1,
         {kDay1 + L"|2 Ax1>Bx1", kDay1 + L"|3 Bx1>Ax1"}},
        {"unknown opening: the first load only sets the plate", gSchedule({{kDay1, A}, {kDay1, B}, {kDay1, B}}),
         {gOpening(kDay1, {L"A"}, false)}, 1, {kDay1 + L"|2 Ax1>Bx1"}},
        {"an empty cycle keeps the plate", gSchedule({{kDay1, A}, {kDay1, kEmpty}, {kDay1, A}}), {}, 1, {}},
        {"an empty opening plate counts nothing", gSchedule({{kDay1, A}, {kDay1, A}}), {gOpening(kDay1, {})}, 1, {}},
        {"each date restarts from its own opening", gSchedule({{kDay1, A}, {kDay1, B}, {kDay2, A}, {kDay2, B}}),
         {gOpening(kDay1, {L"A"}), gOpening(kDay2, {L"A"})}, 2, {kDay1 + L"|2 Ax1>Bx1", kDay2 + L"|2 Ax1>Bx1"}},
        {"a date without a timeline starts unknown", gSchedule({{kDay1, A}, {kDay2, B}}), {gOpening(kDay1, {L"A"})}, 1,
         {}},
        {"an allocation of another arm leaves the plate unknown", gSchedule({{kDay1, A}}),
         {gOpening(kDay1, {L"B"}, true, L"Z")}, 0, {}},
        {"two copies of one mold are summed in the plate before a change", gSchedule({{kDay1, B}}),
         {gOpening(kDay1, {L"C", L"A", L"A"})}, 0, {kDay1 + L"|1 Ax2Cx1>Bx1"}},
        {"the opening plate's copies make the load's key", gSchedule({{kDay1, {Q(L"A", 2)}}}),
         {gOpening(kDay1, {L"A", L"A"})}, 1, {}},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TzArmSetupWalk walk = gArmSetupWalk(c.schedule, c.timelines);
        EXPECT_EQ(walk.setupPersistenceCount, c.persistences);
        EXPECT_EQ(gTransitions(walk), c.transitions);
        EXPECT_EQ(gArmSetupWalk(c.schedule, gOriginTimelineIndex(c.timelines)), walk);
    }
}

TEST(ArmSetupWalk, OpeningPlateComesFromTheFirstMatchingTimeline) {
    std::vector<TzMachineTimeline> timelines{gOpening(kDay1, {L"B", L"A"}), gOpening(kDay1, {L"C"})};
    const TzProjectedOpeningPlate plate = gProjectedOpeningPlate(timelines, kDay1, L"K1", L"A");
    EXPECT_TRUE(plate.qKnown);
    EXPECT_EQ(plate.plateKey, L"A:1+B:1");
    EXPECT_EQ(plate.moldQtys, (std::vector<TzMoldQty>{Q(L"B", 1), Q(L"A", 1)}));
    // A copy released during the day leaves the opening as it was.
    timelines[0].carrierAllocations.begin()->second.mountedAtEnd.clear();
    EXPECT_EQ(gProjectedOpeningPlate(timelines, kDay1, L"K1", L"A"), plate);
    EXPECT_EQ(gProjectedOpeningPlate(timelines, kDay2, L"K1", L"A"), TzProjectedOpeningPlate{});
    EXPECT_EQ(gProjectedOpeningPlate(timelines, kDay1, L"K2", L"A"), TzProjectedOpeningPlate{});
    // The walk over the index opens from the same first timeline.
    const TzArmSetupWalk walk = gArmSetupWalk(gSchedule({{kDay1, {Q(L"C", 1)}}}), gOriginTimelineIndex(timelines));
    ASSERT_EQ(walk.transitions.size(), 1u);
    EXPECT_EQ(walk.transitions[0].fromMoldQtys, (std::vector<TzMoldQty>{Q(L"A", 1), Q(L"B", 1)}));
}

// The plate is what is mounted: a carrier whose station and shot are unknown (a machine without
// stations, or the day after a stopped one) still opens with the copies known to be on it, and
// one whose station is known but whose copies are not opens unknown.
TEST(ArmSetupWalk, TheOpeningPlateIsKnownWhenItsMountedCopiesAre) {
    std::vector<TzMachineTimeline> timelines{gOpening(kDay1, {L"A"})};
    TzCarrierDayAllocation& allocation = timelines[0].carrierAllocations.begin()->second;
    allocation.openingKnown = false;
    EXPECT_EQ(gArmSetupWalk(gSchedule({{kDay1, A}}), timelines).setupPersistenceCount, 1);
    allocation.openingKnown = true;
    allocation.mountedKnown = false;
    EXPECT_EQ(gProjectedOpeningPlate(timelines, kDay1, L"K1", L"A"), TzProjectedOpeningPlate{});
}

TEST(ArmSetupWalk, PlateMoldQtysSumPerMoldInIdOrder) {
    EXPECT_EQ(gPlateMoldQtys({Q(L"b", 1), Q(L"B", 2), Q(L"b", -1), Q(L"A", 0), {L"B", 1, {L"B#1"}, true}}),
              (std::vector<TzMoldQty>{Q(L"A", 0), Q(L"B", 3), Q(L"b", 0)}));
    EXPECT_TRUE(gPlateMoldQtys({}).empty());
}

// Random schedules over two dates with random openings: every loaded cycle that meets a known,
// non-empty plate is either a persistence or a transition.
TEST(ArmSetupWalk, EveryLoadMetWithAKnownPlateIsCounted) {
    std::mt19937 random(48);
    const std::vector<std::vector<TzMoldQty>> loads{kEmpty, A, B, {Q(L"A", 1), Q(L"B", 1)}};
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::pair<std::wstring, std::vector<TzMoldQty>>> cycles;
        std::vector<TzMachineTimeline> timelines;
        std::int32_t met = 0;
        for (const std::wstring& date : {kDay1, kDay2}) {
            const int opening = static_cast<int>(random() % 4);  // 3: no timeline
            if (opening < 3) timelines.push_back(gOpening(date, opening == 0 ? Texts{} : opening == 1 ? Texts{L"A"} : Texts{L"B"}));
            bool qKnown = opening >= 1 && opening <= 2;
            for (int cycle = static_cast<int>(random() % 5); cycle > 0; --cycle) {
                const std::vector<TzMoldQty>& load = loads[random() % loads.size()];
                cycles.push_back({date, load});
                if (load.empty()) continue;
                if (qKnown) ++met;
                qKnown = true;
            }
        }
        const TzArmSetupWalk walk = gArmSetupWalk(gSchedule(cycles), timelines);
        EXPECT_EQ(walk.setupPersistenceCount + static_cast<std::int32_t>(walk.transitions.size()), met);
    }
}

}  // namespace
}  // namespace arm_setup_walk_test
