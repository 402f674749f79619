// Day plans, run segments and assignments of one arm schedule, with the walker's ordering and
// recount, checked on small schedules and against a brute-force recount of random ones.
#include "scheduler/edits/arm_schedule_sequences.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace arm_schedule_sequences_test {
namespace {

// Zero-padded year-month-day text sorts in calendar order, so kDay1 precedes kDay2 under plain
// string comparison.
const std::wstring kDay1 = L"2024-03-05";
const std::wstring kDay2 = L"2024-03-06";

// The last two members stay empty and false, so whole-entry comparisons in these tests turn on
// mold and count alone.
TzMoldQty Q(const std::wstring& mold, std::int32_t qty) { return {mold, qty, {}, false}; }

// Arm A2 of machine K1 (machine 0, arm 1).
struct ScheduleBuilder {
    // Entries remain in the order of the oCycle calls, which lets a test store cycles out of order
    // on purpose.
    TzArmSchedule schedule;

    ScheduleBuilder() {
        schedule.arm = {0, 1};
        schedule.machineId = L"K1";
        schedule.armId = L"A2";
    }
    // One cycle; each mold of the load serves owner "O" 10 pieces of product "P-<mold>".
    ScheduleBuilder& oCycle(const std::wstring& date, std::int32_t cycle, std::vector<TzMoldQty> molds) {
        TzArmCycleLoad entry;
        entry.date = date;
        entry.cycleIndex = cycle;
        entry.armLoad.arm = schedule.arm;
        entry.armLoad.armId = schedule.armId;
        for (const TzMoldQty& mold : molds) {
            // Pieces and starts are fixed per mold entry, whatever its count, so merged totals
            // depend only on how many cycles were joined: two cycles give 20 pieces and 10 starts.
            entry.armLoad.services.push_back({L"O", L"P-" + mold.moldId, mold.moldId, 10});
            entry.armLoad.products.push_back({L"P-" + mold.moldId, mold.moldId, 5});
        }
        // Moved only after the loop, which still reads the molds to fill services and products.
        entry.armLoad.moldQtys = std::move(molds);
        schedule.cycleLoadSeq.push_back(std::move(entry));
        // Returns an lvalue reference even when called on a temporary, which is why the case table
        // wraps its chains in std::move before storing them.
        return *this;
    }
};

// "date|first+count" per run segment.
std::vector<std::wstring> gRuns(const std::vector<TzArmRunSegment>& segments) {
    // Also checks that the date, first cycle and count a segment repeats agree with its own range,
    // so each test that prints runs covers this too.
    std::vector<std::wstring> runs;
    for (const TzArmRunSegment& run : segments) {
        EXPECT_EQ(run.cycleCount, run.armRange.cycleRange.cycleCount);
        EXPECT_EQ(run.firstCycleIndex, run.armRange.cycleRange.begin.cycleIndex);
        EXPECT_EQ(run.date, run.armRange.cycleRange.begin.date);
        runs.push_back(run.date + L"|" + std::to_wstring(run.firstCycleIndex) + L"+" + std::to_wstring(run.cycleCount));
    }
    return runs;
}

// "date|first+count mold×qty" per assignment.
std::vector<std::wstring> gAssignments(const std::vector<TzAssignment>& assignments) {
    // Keeps the order received, so comparing these texts also tests the sorting. The quantity
    // printed is the total over the range, not the count per cycle.
    std::vector<std::wstring> texts;
    for (const TzAssignment& a : assignments) {
        const TzCycleRange& range = a.armRange.cycleRange;
        texts.push_back(range.begin.date + L"|" + std::to_wstring(range.begin.cycleIndex) + L"+" +
                        std::to_wstring(range.cycleCount) + L" " + a.moldQty.moldId + L"x" +
                        std::to_wstring(a.moldQty.qty));
    }
    return texts;
}

using Texts = std::vector<std::wstring>;

TEST(ArmScheduleSequences, EmptyScheduleIsWalkedToNothing) {
    ScheduleBuilder builder;
    TzArmSchedule& schedule = builder.schedule;
    // Stale values go into the schedule and both output vectors first, so the test fails if the
    // walk adds to them or returns early without resetting them.
    schedule.firstDate = schedule.lastDate = kDay1;
    schedule.cycleSlotCount = schedule.usedCycleSlotCount = schedule.emptyCycleSlotCount = schedule.runSegmentCount = 3;
    std::vector<TzArmDayPlan> plans(2);
    std::vector<TzArmRunSegment> runs(2);
    oWalkArmSchedule(schedule, &plans, &runs);
    EXPECT_TRUE(schedule.firstDate.empty() && schedule.lastDate.empty());
    EXPECT_EQ(schedule.cycleSlotCount + schedule.usedCycleSlotCount + schedule.emptyCycleSlotCount, 0);
    EXPECT_EQ(schedule.runSegmentCount, 0);
    EXPECT_TRUE(plans.empty() && runs.empty());
    EXPECT_TRUE(gAssignmentSeq(schedule).empty());
}

TEST(ArmScheduleSequences, RunsOfOneLoadAndDayPlans) {
    // The builder keeps the cycles unwalked, so each case can compare the walk with the sequence
    // functions from the same starting point.
    struct Case {
        const char* what;
        ScheduleBuilder builder;
        Texts runs;
        Texts assignments;
        std::int32_t used;
        std::int32_t empty;
    };
    // A run lasts while the load key stays equal over consecutive cycles of one date. Assignments
    // are tracked per mold key, which includes the count: 2 of M1 over cycles 1 to 3 gives one run
    // and 2 * 3 = 6. In the case with counts 1 and 5, the totals over two cycles are 2 and 10, and
    // as text "10" comes before "2". Two loads stored under the same cycle number count as two
    // used slots, which is why the case with K and N expects 3.
    const std::vector<Case> cases = {
        {"cycles 1 to 3 alike, cycle 4 empty",
         std::move(ScheduleBuilder()
                       .oCycle(kDay1, 1, {Q(L"M1", 1)})
                       .oCycle(kDay1, 2, {Q(L"M1", 1)})
                       .oCycle(kDay1, 3, {Q(L"M1", 1)})
                       .oCycle(kDay1, 4, {})),
         {kDay1 + L"|1+3"}, {kDay1 + L"|1+3 M1x3"}, 3, 1},
        {"one load across two dates",
         std::move(ScheduleBuilder().oCycle(kDay1, 2, {Q(L"M1", 1)}).oCycle(kDay2, 1, {Q(L"M1", 1)})),
         {kDay1 + L"|2+1", kDay2 + L"|1+1"}, {kDay1 + L"|2+1 M1x1", kDay2 + L"|1+1 M1x1"}, 2, 0},
        {"two molds for two cycles: one run, one assignment per mold by mold key",
         std::move(ScheduleBuilder()
                       .oCycle(kDay1, 1, {Q(L"M2", 1), Q(L"M1", 1)})
                       .oCycle(kDay1, 2, {Q(L"M2", 1), Q(L"M1", 1)})),
         {kDay1 + L"|1+2"}, {kDay1 + L"|1+2 M1x2", kDay1 + L"|1+2 M2x2"}, 2, 0},
        {"a changed count: two runs, two assignments",
         std::move(ScheduleBuilder().oCycle(kDay1, 1, {Q(L"M1", 2)}).oCycle(kDay1, 2, {Q(L"M1", 1)})),
         {kDay1 + L"|1+1", kDay1 + L"|2+1"}, {kDay1 + L"|1+1 M1x2", kDay1 + L"|2+1 M1x1"}, 2, 0},
        {"count 2 for 3 cycles sums to 6",
         std::move(ScheduleBuilder()
                       .oCycle(kDay1, 1, {Q(L"M1", 2)})
                       .oCycle(kDay1, 2, {Q(L"M1", 2)})
                       .oCycle(kDay1, 3, {Q(L"M1", 2)})),
         {kDay1 + L"|1+3"}, {kDay1 + L"|1+3 M1x6"}, 3, 0},
        {"M1|10 sorts before M1|2",
         std::move(ScheduleBuilder()
                       .oCycle(kDay1, 1, {Q(L"M1", 1), Q(L"M1", 5)})
                       .oCycle(kDay1, 2, {Q(L"M1", 1), Q(L"M1", 5)})),
         {kDay1 + L"|1+2"}, {kDay1 + L"|1+2 M1x10", kDay1 + L"|1+2 M1x2"}, 2, 0},
        {"loads A, B, A: three runs; an empty cycle splits a load",
         std::move(ScheduleBuilder()
                       .oCycle(kDay1, 1, {Q(L"A", 1)})
                       .oCycle(kDay1, 2, {Q(L"B", 1)})
                       .oCycle(kDay1, 3, {Q(L"A", 1)})
                       .oCycle(kDay1, 4, {})
                       .oCycle(kDay1, 5, {Q(L"A", 1)})),
         {kDay1 + L"|1+1", kDay1 + L"|2+1", kDay1 + L"|3+1", kDay1 + L"|5+1"},
         {kDay1 + L"|1+1 Ax1", kDay1 + L"|2+1 Bx1", kDay1 + L"|3+1 Ax1", kDay1 + L"|5+1 Ax1"}, 4, 1},
        {"a mold of count 0 counts for the load key, never for an assignment",
         std::move(ScheduleBuilder().oCycle(kDay1, 1, {Q(L"M1", 0)})), {kDay1 + L"|1+1"}, {}, 1, 0},
        {"a second load in cycle 1 without K ends K's run, which cycle 2 starts anew",
         std::move(ScheduleBuilder()
                       .oCycle(kDay1, 1, {Q(L"K", 1)})
                       .oCycle(kDay1, 1, {Q(L"N", 1)})
                       .oCycle(kDay1, 2, {Q(L"K", 1)})),
         {kDay1 + L"|1+1", kDay1 + L"|1+1", kDay1 + L"|2+1"},
         {kDay1 + L"|1+1 Kx1", kDay1 + L"|1+1 Nx1", kDay1 + L"|2+1 Kx1"}, 3, 0},
        {"a load naming one mold key twice counts its first entry",
         std::move(ScheduleBuilder()
                       .oCycle(kDay1, 1, {Q(L"M1", 1), Q(L"M1", 1)})
                       .oCycle(kDay1, 2, {Q(L"M1", 1), Q(L"M1", 1)})),
         {kDay1 + L"|1+2"}, {kDay1 + L"|1+2 M1x2"}, 2, 0},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        // A copy, because the walk reorders the schedule and rewrites its counts and dates, while
        // the cases are const and are read again below.
        TzArmSchedule schedule = entry.builder.schedule;
        std::vector<TzArmRunSegment> runs;
        // Either output may be null; the counts are still written to the schedule.
        oWalkArmSchedule(schedule, nullptr, &runs);
        EXPECT_EQ(gRuns(runs), entry.runs);
        EXPECT_EQ(schedule.usedCycleSlotCount, entry.used);
        EXPECT_EQ(schedule.emptyCycleSlotCount, entry.empty);
        EXPECT_EQ(schedule.cycleSlotCount, entry.used + entry.empty);
        EXPECT_EQ(schedule.runSegmentCount, static_cast<std::int32_t>(entry.runs.size()));
        // Takes the unwalked schedule and must reach the same runs, since this function walks a
        // copy of its own.
        EXPECT_EQ(gRuns(gArmRunSegmentSeq(entry.builder.schedule)), entry.runs);
        // Takes the walked schedule, because assignments follow the stored order and do not sort
        // the cycles first.
        EXPECT_EQ(gAssignments(gAssignmentSeq(schedule)), entry.assignments);
        // The run segments of the day plans are the walk's, date by date.
        std::vector<TzArmRunSegment> planRuns;
        // Joining the plans in their order must rebuild the walk's list exactly, so no run may
        // cross a date or be lost between two plans.
        for (const TzArmDayPlan& plan : gArmDayPlanSeq(entry.builder.schedule))
            planRuns.insert(planRuns.end(), plan.runSegments.begin(), plan.runSegments.end());
        EXPECT_EQ(planRuns, runs);
    }
}

TEST(ArmScheduleSequences, DayPlansHoldTheirDatesCountsAndPlates) {
    ScheduleBuilder builder;
    // The dates are interleaved and the cycles shuffled, so plans and plates come out right only
    // after ordering by date and cycle.
    builder.oCycle(kDay2, 3, {})
        .oCycle(kDay1, 2, {Q(L"M1", 1)})
        .oCycle(kDay2, 2, {Q(L"M2", 1)})
        .oCycle(kDay1, 1, {Q(L"M1", 1)})
        .oCycle(kDay1, 3, {Q(L"M3", 2)});
    const TzArmSchedule stored = builder.schedule;
    const std::vector<TzArmDayPlan> plans = gArmDayPlanSeq(stored);
    EXPECT_EQ(builder.schedule, stored);  // the sequences walk a copy
    ASSERT_EQ(plans.size(), 2U);

    const TzArmDayPlan& first = plans[0];
    EXPECT_EQ(first.arm, (TqArmRef{0, 1}));
    EXPECT_EQ(first.date, kDay1);
    EXPECT_EQ(first.machineId, L"K1");
    EXPECT_EQ(first.armId, L"A2");
    EXPECT_EQ(first.cycleSlotCount, 3);
    EXPECT_EQ(first.usedCycleSlotCount, 3);
    EXPECT_EQ(first.emptyCycleSlotCount, 0);
    // The starting plate is the load of cycle 1 and the ending plate that of the date's last
    // cycle, here cycle 3.
    EXPECT_EQ(first.startingMoldQtys, std::vector<TzMoldQty>{Q(L"M1", 1)});
    EXPECT_EQ(first.endingMoldQtys, std::vector<TzMoldQty>{Q(L"M3", 2)});
    ASSERT_EQ(first.cycleLoadSeq.size(), 3U);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(first.cycleLoadSeq[k].cycleIndex, static_cast<std::int32_t>(k + 1));
    EXPECT_EQ(gRuns(first.runSegments), (Texts{kDay1 + L"|1+2", kDay1 + L"|3+1"}));

    // Starting at cycle 2: no starting plate; ending on an empty cycle: no ending plate.
    const TzArmDayPlan& second = plans[1];
    EXPECT_EQ(second.date, kDay2);
    // Counts the stored cycles 2 and 3, not the highest cycle number; the absent cycle 1 adds no
    // empty slot.
    EXPECT_EQ(second.cycleSlotCount, 2);
    EXPECT_EQ(second.usedCycleSlotCount, 1);
    EXPECT_EQ(second.emptyCycleSlotCount, 1);
    EXPECT_TRUE(second.startingMoldQtys.empty());
    EXPECT_TRUE(second.endingMoldQtys.empty());

    // The walker orders the schedule itself and sets its dates.
    TzArmSchedule walked = stored;
    oWalkArmSchedule(walked, nullptr, nullptr);
    EXPECT_EQ(walked.firstDate, kDay1);
    EXPECT_EQ(walked.lastDate, kDay2);
    // Two runs on the first date, cycles 1 to 2 and cycle 3, plus cycle 2 of the second date; its
    // empty cycle 3 makes none.
    EXPECT_EQ(walked.runSegmentCount, 3);
    // The first date fills indexes 0 to 2, so index 3 is the second date's earliest cycle.
    EXPECT_EQ(walked.cycleLoadSeq[3].date, kDay2);
    EXPECT_EQ(walked.cycleLoadSeq[3].cycleIndex, 2);
}

TEST(ArmScheduleSequences, AssignmentsReadTheLoadsAsStored) {
    ScheduleBuilder builder;
    builder.oCycle(kDay1, 2, {Q(L"M1", 1)}).oCycle(kDay1, 1, {Q(L"M1", 1)});
    // Stored out of order, cycle 1 does not follow cycle 2: two assignments, sorted by begin.
    EXPECT_EQ(gAssignments(gAssignmentSeq(builder.schedule)), (Texts{kDay1 + L"|1+1 M1x1", kDay1 + L"|2+1 M1x1"}));
    TzArmSchedule walked = builder.schedule;
    // Once the walk has put cycle 1 before cycle 2, the same two loads join into one assignment of
    // 1 * 2 = 2.
    oWalkArmSchedule(walked, nullptr, nullptr);
    EXPECT_EQ(gAssignments(gAssignmentSeq(walked)), (Texts{kDay1 + L"|1+2 M1x2"}));
    // Unlike the assignments, run segments from the unsorted schedule are already joined.
    EXPECT_EQ(gRuns(gArmRunSegmentSeq(builder.schedule)), (Texts{kDay1 + L"|1+2"}));
}

TEST(ArmScheduleSequences, ServicesAndProductStartsMergeOverARun) {
    ScheduleBuilder builder;
    builder.oCycle(kDay1, 1, {Q(L"M1", 2), Q(L"M2", 1)}).oCycle(kDay1, 2, {Q(L"M1", 2), Q(L"M2", 1)});
    // A second owner appears in cycle 2 only: appended after the first.
    builder.schedule.cycleLoadSeq[1].armLoad.services.push_back({L"O2", L"P-M1", L"M1", 7});
    const std::vector<TzArmRunSegment> runs = gArmRunSegmentSeq(builder.schedule);
    ASSERT_EQ(runs.size(), 1U);
    // Equal owner, product and mold are summed over the run, 10 + 10 = 20, and new combinations
    // follow in order of first appearance.
    const std::vector<TzLoadService> services{
        {L"O", L"P-M1", L"M1", 20}, {L"O", L"P-M2", L"M2", 20}, {L"O2", L"P-M1", L"M1", 7}};
    EXPECT_EQ(runs[0].armLoad.services, services);
    const std::vector<TzProductStarts> products{{L"P-M1", L"M1", 10}, {L"P-M2", L"M2", 10}};
    EXPECT_EQ(runs[0].armLoad.products, products);
    // A run keeps the load of one cycle, 2 of M1, whereas the assignment below carries the total
    // over both cycles, 2 * 2 = 4.
    EXPECT_EQ(runs[0].moldQtys, builder.schedule.cycleLoadSeq[0].armLoad.moldQtys);

    const std::vector<TzAssignment> assignments = gAssignmentSeq(builder.schedule);
    ASSERT_EQ(assignments.size(), 2U);
    EXPECT_EQ(assignments[0].moldQty, Q(L"M1", 4));
    // An assignment takes only the services and products of its own mold, so the M2 entries of the
    // shared run are left out.
    EXPECT_EQ(assignments[0].services,
              (std::vector<TzLoadService>{{L"O", L"P-M1", L"M1", 20}, {L"O2", L"P-M1", L"M1", 7}}));
    EXPECT_EQ(assignments[0].products, (std::vector<TzProductStarts>{{L"P-M1", L"M1", 10}}));
    EXPECT_EQ(assignments[1].moldQty, Q(L"M2", 2));
    EXPECT_EQ(assignments[1].armRange.arm, (TqArmRef{0, 1}));
}

// Random schedules over two dates recounted by brute force: used and empty make up the cycles,
// the runs cover the used cycles, each mold's assignments carry all of its counts.
TEST(ArmScheduleSequences, CountsAgreeWithABruteForceRecount) {
    // The fixed seed and plain remainders, rather than library distributions, give the same
    // schedules on each platform, so a failing round can be repeated by its number.
    std::mt19937 random(45);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        ScheduleBuilder builder;
        const std::wstring molds[] = {L"M1", L"M2", L"M3"};
        std::int32_t used = 0;
        std::map<std::wstring, std::int64_t> countByMold;
        for (const std::wstring& date : {kDay2, kDay1}) {
            const int cycles = static_cast<int>(random() % 6);
            // Counts downwards, with the later date first, so a schedule with several cycles
            // starts out of order. A date may also get no cycles, as the remainder can be 0.
            for (int cycle = cycles; cycle >= 1; --cycle) {
                std::vector<TzMoldQty> load;
                // Each mold at most once per load, at one of two counts or 0.
                for (const std::wstring& mold : molds) {
                    if (random() % 2 == 0) continue;
                    load.push_back(Q(mold, static_cast<std::int32_t>(random() % 3)));
                    countByMold[mold] += load.back().qty;
                }
                // A load whose molds all have count 0 is still used; only one without mold entries
                // is empty. This matches the load key, which includes molds of count 0.
                if (!load.empty()) ++used;
                builder.oCycle(date, cycle, load);
            }
        }
        TzArmSchedule schedule = builder.schedule;
        std::vector<TzArmDayPlan> plans;
        std::vector<TzArmRunSegment> runs;
        // Must run before the assignments are read below, since those depend on the cycles being
        // in order.
        oWalkArmSchedule(schedule, &plans, &runs);
        EXPECT_EQ(schedule.usedCycleSlotCount, used);
        EXPECT_EQ(schedule.usedCycleSlotCount + schedule.emptyCycleSlotCount,
                  static_cast<std::int32_t>(schedule.cycleLoadSeq.size()));
        std::int32_t runCycles = 0;
        for (const TzArmRunSegment& run : runs) runCycles += run.cycleCount;
        // Each used cycle lies in exactly one run and empty ones in none, so the run lengths add
        // up to the used count.
        EXPECT_EQ(runCycles, used);
        std::int32_t planCycles = 0;
        for (const TzArmDayPlan& plan : plans) planCycles += plan.cycleSlotCount;
        EXPECT_EQ(planCycles, schedule.cycleSlotCount);
        // A mold drawn only with count 0 has an entry here but gets no assignment; without this
        // removal the two maps would differ.
        std::erase_if(countByMold, [](const auto& entry) { return entry.second == 0; });
        std::map<std::wstring, std::int64_t> assigned;
        for (const TzAssignment& assignment : gAssignmentSeq(schedule)) {
            assigned[assignment.moldQty.moldId] += assignment.moldQty.qty;
            // The count per cycle is constant within an assignment, so its total divides evenly by
            // the cycles, for example 2 over 3 cycles gives 6.
            EXPECT_EQ(assignment.moldQty.qty % assignment.armRange.cycleRange.cycleCount, 0);
        }
        EXPECT_EQ(assigned, countByMold);
    }
}

}  // namespace
}  // namespace arm_schedule_sequences_test
