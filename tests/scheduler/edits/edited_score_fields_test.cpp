// The score fields of a candidate worked out from its views: cycle and load counts, demand
// fields, the thermal minutes of open days and their known flags, arm slots and runs, and the
// mold changes and kept setups of the setup walk.
#include "scheduler/edits/edited_score_fields.h"

#include <gtest/gtest.h>

#include "scheduler/edits/arm_schedule_sequences.h"
#include "scheduler/solve/arm_day_plans.h"
#include "support/mold_loads.h"

namespace edited_score_fields_test {
namespace {

const std::wstring kDay1 = L"2024-03-05";

// A and B heat together at 35 min, 10 over A's target; U has no heating target.
TzProblem gProblem() {
    TzProblem problem;
    // Each recipe gets the same cooling window, so the minutes the cases expect differ through the
    // heating windows alone.
    const auto recipe = [&](const wchar_t* moldId, TzDurationWindow heating) {
        TzMoldCycleRecipe entry;
        entry.moldId = moldId;
        entry.cycleTimes.heating = heating;
        entry.cycleTimes.cooling = {10, 15, 20, TzTimingBasis::Measured};
        problem.moldCycleRecipes.push_back(entry);
    };
    recipe(L"A", {20, 25, 40, TzTimingBasis::Measured});
    recipe(L"B", {20, 35, 40, TzTimingBasis::Measured});
    // The -1 stands for the missing target, and a load holding U is what makes over-heating
    // unknown in the cases below.
    recipe(L"U", {20, -1, 30, TzTimingBasis::Measured});
    return problem;
}

TzArmLoad gLoad(const std::wstring& armId, std::vector<TzMoldQty> molds) {
    TzArmLoad load;
    load.armId = armId;
    load.moldQtys = std::move(molds);
    return load;
}

// Machine K1 on the date with one slot per entry, cycles from 1.
TzMachineDay gDay(const std::wstring& date, bool qOpen, std::int32_t slots,
                  const std::vector<std::vector<TzArmLoad>>& cycles) {
    TzMachineDay day;
    day.date = date;
    day.machineId = L"K1";
    day.qOpen = qOpen;
    day.cycleSlotCount = slots;
    std::int32_t cycle = 0;
    for (const std::vector<TzArmLoad>& loads : cycles) day.cycleSlots.push_back({++cycle, loads});
    // Stale fields that the refresh must replace.
    day.score.overHeatingMinutes = 99;
    day.score.qIdleOvenKnown = false;
    return day;
}

// The idle minutes are set whatever the state, so a case can show that they are ignored: 8 minutes
// on a Nominal or Derived clock must come out as 0 and unknown.
TzMachineDayClock gClock(const std::wstring& date, TzClockTimingState state, std::int64_t idle) {
    TzMachineDayClock clock;
    clock.date = date;
    clock.machineId = L"K1";
    clock.timingState = state;
    clock.idleOvenMinutes = idle;
    return clock;
}

// The candidate's days laid out as the schedule of arm A of K1, walked.
void oAddArmSchedule(TzFactoryScheduleCand& cand) {
    TzArmSchedule schedule;
    schedule.machineId = L"K1";
    schedule.armId = L"A";
    for (const TzMachineDay& day : cand.machineDays)
        oAddArmCycleLoads(schedule, day.cycleSlots, day.date, day.cycleSlotCount);
    // The walk comes after the loads of all days are in and before the schedule is copied into the
    // candidate; a later walk of this local would not reach the copy.
    oWalkArmSchedule(schedule, nullptr, nullptr);
    cand.machineSchedules.push_back({L"K1", 1, 1, 0, 0, 0, 0, {schedule}});
}

const std::vector<TzMoldQty> kA = gMoldLoad({{L"A", 1}});
const std::vector<TzMoldQty> kAB = gMoldLoad({{L"A", 1}, {L"B", 1}});
const std::vector<TzMoldQty> kU = gMoldLoad({{L"U", 1}});

// The case rows fill these by position, so swapping two neighbours of the same type still compiles
// and silently checks the wrong numbers. A false known flag does not mean zero minutes: the
// minutes that are known stay in the sum beside it.
struct Expected {
    std::int32_t cycleSlots, usedCycleSlots, armLoads;
    std::int64_t overHeating;
    bool qOverHeatingKnown;
    std::int64_t idleOven;
    bool qIdleOvenKnown;
    std::int32_t availableArmSlots, emptyArmSlots, runs, changeovers, persistences;
};

struct ScoreCase {
    const char* name;
    std::vector<TzMachineDay> days;
    std::vector<TzMachineDayClock> clocks;
    Expected expected;
};

// Each row is run on a fresh candidate: days and clocks first, then the arm schedule built from
// those days, then the refresh. The first load of an arm is no changeover, so four loads A, AB, A,
// A give three steps, two changes and one kept setup, in three runs.
TEST(EditedScheduleScoreFields, CountsThermalMinutesAndSetups) {
    using S = TzClockTimingState;
    const ScoreCase cases[] = {
        {"no machine days", {}, {}, {0, 0, 0, 0, true, 0, true, 0, 0, 0, 0, 0}},
        {"a slot of loads without molds is counted through its day only",
         {gDay(kDay1, true, 3, {{gLoad(L"A", kA), gLoad(L"B", kA)}, {gLoad(L"A", {}), gLoad(L"B", {})}})},
         {gClock(kDay1, S::Projected, 4)},
         // The empty loads are assessed too and know no minutes.
         {3, 1, 2, 0, false, 4, true, 3, 2, 1, 0, 0}},
        {"one unknown over-heating clears the flag while known minutes still sum",
         {gDay(kDay1, true, 3, {{gLoad(L"A", kAB)}, {gLoad(L"A", kU)}, {gLoad(L"A", kAB)}})},
         {gClock(kDay1, S::Projected, 5)},
         {3, 3, 3, 20, false, 5, true, 3, 0, 3, 2, 0}},
        {"a nominal clock leaves idle oven unknown", {gDay(kDay1, true, 1, {{gLoad(L"A", kAB)}})},
         {gClock(kDay1, S::Nominal, 8)}, {1, 1, 1, 10, true, 0, false, 1, 0, 1, 0, 0}},
        {"a derived clock leaves idle oven unknown", {gDay(kDay1, true, 1, {{gLoad(L"A", kA)}})},
         {gClock(kDay1, S::Derived, 8)}, {1, 1, 1, 0, true, 0, false, 1, 0, 1, 0, 0}},
        {"an open day without a clock has idle oven unknown", {gDay(kDay1, true, 1, {{gLoad(L"A", kA)}})}, {},
         {1, 1, 1, 0, true, 0, false, 1, 0, 1, 0, 0}},
        {"a closed day adds no thermal minutes",
         {gDay(kDay1, false, 2, {{gLoad(L"A", kU)}, {gLoad(L"A", kAB)}})},
         {gClock(kDay1, S::Nominal, 8)},
         {2, 2, 2, 0, true, 0, true, 2, 0, 2, 1, 0}},
        {"loads A, AB, A, A change the plate twice and keep it once",
         {gDay(kDay1, true, 4, {{gLoad(L"A", kA)}, {gLoad(L"A", kAB)}, {gLoad(L"A", kA)}, {gLoad(L"A", kA)}})},
         {gClock(kDay1, S::Projected, 0)},
         {4, 4, 4, 10, true, 0, true, 4, 0, 3, 2, 1}},
    };
    const TzProblem problem = gProblem();
    for (const ScoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        TzFactoryScheduleCand cand;
        cand.machineDays = c.days;
        cand.clocks = c.clocks;
        oAddArmSchedule(cand);
        cand.score.moldChangeoverCount = 7;  // stale
        cand.score.openedArmDayCount = 7;
        oRefreshEditedScheduleScoreFields(cand, problem);
        const TzScore& s = cand.score;
        const Expected& e = c.expected;
        EXPECT_EQ(s.cycleSlotCount, e.cycleSlots);
        EXPECT_EQ(s.usedCycleSlotCount, e.usedCycleSlots);
        EXPECT_EQ(s.armLoadCount, e.armLoads);
        // An open day adds 10 for each load of A with B and 0 for A alone. AB, U, AB gives 20 with
        // the flag cleared, while the closed day with U and AB gives 0 and stays known.
        EXPECT_EQ(s.overHeatingMinutes, e.overHeating);
        EXPECT_EQ(s.qOverHeatingKnown, e.qOverHeatingKnown);
        EXPECT_EQ(s.idleOvenMinutes, e.idleOven);
        EXPECT_EQ(s.qIdleOvenKnown, e.qIdleOvenKnown);
        EXPECT_EQ(s.availableArmSlotCount, e.availableArmSlots);
        EXPECT_EQ(s.emptyArmSlotCount, e.emptyArmSlots);
        EXPECT_EQ(s.armRunSegmentCount, e.runs);
        EXPECT_EQ(s.moldChangeoverCount, e.changeovers);
        EXPECT_EQ(s.setupPersistenceCount, e.persistences);
        // With 3 available and 2 empty arm slots, one is used.
        EXPECT_EQ(s.usedArmSlotCount, e.availableArmSlots - e.emptyArmSlots);
        // A case has at most one day and one arm schedule, so the count can only be 0 or 1,
        // whatever the number of used slots.
        EXPECT_EQ(s.openedArmDayCount, e.availableArmSlots - e.emptyArmSlots >= 1 ? 1 : 0);
        // Each day's own fields hold what it gave the score.
        if (c.days.size() == 1) {
            // The day started with 99 minutes and an unknown idle oven, so a closed day must be
            // reset to 0 and known, not just skipped. The case without days has no first element
            // to read.
            const TzScore& day = cand.machineDays[0].score;
            EXPECT_EQ(day.overHeatingMinutes, e.overHeating);
            EXPECT_EQ(day.qOverHeatingKnown, e.qOverHeatingKnown);
            EXPECT_EQ(day.idleOvenMinutes, e.idleOven);
            EXPECT_EQ(day.qIdleOvenKnown, e.qIdleOvenKnown);
        }
    }
}

// No arm schedule is added here, as only day sums and demand are under test. Over-heating is 10 +
// unknown + 10 = 20, and idle oven is 3 + 4 + 6 = 13.
TEST(EditedScheduleScoreFields, DaysAddUpAndDemandComesFromTheQuantities) {
    TzFactoryScheduleCand cand;
    cand.machineDays = {gDay(kDay1, true, 1, {{gLoad(L"A", kAB)}}), gDay(L"2024-03-06", true, 1, {{gLoad(L"A", kU)}}),
                        gDay(L"2024-03-07", true, 1, {{gLoad(L"A", kAB)}})};
    cand.clocks = {gClock(kDay1, TzClockTimingState::Projected, 3),
                   gClock(L"2024-03-06", TzClockTimingState::Projected, 4),
                   gClock(L"2024-03-07", TzClockTimingState::Projected, 6)};
    TzProductQuantity quantity;
    quantity.accounts.emplace_back().plannedRequiredGoodQty = 7;
    cand.products[L"P1"] = std::make_shared<const TzProductQuantity>(quantity);
    // The null entry must be passed over without being read, leaving the demand at the 7 of P1.
    cand.products[L"P2"] = nullptr;  // no quantity state
    oRefreshEditedScheduleScoreFields(cand, gProblem());
    EXPECT_EQ(cand.score.overHeatingMinutes, 20);
    EXPECT_FALSE(cand.score.qOverHeatingKnown);
    // The unknown minutes of the second day clear the total's flag but must not leak into the day
    // after it.
    EXPECT_TRUE(cand.machineDays[2].score.qOverHeatingKnown);
    EXPECT_EQ(cand.score.idleOvenMinutes, 13);
    EXPECT_TRUE(cand.score.qIdleOvenKnown);
    EXPECT_EQ(cand.score.requiredDemandCoveredGoodQty, 7);

    // The scope refresh recounts over the given days only and keeps the arm fields.
    TzScore scope = cand.score;
    // A value that no recount of these days would give, so finding 5 afterwards shows the field
    // was left alone.
    scope.moldChangeoverCount = 5;
    oRefreshEditedScheduleScopeScoreFields(scope, {}, {cand.machineDays[0]});
    EXPECT_EQ(scope.cycleSlotCount, 1);
    EXPECT_EQ(scope.armLoadCount, 1);
    // Nothing is passed for the second argument, so the demand is recounted from 7 down to 0.
    EXPECT_EQ(scope.requiredDemandCoveredGoodQty, 0);
    EXPECT_EQ(scope.moldChangeoverCount, 5);
    // The thermal minutes are kept as well: the first day alone would give 10, yet the total of 20
    // stays.
    EXPECT_EQ(scope.overHeatingMinutes, 20);
}

}  // namespace
}  // namespace edited_score_fields_test
