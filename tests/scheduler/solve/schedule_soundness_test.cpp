// The soundness checks of the whole-solve property test, each shown once on a hand-built
// candidate that breaks it, and all passing on a sound one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "scheduler/problem/problem_reader.h"
#include "scheduler/solve/arm_cycle_bounds.h"
#include "support/generated_schedule_problems.h"
#include "support/schedule_soundness.h"

namespace schedule_soundness_test {
namespace {

using zarntest::gScheduleCandidateFaults;

// M1 a turret of two arms with layout geometry, M2 a plain machine whose arm A2 has none; two
// dates, M2 unavailable on the second. MOLD-0000 (two copies) and MOLD-0001 are PE with
// recipes, MOLD-0002 is PP.
TzProblem gProblem() {
    // Machines, molds and dates are given by position only. The ids and dates that the rest of the
    // test spells out, such as M1, A2, MOLD-0000 and 2026-01-01, come from the generated document,
    // so reordering an entry here changes what those literals refer to.
    zarntest::TqGeneratedScheduleOutline outline;
    outline.machines = {{true, {true, true}}, {false, {true, false}}};
    outline.dates = 2;
    outline.cycleSlots = 3;
    outline.molds = {{2, "PE", 400, 400, 300, 30, 1, true, 10, 1, 0},
                  {1, "PE", 450, 400, 300, 30, 1, true, 10, 1, 0},
                  {1, "PP", 400, 450, 300, 30, 1, false, 10, 1, 0}};
    outline.lagSlots = 1;
    // Both indexes count from zero: {1, 1} is M2 on 2026-01-02.
    outline.unavailableDays = {{1, 1}};
    return zarncli::gSchedulerProblemFromJsonText(zarntest::gGeneratedScheduleDocument(outline));
}

// `product` is appended to a fixed prefix, so 0 gives P-00000. The calls below pass the number of
// the mold, which keeps each product on its own mold.
TzArmLoad gLoad(const std::wstring& armId, const std::wstring& moldId, std::int32_t qty, std::int32_t product) {
    TzArmLoad load;
    load.armId = armId;
    // The empty list names no mold copies; only the quantity is given.
    load.moldQtys = {{moldId, qty, {}, false}};
    // Each load plans one start, which the planned-starts case counts on.
    load.products = {{L"P-0000" + std::to_wstring(product), moldId, 1}};
    return load;
}

// Date and machine must be configured in `problem`, because the configuration found is
// dereferenced at once. `slots` must already be numbered from 1 in order.
TzMachineDay gDay(const TzProblem& problem, const std::wstring& date, const std::wstring& machineId,
                  TzBoundReadingState reading, std::vector<TzCycleSlot> slots) {
    TzMachineDay day;
    // Cases that later change the date or the machine leave this id as it was; the fault texts
    // they expect carry the changed fields.
    day.machineDayId = date + L"|" + machineId;
    day.date = date;
    day.machineId = machineId;
    const TzMachineDayConfig* config = gMachineDayConfig(problem, date, machineId);
    day.cycleSlotCount = config->cycleSlotCount;
    day.cycleSlots = std::move(slots);
    // The bounds come from the configuration, so a sound day has one for every arm it loads. Two
    // cases break this by lowering the first bound or dropping the last.
    day.armCycleBounds = gInitialArmCycleBounds(*config, true);
    day.boundReading.state = reading;
    return day;
}

// In slot 1 both copies of MOLD-0000 are in use, on M1 A1 and on M2 A2, and the one copy of
// MOLD-0001 is on M1 A2. One more load of either mold in that slot therefore exceeds its copies.
TzFactoryScheduleCand gSoundCandidate(const TzProblem& problem) {
    TzFactoryScheduleCand candidate;
    candidate.candId = L"factory_schedule_cand_1";
    candidate.firstDate = problem.firstDate;
    candidate.lastDate = problem.lastDate;
    candidate.machineDays.push_back(gDay(problem, L"2026-01-01", L"M1", TzBoundReadingState::Applied,
                                         {{1, {gLoad(L"A1", L"MOLD-0000", 1, 0), gLoad(L"A2", L"MOLD-0001", 1, 1)}},
                                          {2, {gLoad(L"A1", L"MOLD-0000", 1, 0)}}}));
    // M2 has to stay Unsupported here: the same day marked Applied is one of the faults below.
    candidate.machineDays.push_back(gDay(problem, L"2026-01-01", L"M2", TzBoundReadingState::Unsupported,
                                         {{1, {gLoad(L"A1", L"MOLD-0002", 1, 2), gLoad(L"A2", L"MOLD-0000", 1, 0)}}}));
    return candidate;
}

TEST(ScheduleSoundness, ASoundCandidatePassesEveryCheck) {
    const TzProblem problem = gProblem();
    const std::vector<std::string> faults = gScheduleCandidateFaults(problem, gSoundCandidate(problem));
    // Reports each fault as its own failure, so its text is shown. The cases below lean on this
    // test: with a clean baseline, a fault they find comes from their own change.
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

// These two rely on the order in which gSoundCandidate adds the days.
TzMachineDay& gM1(TzFactoryScheduleCand& candidate) { return candidate.machineDays[0]; }
TzMachineDay& gM2(TzFactoryScheduleCand& candidate) { return candidate.machineDays[1]; }

TEST(ScheduleSoundness, EachCheckCatchesTheCandidateThatBreaksIt) {
    // `breakIt` gets the problem as well, since some faults arise from changing the configuration
    // under an unchanged candidate. `fault` is a part of the expected text and may stop before its
    // variable end.
    struct Case {
        const char* name;
        std::function<void(TzProblem&, TzFactoryScheduleCand&)> breakIt;
        const char* fault;
    };
    // One change may raise several faults: the two copy cases make the same edit and each looks
    // for a different text. In the last case P-00000 has three loads of one start each; raising
    // one to 500 gives 500 + 1 + 1 = 502.
    const std::vector<Case> cases{
        {"unconfigured machine day", [](TzProblem&, TzFactoryScheduleCand& c) { gM2(c).machineId = L"M9"; },
         "2026-01-01|M9: no machine-day configuration"},
        {"unavailable machine day", [](TzProblem&, TzFactoryScheduleCand& c) { gM2(c).date = L"2026-01-02"; },
         "2026-01-02|M2: the machine day is not available"},
        {"outside the window", [](TzProblem& p, TzFactoryScheduleCand&) { p.firstDate = L"2026-01-02"; },
         "2026-01-01|M1: outside the plan window"},
        {"slot numbering", [](TzProblem&, TzFactoryScheduleCand& c) { gM1(c).cycleSlots[1].cycleIndex = 3; },
         "2026-01-01|M1: slot 2 is numbered 3"},
        {"two loads on one arm",
         [](TzProblem&, TzFactoryScheduleCand& c) { gM1(c).cycleSlots[1].armLoads.push_back(gLoad(L"A1", L"MOLD-0001", 1, 1)); },
         "2026-01-01|M1|A1|2: a second load on the arm in the slot"},
        {"unknown arm", [](TzProblem&, TzFactoryScheduleCand& c) { gM2(c).cycleSlots[0].armLoads[1].armId = L"A7"; },
         "2026-01-01|M2|A7|1: the arm is not configured on the machine day"},
        {"unavailable arm",
         [](TzProblem& p, TzFactoryScheduleCand&) {
             // Configurations are held per date, so this closes A2 of M2 on both dates, though the
             // candidate uses only the first.
             for (TzMachineDayConfig& config : p.machineDayConfigs)
                 if (config.machineId == L"M2") config.arms[1].qAvailable = false;
         },
         "2026-01-01|M2|A2|1: the arm is not available"},
        {"cycle limit", [](TzProblem&, TzFactoryScheduleCand& c) { gM1(c).armCycleBounds[0].cycleLimit = 1; },
         "2026-01-01|M1|A1|2: beyond the arm's cycle limit 1"},
        {"no cycle bound", [](TzProblem&, TzFactoryScheduleCand& c) { gM2(c).armCycleBounds.pop_back(); },
         "2026-01-01|M2|A2|1: the machine day holds no cycle bound of the arm"},
        {"manual-edit shape", [](TzProblem&, TzFactoryScheduleCand& c) { gM2(c).cycleSlots[0].armLoads[1].moldQtys[0].qty = 0; },
         "2026-01-01|M2|A2|1: manual-edit check refuses: EDIT_MOLD_QTY_INVALID"},
        {"process compatibility",
         [](TzProblem&, TzFactoryScheduleCand& c) {
             // Puts the PP mold beside the PE mold already on that arm.
             gM2(c).cycleSlots[0].armLoads[1].moldQtys.push_back({L"MOLD-0002", 1, {}, false});
         },
         "2026-01-01|M2|A2|1: process compatibility refuses:"},
        {"thermal fail",
         [](TzProblem& p, TzFactoryScheduleCand&) {
             // MOLD-0001 is loaded only on M1 A2 in slot 1, so the fault names that position.
             for (TzMoldCycleRecipe& recipe : p.moldCycleRecipes)
                 if (recipe.moldId == L"MOLD-0001") recipe.standing = TzProcessStanding::Forbidden;
         },
         "2026-01-01|M1|A2|1: the thermal state is fail"},
        {"layout", [](TzProblem&, TzFactoryScheduleCand& c) { gM2(c).cycleSlots[0].armLoads[0].moldQtys[0].qty = 40; },
         "2026-01-01|M2|A1|1: a fresh layout places"},
        {"copy on two carriers at once",
         [](TzProblem&, TzFactoryScheduleCand& c) { gM2(c).cycleSlots[0].armLoads[0] = gLoad(L"A1", L"MOLD-0001", 1, 1); },
         "the copy allocation leaves the shot"},
        {"more copies than the mold has",
         [](TzProblem&, TzFactoryScheduleCand& c) { gM2(c).cycleSlots[0].armLoads[0] = gLoad(L"A1", L"MOLD-0001", 1, 1); },
         "2026-01-01|1|MOLD-0001|active=2|blocked=0|available=1: mold availability mold_capacity_exceeded"},
        {"applied reading without timing", [](TzProblem&, TzFactoryScheduleCand& c) {
             gM2(c).boundReading.state = TzBoundReadingState::Applied;
         },
         "2026-01-01|M2: the applied reading is not bound-clean on a fresh projection"},
        {"planned starts", [](TzProblem&, TzFactoryScheduleCand& c) { gM1(c).cycleSlots[0].armLoads[0].products[0].startsQty = 500; },
         "P-00000: plans 502 starts of 32 allowed"},
    };
    for (const Case& c : cases) {
        // Both are built anew for each case, so no change carries over. The candidate is made
        // before the break, while the configuration it reads is still intact.
        TzProblem problem = gProblem();
        TzFactoryScheduleCand candidate = gSoundCandidate(problem);
        c.breakIt(problem, candidate);
        const std::vector<std::string> faults = gScheduleCandidateFaults(problem, candidate);
        bool qFound = false;
        // A match anywhere in any fault is enough; further faults are allowed.
        for (const std::string& fault : faults) qFound = qFound || fault.find(c.fault) != std::string::npos;
        std::string all;
        for (const std::string& fault : faults) all += "\n  " + fault;
        // A missed fault does not end the loop, so the remaining cases still run, and the message
        // lists what was found instead.
        EXPECT_TRUE(qFound) << c.name << ": no fault \"" << c.fault << "\" among" << all;
    }
}

}  // namespace
}  // namespace schedule_soundness_test
