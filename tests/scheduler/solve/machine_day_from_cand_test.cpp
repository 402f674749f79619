// A machine-day candidate made into the scheduled machine day of its configuration.
#include "scheduler/solve/machine_day_from_cand.h"

#include <gtest/gtest.h>

namespace machine_day_from_cand_test {
namespace {

TzMachineArm Arm(const std::wstring& armId, std::int32_t armIndex, bool qAvailable) {
    TzMachineArm arm;
    arm.armId = armId;
    // The second number is the arm's place in the configuration's list; the expected ranges name
    // their arms by this same pair.
    arm.armRef = {0, armIndex};
    arm.qAvailable = qAvailable;
    return arm;
}

TEST(MachineDayFromCand, OneRangePerAvailableArmUpToItsLimit) {
    TzMachineDayConfig config;
    config.date = L"2026-09-01";
    config.machineId = L"M1";
    config.cycleSlotCount = 5;
    config.arms = {Arm(L"A1", 0, true), Arm(L"A2", 1, false), Arm(L"A3", 2, true)};
    TzMachineDayCand cand;
    cand.candId = L"c|M1";
    cand.date = config.date;
    cand.machineId = config.machineId;
    // A nonzero score, so that the later comparison with an empty TzScore shows the candidate's
    // score is not carried into the day.
    cand.score.scoreValue = 77;
    // One slot only: the ranges still reach 5 and 3, so their extent does not come from the slots
    // held.
    cand.cycleSlots = {{1, {}}};
    TzArmCycleBound bound;
    bound.armId = L"A3";
    // Below the day's 5 cycle slots, so it cuts A3's range to 3, while A1, without a bound, keeps
    // 5.
    bound.cycleLimit = 3;
    cand.armCycleBounds = {bound};
    cand.boundReading = {TzBoundReadingState::Stopped, L"CODE", L"ref"};
    cand.crewReleases = {{config.date, L"M1", L"A1", L"a1", 0}};

    const TzMachineDay day = gMachineDayFromCand(config, cand);
    EXPECT_EQ(day.machineDayId, L"c|M1");
    EXPECT_EQ(day.cycleSlotCount, 5);
    EXPECT_EQ(day.score, TzScore{});
    EXPECT_EQ(day.cycleSlots, cand.cycleSlots);
    EXPECT_EQ(day.armCycleBounds, cand.armCycleBounds);
    EXPECT_EQ(day.boundReading, cand.boundReading);
    EXPECT_EQ(day.crewReleases, cand.crewReleases);
    // Unavailable A2 leaves no range, yet A3 keeps index 2.
    const std::vector<TzArmRange> ranges = {{{0, 0}, {{config.date, 1}, 5}}, {{0, 2}, {{config.date, 1}, 3}}};
    EXPECT_EQ(day.activeArmRanges, ranges);
}

}  // namespace
}  // namespace machine_day_from_cand_test
