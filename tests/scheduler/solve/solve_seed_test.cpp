// Seeding a solve from a stored candidate: one seeded machine day per dispatched machine day
// with only its dispatched loads and named crew releases, fully dispatched days, the layout
// records of seeded loads, the lines that seed nothing, and the removals after a cycle that the
// dispatched loads leave without their copy.
#include "scheduler/solve/solve_seed.h"

#include <gtest/gtest.h>

#include <optional>

namespace solve_seed_test {
namespace {

const std::wstring kDay = L"2026-09-01";

TzMachineArm gArm(const std::wstring& armId, std::int32_t index, bool qAvailable) {
    TzMachineArm arm;
    arm.armId = armId;
    arm.armRef = {0, index};
    arm.qAvailable = qAvailable;
    return arm;
}

// M1 on kDay and on the day after, with arms A1, A2 and an unavailable A3 and two cycle slots.
TzProblem gProblem() {
    TzProblem problem;
    problem.firstDate = kDay;
    problem.lastDate = L"2026-09-02";
    for (const std::wstring& date : {kDay, std::wstring(L"2026-09-02")}) {
        TzMachineDayConfig& config = problem.machineDayConfigs.emplace_back();
        config.date = date;
        config.machineId = L"M1";
        config.cycleSlotCount = 2;
        config.arms = {gArm(L"A1", 0, true), gArm(L"A2", 1, true), gArm(L"A3", 2, false)};
    }
    return problem;
}

TzArmLoad gLoad(const std::wstring& armId, std::int32_t index) {
    TzArmLoad load;
    load.armId = armId;
    load.arm = {0, index};
    load.moldQtys = {{L"X", 1, {L"X-" + armId}, false}};
    return load;
}

TzProductionLogLine gDispatch(const std::wstring& lineId, const std::wstring& date,
                              const std::vector<std::pair<std::wstring, std::int32_t>>& positions) {
    TzProductionLogLine line;
    line.lineId = lineId;
    line.kind = L"dispatch";
    line.date = date;
    line.machineId = L"M1";
    for (const auto& [armId, cycle] : positions) line.positions.push_back({armId, cycle, 0, 0, L"", 1});
    return line;
}

TzArmCycleLayout gLayout(const std::wstring& key, std::int32_t armIndex, std::int32_t cycle) {
    TzArmCycleLayout layout;
    layout.layoutRecordKey = key;
    layout.arm = {0, armIndex};
    layout.date = kDay;
    layout.cycleIndex = cycle;
    return layout;
}

// The stored plan loads A1 and A2 in both cycles of kDay and plans three crew releases; its
// layout records are those of A1 in cycle 1 and of A2 in cycle 2.
TzFactoryScheduleCand gStored() {
    TzFactoryScheduleCand stored;
    TzMachineDay& day = stored.machineDays.emplace_back();
    day.machineDayId = L"stored-day";
    day.date = kDay;
    day.machineId = L"M1";
    day.cycleSlotCount = 2;
    day.cycleSlots = {{1, {gLoad(L"A1", 0), gLoad(L"A2", 1)}}, {2, {gLoad(L"A1", 0), gLoad(L"A2", 1)}}};
    day.score.scoreValue = 5;
    stored.crewReleases = {{kDay, L"M1", L"A1", L"X-A1", 2},
                           {kDay, L"M1", L"A2", L"X-A2", 0},
                           {L"2026-09-02", L"M1", L"A1", L"X-A1", 0}};
    stored.armCycleLayouts = {gLayout(L"a1c1", 0, 1), gLayout(L"a2c2", 1, 2)};
    stored.storedLoads.resize(1);
    stored.pastProtectedPositions.resize(1);
    stored.score.scoreValue = 77;
    return stored;
}

std::vector<std::wstring> gSlotArms(const TzCycleSlot& slot) {
    std::vector<std::wstring> arms;
    for (const TzArmLoad& load : slot.armLoads) arms.push_back(load.armId);
    return arms;
}

TEST(SolveSeed, NoStoredCandidateAndOneWithoutDispatchLines) {
    const TzProblem problem = gProblem();
    const TzSolveSeed none = gSolveSeed(problem, nullptr);
    EXPECT_EQ(none.seedCand, TzFactoryScheduleCand{});
    EXPECT_TRUE(none.dispatchedMachineDays.empty());
    EXPECT_TRUE(none.fullyDispatchedMachineDays.empty());

    const TzFactoryScheduleCand stored = gStored();
    const TzSolveSeed seed = gSolveSeed(problem, &stored);
    TzFactoryScheduleCand expected;
    expected.storedLoads = stored.storedLoads;
    expected.pastProtectedPositions = stored.pastProtectedPositions;
    EXPECT_EQ(seed.seedCand, expected);
    EXPECT_TRUE(seed.dispatchedMachineDays.empty());
}

// Two lines of kDay give one seeded day: the second line's A1 cycle 2 keeps that load, A2's
// cycle-2 load goes and its slot stays; the day misses A2 cycle 2, so it is not fully dispatched.
// The release that a removal names stays, the other of the day goes.
TEST(SolveSeed, TwoLinesOfOneDayGiveOneSeededDayWithOnlyTheDispatchedLoads) {
    const TzProblem problem = gProblem();
    TzFactoryScheduleCand stored = gStored();
    stored.dispatchLines = {gDispatch(L"d1", kDay, {{L"A1", 1}, {L"A2", 1}}), gDispatch(L"d2", kDay, {{L"A1", 2}})};
    TzDispatchMoldRemoval removal;
    static_cast<TzCrewRelease&>(removal) = {kDay, L"M1", L"A1", L"X-A1", 1};  // same key, another moment
    stored.dispatchLines[1].moldRemovals = {removal};
    const TzSolveSeed seed = gSolveSeed(problem, &stored);

    ASSERT_EQ(seed.seedCand.machineDays.size(), 1u);
    const TzMachineDay& day = seed.seedCand.machineDays[0];
    EXPECT_EQ(day.machineDayId, L"stored-day");
    EXPECT_EQ(day.score.scoreValue, 5);
    ASSERT_EQ(day.cycleSlots.size(), 2u);
    EXPECT_EQ(gSlotArms(day.cycleSlots[0]), (std::vector<std::wstring>{L"A1", L"A2"}));
    EXPECT_EQ(gSlotArms(day.cycleSlots[1]), (std::vector<std::wstring>{L"A1"}));
    EXPECT_EQ(day.crewReleases, (std::vector<TzCrewRelease>{stored.crewReleases[0]}));
    EXPECT_EQ(seed.dispatchedMachineDays, (std::set<TzMachineDayKey>{{kDay, L"M1"}}));
    EXPECT_TRUE(seed.fullyDispatchedMachineDays.empty());
    EXPECT_EQ(seed.seedCand.dispatchLines, stored.dispatchLines);
    ASSERT_EQ(seed.seedCand.armCycleLayouts.size(), 1u);
    EXPECT_EQ(seed.seedCand.armCycleLayouts[0].layoutRecordKey, L"a1c1");
    EXPECT_EQ(seed.seedCand.score, TzScore{});
}

// Every cycle of both available arms dispatched (A2 by one run of two cycles) makes the day fully
// dispatched; the unavailable arm needs none. A dispatch of a day the stored plan does not hold
// seeds a fresh day; one of a day the problem does not configure is passed over.
TEST(SolveSeed, FullDispatchFreshDaysAndUnconfiguredDays) {
    const TzProblem problem = gProblem();
    TzFactoryScheduleCand stored = gStored();
    stored.dispatchLines = {gDispatch(L"d1", kDay, {{L"A1", 1}, {L"A1", 2}, {L"A2", 1}}),
                            gDispatch(L"d2", L"2026-09-03", {{L"A1", 1}}),
                            gDispatch(L"d3", L"2026-09-02", {{L"A1", 1}})};
    stored.dispatchLines[0].positions[2].cycleCount = 2;
    const TzSolveSeed seed = gSolveSeed(problem, &stored);

    ASSERT_EQ(seed.seedCand.machineDays.size(), 2u);
    EXPECT_EQ(gSlotArms(seed.seedCand.machineDays[0].cycleSlots[1]), (std::vector<std::wstring>{L"A1", L"A2"}));
    EXPECT_EQ(seed.fullyDispatchedMachineDays, (std::set<TzMachineDayKey>{{kDay, L"M1"}}));
    EXPECT_EQ(seed.dispatchedMachineDays, (std::set<TzMachineDayKey>{{kDay, L"M1"}, {L"2026-09-02", L"M1"}}));
    EXPECT_EQ(seed.seedCand.armCycleLayouts.size(), 2u);

    const TzMachineDay& fresh = seed.seedCand.machineDays[1];
    EXPECT_EQ(fresh.machineDayId, L"2026-09-02|M1|stored");
    EXPECT_EQ(fresh.date, L"2026-09-02");
    EXPECT_TRUE(fresh.qOpen);
    EXPECT_EQ(fresh.cycleSlotCount, 2);
    EXPECT_TRUE(fresh.cycleSlots.empty());
    ASSERT_EQ(fresh.armCycleBounds.size(), 2u);
    EXPECT_EQ(fresh.armCycleBounds[1].cycleLimit, 2);
    EXPECT_TRUE(fresh.crewReleases.empty());
    EXPECT_EQ(fresh.boundReading.state, TzBoundReadingState::None);
}

// The stored day loads X-A1 on A1 and X-A2 on A2 in cycles 1 and 2; a dispatch that keeps only
// some of those loads removes one copy after a cycle or before the shift. Without a dispatched
// load up to the removal, A1 may open the solve's first day with X-A1.
TEST(SolveSeed, ARemovalAfterACycleNeedsTheArmsLastDispatchedLoadToHoldItsCopy) {
    const std::wstring dayBefore = L"2026-08-31";
    const struct {
        const char* what;
        std::vector<std::pair<std::wstring, std::int32_t>> positions;
        TzCrewRelease release;
        std::wstring openingDate;  // the carry's next date, when A1 opens it with X-A1
        std::wstring message;      // empty: the removal is sound
    } cases[] = {
        {"the copy stays on its arm after its last dispatched load",
         {{L"A1", 1}},
         {kDay, L"M1", L"A1", L"X-A1", 2},
         L"",
         L""},
        {"past the day's last slot", {{L"A1", 1}, {L"A1", 2}}, {kDay, L"M1", L"A1", L"X-A1", 7}, L"", L""},
        {"before the shift the opening decides", {{L"A2", 1}}, {kDay, L"M1", L"A1", L"X-A1", 0}, L"", L""},
        {"the arm opens the solve's first day with the copy",
         {{L"A2", 1}},
         {kDay, L"M1", L"A1", L"X-A1", 2},
         kDay,
         L""},
        {"a copy of another arm",
         {{L"A1", 1}, {L"A2", 2}},
         {kDay, L"M1", L"A1", L"X-A2", 2},
         kDay,
         L"log line d1 removes X-A2 from M1 arm A1 after cycle 2, but the arm's last dispatched load up to that "
         L"cycle, in cycle 1, does not hold it"},
        {"only a load the solve plans anew would put it there",
         {{L"A2", 1}},
         {kDay, L"M1", L"A1", L"X-A1", 2},
         L"",
         L"log line d1 removes X-A1 from M1 arm A1 after cycle 2, but no load is dispatched on that arm up to that "
         L"cycle to put it there"},
        {"the opening of a day after one the solve plans",
         {{L"A2", 1}},
         {kDay, L"M1", L"A1", L"X-A1", 2},
         dayBefore,
         L"log line d1 removes X-A1 from M1 arm A1 after cycle 2, but no load is dispatched on that arm up to that "
         L"cycle to put it there"},
    };
    const TzProblem problem = gProblem();
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        TzFactoryScheduleCand stored = gStored();
        stored.crewReleases = {entry.release};
        stored.dispatchLines = {gDispatch(L"d1", kDay, entry.positions)};
        TzDispatchMoldRemoval removal;
        static_cast<TzCrewRelease&>(removal) = entry.release;
        stored.dispatchLines[0].moldRemovals = {removal};
        TzTimelineCarry carry;
        carry.nextDate = entry.openingDate.empty() ? kDay : entry.openingDate;
        if (!entry.openingDate.empty()) {
            TzCarriedOpening& opening = carry.openings.carriers[{L"M1", L"A1"}];
            opening.mountedKnown = true;
            opening.mountedCopies = {{L"X-A1", L"X"}};
        }
        const std::optional<TzDiagnostic> unsupported =
            gUnsupportedDispatchRemoval(problem, gSolveSeed(problem, &stored), carry);
        if (entry.message.empty()) {
            EXPECT_FALSE(unsupported.has_value());
            continue;
        }
        ASSERT_TRUE(unsupported.has_value());
        EXPECT_EQ(unsupported->code, kUnsupportedDispatchRemovalCode);
        EXPECT_EQ(unsupported->message, entry.message);
        EXPECT_EQ(unsupported->ref, kDay + L"|M1|A1|" + entry.release.moldInstanceId);
    }
}

}  // namespace
}  // namespace solve_seed_test
