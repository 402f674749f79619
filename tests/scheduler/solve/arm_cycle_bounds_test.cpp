// The first cycle bounds of a machine day's arms, and the names of bounds and bound readings.
#include "scheduler/solve/arm_cycle_bounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scheduler/plans/copy_allocation_records.h"
#include "scheduler/solve/schedule_records.h"

namespace arm_cycle_bounds_test {
namespace {

// Checks how a machine day's arms get their first cycle limits, how bounds and readings are named,
// and which arm is held responsible when an earlier day refuses a mold. The limit is the slot
// count, marked Grid, unless declared turns are asked for, positive and below the slots; then it
// is the turns, marked Cap. The refused arm is found by matching the day's loaded arms with the
// copy moves that the allocation records for the same machine, date and cycle.
TEST(ArmCycleBounds, DeclaredTurnsCountOnlyWhenAskedAndBelowTheSlots) {
    struct Case {
        std::int32_t slots;
        std::int32_t declaredTurns;
        bool qUseDeclared;
        std::int32_t limit;
        TzCyclesBound bound;
    };
    // Turns equal to the slots stay Grid because they shorten nothing: 6 of 6 is Grid, 4 of 6 is
    // Cap. Zero and negative turns count as not declared, so 8 slots with -2 turns still give 8.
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
        // The unavailable arm sits in the middle, so the result must skip A2 and still keep A1 and
        // A3 in order under their own ids. A1 and A3 rely on arms being available by default.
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
        // Compares whole records, so a field that is not set in expected must still hold its
        // default.
        EXPECT_EQ(bounds, expected);
        // No witness: nothing refused a cycle yet.
        for (const TzArmCycleBound& bound : bounds) {
            EXPECT_EQ(bound.refusedCycleIndex, 0);
            EXPECT_EQ(bound.exposure, TzBoundExposure{});
            EXPECT_FALSE(bound.transfer.has_value());
        }
    }
    // Six slots but no available arm: the result is an empty list, not a bound with limit 0.
    TzMachineDayConfig unavailable;
    unavailable.cycleSlotCount = 6;
    unavailable.arms.resize(1);
    unavailable.arms[0].qAvailable = false;
    EXPECT_TRUE(gInitialArmCycleBounds(unavailable, true).empty());
}

TEST(ArmCycleBounds, NamesOfBoundsAndReadings) {
    // Values outside the named ones, here 6 and -1, fall back to "grid", the same name that value
    // 2 has.
    const std::pair<std::int32_t, const wchar_t*> bounds[] = {
        {0, L"window"}, {1, L"cap"}, {2, L"grid"}, {3, L"unresolved"}, {4, L"exposure"}, {5, L"lateCopy"},
        {6, L"grid"},   {-1, L"grid"},
    };
    for (const auto& [value, name] : bounds) EXPECT_EQ(gCyclesBoundName(static_cast<TzCyclesBound>(value)), name);
    // Here the fallback is "none", shared by value 3 and by values outside the range.
    const std::pair<std::int32_t, const wchar_t*> readings[] = {
        {0, L"applied"}, {1, L"unsupported"}, {2, L"stopped"}, {3, L"none"}, {4, L"none"}, {-1, L"none"},
    };
    for (const auto& [value, name] : readings) {
        EXPECT_EQ(gBoundReadingStateName(static_cast<TzBoundReadingState>(value)), name);
    }
    // A reading nothing has set is "none".
    EXPECT_EQ(gBoundReadingStateName(TzBoundReading{}.state), L"none");
}

// One shot on a carrier of machine K1 on 2024-03-05: the cycle it allocates (0 for the shot
// the carrier holds at the opening) and the mold of the copy it takes off or mounts.
struct ShotSpec {
    std::wstring armId;
    // 0 leaves the shot's source cycle unset, which is how the opening shot is told from one that
    // a cycle allocates.
    std::int32_t sourceCycle;
    std::wstring removedMold;
    std::wstring addedMold;
};

TEST(ArmCycleBounds, EarlierDayRefusedArmByMovedCopiesElseFirstLoadedArm) {
    struct Case {
        const char* name;
        // The order here may differ from the configuration's. Loaded as A2, A1 with a matching
        // shot on both, the answer is still A1, because arms are tried in configuration order.
        std::vector<std::wstring> loadedArms;  // in the slot's order
        std::vector<ShotSpec> shots;
        std::wstring moldId;
        std::wstring expected;
    };
    // A mark of its own is needed because an empty string is a real input here: a moved copy whose
    // mold id is empty, which must match an empty id and nothing else.
    const std::wstring kNone = L"-";  // no copy of that kind
    const Case cases[] = {
        {"a removed copy names its arm", {L"A1", L"A2"}, {{L"A1", 2, kNone, kNone}, {L"A2", 2, L"M1", kNone}}, L"M1", L"A2"},
        {"an added copy names its arm", {L"A1", L"A2"}, {{L"A2", 2, kNone, L"M1"}}, L"M1", L"A2"},
        {"the first qualifying arm in configuration order", {L"A2", L"A1"},
         {{L"A2", 2, L"M1", kNone}, {L"A1", 2, kNone, L"M1"}}, L"M1", L"A1"},
        {"a shot of another cycle does not count", {L"A1", L"A2"}, {{L"A2", 1, L"M1", kNone}}, L"M1", L"A1"},
        {"the opening shot does not count", {L"A1", L"A2"}, {{L"A2", 0, L"M1", kNone}}, L"M1", L"A1"},
        {"another mold does not count", {L"A1", L"A2"}, {{L"A2", 2, L"M2", L"M3"}}, L"M1", L"A1"},
        {"no shot: the first loaded arm in configuration order", {L"A2", L"A1"}, {}, L"M1", L"A1"},
        {"an unloaded arm is not named", {L"A2"}, {{L"A1", 2, L"M1", kNone}}, L"M1", L"A2"},
        {"an empty mold id matches an empty one", {L"A1", L"A2"}, {{L"A2", 2, L"", kNone}}, L"", L"A2"},
        {"an empty mold id matches no named mold", {L"A1", L"A2"}, {{L"A2", 2, L"M1", kNone}}, L"", L"A1"},
        {"arms the configuration does not list", {L"Z"}, {{L"Z", 2, L"M1", kNone}}, L"M1", L""},
    };
    // The configuration sets the order in which arms are tried. A3 is loaded in no case, and an
    // arm missing from this list, such as Z, gives an empty answer even when its shot matches.
    TzMachineDayConfig config;
    config.date = L"2024-03-05";
    config.machineId = L"K1";
    config.cycleSlotCount = 4;
    config.arms.resize(3);
    config.arms[0].armId = L"A1";
    config.arms[1].armId = L"A2";
    config.arms[2].armId = L"A3";
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        TzCycleSlot slot;
        // Shots of source cycle 2 therefore qualify, while those of cycle 1 and the opening shot
        // do not.
        slot.cycleIndex = 2;
        // The loads carry an arm id and no molds, so the cases turn on which arms are loaded and
        // not on what they hold.
        for (const std::wstring& armId : entry.loadedArms) slot.armLoads.push_back({{}, armId, L"", {}, {}, {}});
        TzCopyAllocation allocation;
        // The same carrier on another machine always moves the mold: it must never be read.
        TzAllocatedShot foreign;
        // Same date, arm, cycle and mold as a match would have; only the machine differs. If the
        // lookup ignored the machine, the first case would answer A1 instead of A2.
        foreign.sourceCycle = TzSourceCycle{config.date, 2};
        foreign.removed.push_back({L"x", entry.moldId});
        allocation.carrierDays[{config.date, L"K2", L"A1"}].shots.push_back(foreign);
        for (const ShotSpec& spec : entry.shots) {
            TzAllocatedShot shot;
            shot.shotId = spec.armId + L"|" + std::to_wstring(spec.sourceCycle);
            if (spec.sourceCycle > 0) shot.sourceCycle = TzSourceCycle{config.date, spec.sourceCycle};
            if (spec.removedMold != kNone) shot.removed.push_back({L"r", spec.removedMold});
            if (spec.addedMold != kNone) shot.added.push_back({L"a", spec.addedMold});
            // Shots of the same arm gather under one carrier day, which the first access creates.
            allocation.carrierDays[{config.date, config.machineId, spec.armId}].shots.push_back(shot);
        }
        EXPECT_EQ(gEarlierDayRefusedArm(config, allocation, slot, entry.moldId), entry.expected);
    }
}

}  // namespace
}  // namespace arm_cycle_bounds_test
