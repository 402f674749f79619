// The first cycle bounds of a machine day's arms, and the names of bounds and bound readings.
#include "scheduler/solve/arm_cycle_bounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace arm_cycle_bounds_test {
namespace {

TEST(ArmCycleBounds, DeclaredTurnsCountOnlyWhenAskedAndBelowTheSlots) {
    struct Case {
        std::int32_t slots;
        std::int32_t declaredTurns;
        bool qUseDeclared;
        std::int32_t limit;
        TzCyclesBound bound;
    };
    const Case cases[] = {
        {6, 4, true, 4, TzCyclesBound::Cap},   {6, 6, true, 6, TzCyclesBound::Grid},
        {6, 4, false, 6, TzCyclesBound::Grid}, {8, 7, true, 7, TzCyclesBound::Cap},
        {8, 0, true, 8, TzCyclesBound::Grid},  {8, -2, true, 8, TzCyclesBound::Grid},
        {1, 1, true, 1, TzCyclesBound::Grid},  {0, 1, true, 0, TzCyclesBound::Grid},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(std::to_string(entry.slots) + " slots, " + std::to_string(entry.declaredTurns) + " turns");
        TzMachineDayConfig config;
        config.cycleSlotCount = entry.slots;
        config.declaredTurnsPerArm = entry.declaredTurns;
        config.arms.resize(3);
        config.arms[0].armId = L"A1";
        config.arms[1].armId = L"A2";
        config.arms[1].qAvailable = false;
        config.arms[2].armId = L"A3";
        std::vector<TzArmCycleBound> expected(2);
        for (std::size_t i = 0; i < 2; ++i) {
            expected[i].armId = i == 0 ? L"A1" : L"A3";
            expected[i].cycleLimit = entry.limit;
            expected[i].cyclesBound = entry.bound;
        }
        const std::vector<TzArmCycleBound> bounds = gInitialArmCycleBounds(config, entry.qUseDeclared);
        EXPECT_EQ(bounds, expected);
        // No witness: nothing refused a cycle yet.
        for (const TzArmCycleBound& bound : bounds) {
            EXPECT_EQ(bound.refusedCycleIndex, 0);
            EXPECT_EQ(bound.exposure, TzBoundExposure{});
            EXPECT_FALSE(bound.transfer.has_value());
        }
    }
    TzMachineDayConfig unavailable;
    unavailable.cycleSlotCount = 6;
    unavailable.arms.resize(1);
    unavailable.arms[0].qAvailable = false;
    EXPECT_TRUE(gInitialArmCycleBounds(unavailable, true).empty());
}

TEST(ArmCycleBounds, NamesOfBoundsAndReadings) {
    const std::pair<std::int32_t, const wchar_t*> bounds[] = {
        {0, L"window"}, {1, L"cap"}, {2, L"grid"}, {3, L"unresolved"}, {4, L"exposure"}, {5, L"lateCopy"},
        {6, L"grid"},   {-1, L"grid"},
    };
    for (const auto& [value, name] : bounds) EXPECT_EQ(gCyclesBoundName(static_cast<TzCyclesBound>(value)), name);
    const std::pair<std::int32_t, const wchar_t*> readings[] = {
        {0, L"applied"}, {1, L"unsupported"}, {2, L"stopped"}, {3, L"none"}, {4, L"none"}, {-1, L"none"},
    };
    for (const auto& [value, name] : readings) {
        EXPECT_EQ(gBoundReadingStateName(static_cast<TzBoundReadingState>(value)), name);
    }
    // A reading nothing has set is "none".
    EXPECT_EQ(gBoundReadingStateName(TzBoundReading{}.state), L"none");
}

}  // namespace
}  // namespace arm_cycle_bounds_test
