// Arm day plans of a machine-day candidate and the arm-day fields of its score.
#include "scheduler/solve/arm_day_plans.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scheduler/edits/arm_schedule_sequences.h"

namespace arm_day_plans_test {
namespace {

// The one date of all loads, plans and candidates here. Cycle slots are first spread into one
// entry per cycle for a single arm, then summed up as an arm day plan, and the plans are finally
// counted into the score. The tests follow that path: the spreading, then the plans with their
// totals, then the score fields of single plans, and last a day that yields no plan.
const std::wstring kDate = L"2024-03-05";

TzArmLoad gLoad(const std::wstring& armId, const std::wstring& moldId, std::int32_t qty = 1) {
    TzArmLoad load;
    load.arm = {7, 7};  // not the arm's own reference: the plans must set it
    load.armId = armId;
    // The key names both arm and mold, for example A2|M1|layout, so a test can tell from the key
    // alone which load was picked.
    load.layoutRecordKey = armId + L"|" + moldId + L"|layout";
    load.moldQtys.push_back({moldId, qty, {}, false});
    return load;
}

// Machine K1 of factory machine 3 with arms A1, A2 and A3 (unavailable), five slots.
TzMachineDayConfig gConfig() {
    TzMachineDayConfig config;
    config.date = kDate;
    config.machineId = L"K1";
    config.cycleSlotCount = 5;
    for (std::int32_t k = 0; k < 3; ++k) {
        TzMachineArm& arm = config.arms.emplace_back();
        arm.armId = L"A" + std::to_wstring(k + 1);
        arm.armIndex = k;
        arm.armRef = {3, k};
        // Only the third arm is unavailable; it still gets an id, an index and a reference like
        // the others.
        arm.qAvailable = k != 2;
    }
    return config;
}

TzMachineDayCand gCand(const std::vector<std::vector<TzArmLoad>>& cycles) {
    TzMachineDayCand cand;
    cand.candId = L"c1";
    cand.date = kDate;
    cand.machineId = L"K1";
    // Position k becomes cycle k + 1. No bounds are set, so a test that needs them adds its own.
    for (std::size_t k = 0; k < cycles.size(); ++k)
        cand.cycleSlots.push_back({static_cast<std::int32_t>(k + 1), cycles[k]});
    return cand;
}

TEST(ArmDayPlans, CycleLoadsOfOneArmByCycleIndex) {
    TzArmSchedule schedule;
    schedule.arm = {3, 1};
    schedule.machineId = L"K1";
    schedule.armId = L"A2";
    // Cycle 1 and cycle 3 have no slot, index 0 is out of range, and index 2 comes twice with two
    // loads of A2 in its first slot.
    const std::vector<TzCycleSlot> slots = {
        {0, {gLoad(L"A2", L"M0")}},
        {2, {gLoad(L"A1", L"M9"), gLoad(L"A2", L"M1"), gLoad(L"A2", L"M8")}},
        {2, {gLoad(L"A2", L"M7")}},
    };
    // A count of 0 adds nothing, although slots exist.
    oAddArmCycleLoads(schedule, slots, kDate, 0);
    EXPECT_TRUE(schedule.cycleLoadSeq.empty());

    oAddArmCycleLoads(schedule, slots, kDate, 3);
    // One entry per cycle from 1 to the count, so the missing cycles 1 and 3 are filled with empty
    // loads and positions match cycle numbers.
    ASSERT_EQ(schedule.cycleLoadSeq.size(), 3U);
    for (std::int32_t k = 0; k < 3; ++k) {
        const TzArmCycleLoad& entry = schedule.cycleLoadSeq[static_cast<std::size_t>(k)];
        EXPECT_EQ(entry.date, kDate);
        EXPECT_EQ(entry.cycleIndex, k + 1);
        // The reference comes from the schedule, not from the load's own {7, 7}, and the empty
        // cycles carry it too.
        EXPECT_EQ(entry.armLoad.arm, schedule.arm);
        EXPECT_EQ(entry.armLoad.armId, L"A2");
        // The key is copied from the load to the entry; for an empty cycle both are expected to
        // agree as well.
        EXPECT_EQ(entry.layoutRecordKey, entry.armLoad.layoutRecordKey);
    }
    EXPECT_TRUE(schedule.cycleLoadSeq[0].armLoad.moldQtys.empty());
    EXPECT_TRUE(schedule.cycleLoadSeq[2].armLoad.moldQtys.empty());
    // The first slot of index 2 and its first load of the arm; the slot of index 0 is never read.
    EXPECT_EQ(schedule.cycleLoadSeq[1].armLoad.moldQtys[0].moldId, L"M1");
    EXPECT_EQ(schedule.cycleLoadSeq[1].layoutRecordKey, L"A2|M1|layout");
}

TEST(ArmDayPlans, PlansOfAvailableArmsUpToTheirBound) {
    const TzMachineDayConfig config = gConfig();
    // Three cycles against five configured slots: A1 is loaded in all three, A2 in the first only,
    // and the unavailable A3 in the third.
    TzMachineDayCand cand = gCand({{gLoad(L"A1", L"M1"), gLoad(L"A2", L"M2")}, {gLoad(L"A1", L"M1")},
                                   {gLoad(L"A1", L"M1"), gLoad(L"A3", L"M3")}});
    // Only the first bound of an arm counts.
    for (const std::int32_t limit : {2, 4}) {
        // A1 gets the limits 2 and 4. Its plan must stop at 2, which leaves its load in cycle 3
        // uncounted.
        TzArmCycleBound& bound = cand.armCycleBounds.emplace_back();
        bound.armId = L"A1";
        bound.cycleLimit = limit;
    }
    const std::vector<TzArmDayPlan> plans = gArmDayPlans(config, cand);
    // A3 is unavailable and gets no plan, even though the candidate loads it.
    ASSERT_EQ(plans.size(), 2U);
    EXPECT_EQ(plans[0].armId, L"A1");
    EXPECT_EQ(plans[0].arm, (TqArmRef{3, 0}));
    EXPECT_EQ(plans[0].machineId, L"K1");
    EXPECT_EQ(plans[0].date, kDate);
    EXPECT_EQ(plans[0].cycleSlotCount, 2);
    EXPECT_EQ(plans[0].usedCycleSlotCount, 2);
    // The same mold in cycles 1 and 2 makes one run.
    EXPECT_EQ(plans[0].runSegments.size(), 1U);
    EXPECT_EQ(plans[1].armId, L"A2");
    // A2 has no bound, so its plan takes all five configured slots, also those past the
    // candidate's last cycle: 1 used and 4 empty.
    EXPECT_EQ(plans[1].cycleSlotCount, 5);
    EXPECT_EQ(plans[1].usedCycleSlotCount, 1);
    EXPECT_EQ(plans[1].emptyCycleSlotCount, 4);
    // Cycle 5 is empty, so nothing stays on the arm at the end of the day. That is why only A1
    // counts as carry-out below.
    EXPECT_TRUE(plans[1].endingMoldQtys.empty());

    TzScore score;
    oRefreshArmDayMetrics(score, config, cand);
    // Sums over the two plans: 2 + 5 slots available, 0 + 4 empty and 2 + 1 used.
    EXPECT_EQ(score.availableArmSlotCount, 7);
    EXPECT_EQ(score.emptyArmSlotCount, 4);
    EXPECT_EQ(score.usedArmSlotCount, 3);
    EXPECT_EQ(score.armSlotUtilizationPct, 43);  // (300 + 3) / 7
    EXPECT_EQ(score.openedArmDayCount, 2);
    EXPECT_EQ(score.armRunSegmentCount, 2);
    // A1 holds one load through all its slots and is stable. A2 has empty slots and is not.
    EXPECT_EQ(score.stableArmDayCount, 1);
    EXPECT_EQ(score.carryOutArmDayCount, 1);
    EXPECT_EQ(score.fragmentedArmRunCount, 0);
}

// One arm's day from its loads, "" for an empty cycle.
TzArmDayPlan gPlan(const std::vector<std::wstring>& molds) {
    TzArmSchedule schedule;
    schedule.armId = L"A1";
    std::vector<TzCycleSlot> slots;
    for (std::size_t k = 0; k < molds.size(); ++k) {
        slots.push_back({static_cast<std::int32_t>(k + 1), {}});
        // An empty mold id leaves the slot in place without a load, so the cycle still counts as
        // an empty one.
        if (!molds[k].empty()) slots.back().armLoads.push_back(gLoad(L"A1", molds[k]));
    }
    oAddArmCycleLoads(schedule, slots, kDate, static_cast<std::int32_t>(molds.size()));
    // One schedule with one date gives one plan. With no molds at all there would be no entries,
    // and at() throws where plain indexing would be undefined.
    return gArmDayPlanSeq(schedule).at(0);
}

TEST(ArmDayPlans, BlockScoreFieldsOfOnePlan) {
    struct Case {
        std::vector<std::wstring> molds;
        std::int32_t opened, carryOut, stable, fragmented;
    };
    // In these rows the fragment count equals runs minus distinct molds: A B B A B has the runs A,
    // BB, A, B and two molds, so 4 - 2 = 2. An empty cycle also splits a run, so A, empty, A gives
    // 2 - 1 = 1. A day that ends empty has no carry-out and is not stable.
    const Case cases[] = {
        {{L"A", L"B", L"A"}, 1, 1, 0, 1},
        {{L"A", L"B", L"A", L"C", L"A"}, 1, 1, 0, 2},
        {{L"A", L"A", L"A"}, 1, 1, 1, 0},
        {{L"A", L"A", L""}, 1, 0, 0, 0},
        {{L"A", L"", L"A"}, 1, 1, 0, 1},
        {{L"", L"", L""}, 0, 0, 0, 0},
        {{L"A", L"B", L"B", L"A", L"B"}, 1, 1, 0, 2},
    };
    for (const Case& entry : cases) {
        std::wstring trace;
        for (const std::wstring& mold : entry.molds) trace += (mold.empty() ? L"-" : mold) + L" ";
        SCOPED_TRACE(std::string(trace.begin(), trace.end()));
        TzScore score;
        score.fragmentedArmRunCount = 10;  // the fields are added to
        oAddArmDayBlockScoreFields(score, gPlan(entry.molds));
        EXPECT_EQ(score.openedArmDayCount, entry.opened);
        EXPECT_EQ(score.carryOutArmDayCount, entry.carryOut);
        EXPECT_EQ(score.stableArmDayCount, entry.stable);
        // Starting from 10 shows that the function adds to the field: a row with 2 fragments must
        // end at 12, not at 2.
        EXPECT_EQ(score.fragmentedArmRunCount, 10 + entry.fragmented);
    }
}

TEST(ArmDayPlans, NoAvailableArmClearsTheArmDayFields) {
    TzMachineDayConfig config = gConfig();
    for (TzMachineArm& arm : config.arms) arm.qAvailable = false;
    TzScore score;
    score.scoreValue = 1234;
    score.moldChangeoverCount = 5;
    // The nine arm-day fields start at a non-zero value, so one that the refresh fails to clear
    // shows up in the final comparison.
    score.availableArmSlotCount = score.emptyArmSlotCount = score.openedArmDayCount = score.armRunSegmentCount = 9;
    score.stableArmDayCount = score.fragmentedArmRunCount = score.carryOutArmDayCount = 9;
    score.usedArmSlotCount = score.armSlotUtilizationPct = 9;
    // The candidate does load A1, but an unavailable arm gives no plan and so nothing to count.
    oRefreshArmDayMetrics(score, config, gCand({{gLoad(L"A1", L"M1")}}));
    TzScore expected;
    expected.scoreValue = 1234;
    expected.moldChangeoverCount = 5;
    // Whole scores are compared: the arm-day fields must be back at their defaults, while the
    // score value and the changeover count, which belong to other steps, stay as they were.
    EXPECT_EQ(score, expected);
}

}  // namespace
}  // namespace arm_day_plans_test
