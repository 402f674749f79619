// Plate changes inside a shift that an edit creates, over a hand-built day of hourly cycles
// from 08:00: where shift boundaries fall, which changes were there before the edit, the
// wording of the note, and a working day that the problem does not configure.
#include "scheduler/edits/mold_change_inside_shift.h"

#include <gtest/gtest.h>

#include "support/mold_loads.h"

namespace mold_change_inside_shift_test {
namespace {

// The wording test spells this date out again in its expected message and ref, so a new date has
// to be changed there too.
const std::wstring kDay = L"2026-06-25";
using Plates = std::vector<std::vector<std::pair<std::wstring, std::int32_t>>>;  // K1's plate per cycle from 1

// Cycle n starts at minute 480 + 60 * (n - 1): cycle 2 at 540, cycle 3 at 600. The boundary
// minutes in the cases below are chosen against these starts.
TzProblem gProblem(std::vector<std::int32_t> boundaries) {
    TzProblem problem;
    TzMachineDayConfig config;
    config.date = kDay;
    config.machineId = L"M1";
    config.cycleSlotCount = 6;
    config.nominalCycleMinutes = 60;
    config.machineDayStartMinute = 480;
    config.machineDayEndMinute = 1200;
    config.shiftBoundaryMinutes = std::move(boundaries);
    TzMachineArm arm;
    arm.armId = L"K1";
    config.arms = {arm};
    problem.machineDayConfigs = {config};
    return problem;
}

// A cycle given as an empty list still gets its slot, just without a load, while cycles past the
// end of the list have no slot. The pair test relies on that difference.
TzFactoryScheduleCand gCandidate(const Plates& plates) {
    TzFactoryScheduleCand candidate;
    TzMachineDay day;
    day.date = kDay;
    day.machineId = L"M1";
    for (std::size_t i = 0; i < plates.size(); ++i) {
        TzCycleSlot slot{static_cast<std::int32_t>(i + 1), {}};
        if (!plates[i].empty()) {
            TzArmLoad load;
            load.armId = L"K1";
            load.moldQtys = gMoldLoad(plates[i]);
            slot.armLoads.push_back(load);
        }
        day.cycleSlots.push_back(slot);
    }
    candidate.machineDays.push_back(day);
    return candidate;
}

std::vector<std::wstring> gRefs(const TzScheduleEditResult& result) {
    std::vector<std::wstring> refs;
    for (const TzDiagnostic& d : result.reasons) refs.push_back(d.ref);
    return refs;
}

TEST(MoldChangeInsideShift, ChangesTheEditCreatedInsideAShiftAreNoted) {
    const Plates working = {{{L"MA", 1}}, {{L"MB", 1}}, {{L"MA", 1}}};
    struct Case {
        const char* name;
        std::vector<std::int32_t> boundaries;
        Plates unchanged;
        std::vector<std::int32_t> noted;
    };
    // The working plan changes plates at cycles 2 (MA to MB) and 3 (MB to MA). A change goes
    // unnoted when a boundary falls exactly on its cycle's start, so 601 does not excuse cycle 3,
    // which starts at 600. It also goes unnoted when the unchanged plan has the same change at
    // that cycle, compared by both plates: MB with quantity 2 is another plate than MB with 1, and
    // MC to MB is another change than MA to MB.
    const std::vector<Case> cases = {
        {"no boundaries: every change", {}, {{{L"MA", 1}}}, {2, 3}},
        {"a boundary at the start of cycle 3", {600}, {{{L"MA", 1}}}, {2}},
        {"a boundary at the start of cycle 2", {540}, {{{L"MA", 1}}}, {3}},
        {"a boundary after cycle 3 starts", {601, 1000}, {{{L"MA", 1}}}, {2, 3}},
        {"the same changes before", {}, working, {}},
        {"the same change at 2, a new one at 3", {}, {{{L"MA", 1}}, {{L"MB", 1}}, {{L"MB", 1}}}, {3}},
        {"the same cycle with another plate", {}, {{{L"MA", 1}}, {{L"MB", 2}}, {{L"MA", 1}}}, {2, 3}},
        {"the same cycle with another earlier plate", {}, {{{L"MC", 1}}, {{L"MB", 1}}, {{L"MA", 1}}}, {2}},
    };
    for (const Case& c : cases) {
        TzScheduleEditResult result;
        result.accepted = true;
        result.fitSignal = TzFitSignal::Green;
        // The result starts out accepted and Green so that the checks below prove a note neither
        // refuses the edit nor lowers its signal.
        oAddEditedMoldChanges(result, gProblem(c.boundaries), gCandidate(c.unchanged), gCandidate(working));
        std::vector<std::wstring> expected;
        for (std::int32_t cycle : c.noted) expected.push_back(kDay + L"|M1|K1|" + std::to_wstring(cycle));
        EXPECT_EQ(gRefs(result), expected) << c.name;
        EXPECT_TRUE(result.accepted) << c.name;
        EXPECT_EQ(result.fitSignal, TzFitSignal::Green) << c.name;
        EXPECT_EQ(result.reasonCode, c.noted.empty() ? L"" : L"MOLD_CHANGE_INSIDE_SHIFT") << c.name;
    }
}

// Calls the step that writes one note directly, without comparing candidates. Starting from Unset
// shows that the note leaves that signal alone too.
TEST(MoldChangeInsideShift, TheNoteNamesMachineArmCycleAndDate) {
    TzScheduleEditResult result;
    result.fitSignal = TzFitSignal::Unset;
    result.accepted = true;
    oAddMoldChangeInsideShift(result, kDay, L"M1", L"K1", 4);
    ASSERT_EQ(result.reasons.size(), 1U);
    EXPECT_EQ(result.reasons[0].code, L"MOLD_CHANGE_INSIDE_SHIFT");
    EXPECT_EQ(result.reasons[0].message,
              L"M1 arm K1 changes its mold plate at cycle 4 on 2026-06-25, inside a shift; "
              L"this plant changes plates only at a shift's start.");
    EXPECT_EQ(result.reasons[0].ref, L"2026-06-25|M1|K1|4");
    EXPECT_EQ(result.message, result.reasons[0].message);
    EXPECT_EQ(result.fitSignal, TzFitSignal::Unset);
}

// The three empty pairs come from different gaps: no machine days, cycle 9 without a slot, and
// cycle 2 with a slot but no load.
TEST(MoldChangeInsideShift, APairIsEmptyWithoutDaySlotOrLoad) {
    const TzProblem problem = gProblem({});
    const TzMachineDayConfig& config = problem.machineDayConfigs[0];
    const TzFactoryScheduleCand candidate = gCandidate({{{L"MA", 1}}, {}, {{L"MB", 1}}});
    EXPECT_EQ(gPlateChangeAt(problem, {}, config, L"K1", 3), TzPlateChangePair{});
    EXPECT_EQ(gPlateChangeAt(problem, candidate.machineDays, config, L"K1", 9), TzPlateChangePair{});
    EXPECT_EQ(gPlateChangeAt(problem, candidate.machineDays, config, L"K1", 2), TzPlateChangePair{});
    // Cycle 2 holds nothing, so the earlier plate of cycle 3 is looked up past it and found in
    // cycle 1.
    const TzPlateChangePair pair = gPlateChangeAt(problem, candidate.machineDays, config, L"K1", 3);
    EXPECT_EQ(pair.plateKey, gLoadKey(gMoldLoad({{L"MB", 1}})));
    EXPECT_EQ(pair.earlierPlateKey, gLoadKey(gMoldLoad({{L"MA", 1}})));
    EXPECT_EQ(gPlateChangeAt(problem, candidate.machineDays, config, L"K1", 1).earlierPlateKey, L"");
}

TEST(MoldChangeInsideShift, AWorkingDayWithoutConfigurationIsAnEngineFault) {
    TzFactoryScheduleCand working = gCandidate({{{L"MA", 1}}});
    // gProblem configures M1 alone, so renaming the machine leaves this working day without a
    // configuration. That throws instead of being skipped.
    working.machineDays[0].machineId = L"M9";
    TzScheduleEditResult result;
    EXPECT_THROW(oAddEditedMoldChanges(result, gProblem({}), {}, working), std::logic_error);
}

}  // namespace
}  // namespace mold_change_inside_shift_test
