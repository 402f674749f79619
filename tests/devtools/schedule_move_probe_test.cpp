// The assignment move probe: the arm-load queries on a hand-made day, and the probe on the edit
// plan cut to four or three cycles, where MA runs on K1 in cycles 1 and 2: the cross-arm move to
// the first free configured arm, the same-arm move to the next free window, the cases that find
// no move, and the answer's bytes left as they were.
#include "devtools/schedule_move_probe.h"

#include <gtest/gtest.h>

#include "scheduler/edits/manual_edit_wrappers.h"
#include "support/manual_edit_fixture.h"
#include "support/schedule_result_dump.h"

namespace zarncli {
namespace schedule_move_probe_test {
namespace {

using manual_edit_fixture::gCopies;
using manual_edit_fixture::kDay1;
using manual_edit_fixture::kDay2;

// Arm A of a five-cycle day: X in cycles 2 to 4 (qty 0 in cycle 5), an empty plate in cycle 1.
TzMachineDay gDay(bool qGap) {
    TzMachineDay day;
    day.cycleSlotCount = 5;
    for (std::int32_t cycle = 1; cycle <= 5; ++cycle) {
        TzCycleSlot& slot = day.cycleSlots.emplace_back();
        slot.cycleIndex = cycle;
        slot.armLoads.emplace_back().armId = L"B";
        slot.armLoads.back().moldQtys = {{L"X", 1, {}, false}};
        TzArmLoad& load = slot.armLoads.emplace_back();
        load.armId = L"A";
        if (cycle >= 2 && cycle <= 4 && !(qGap && cycle == 3)) load.moldQtys = {{L"Y", 1, {}, false}, {L"X", 2, {}, false}};
        if (cycle == 5) load.moldQtys = {{L"X", 0, {}, false}};
    }
    return day;
}

TEST(ScheduleMoveProbe, ArmLoadQueries) {
    const TzMachineDay day = gDay(false);
    const TzMachineDay gap = gDay(true);
    EXPECT_FALSE(qCliArmLoadHasMold(nullptr, L"X"));
    EXPECT_TRUE(qCliArmLoadHasMold(&day.cycleSlots[1].armLoads[1], L"X"));
    EXPECT_FALSE(qCliArmLoadHasMold(&day.cycleSlots[4].armLoads[1], L"X"));  // quantity 0

    EXPECT_EQ(gCliContiguousMoldRunCycleCount(day, L"A", L"X", 2), 3);
    EXPECT_EQ(gCliContiguousMoldRunCycleCount(gap, L"A", L"X", 2), 1);
    EXPECT_EQ(gCliContiguousMoldRunCycleCount(day, L"A", L"X", 1), 0);
    EXPECT_EQ(gCliContiguousMoldRunCycleCount(day, L"A", L"X", 6), 0);
    // X on B in every cycle: counted through the last and no further.
    EXPECT_EQ(gCliContiguousMoldRunCycleCount(day, L"B", L"X", 1), 5);
    EXPECT_EQ(gCliContiguousMoldRunCycleCount(day, L"B", L"X", 5), 1);

    struct Case {
        std::int32_t begin;
        std::int32_t count;
        bool expected;
    };
    // A's empty plate in cycle 1 is free; its entry of quantity 0 in cycle 5 is a load all the
    // same, since only an empty plate is free.
    for (const Case& c : std::vector<Case>{{1, 1, false}, {1, 2, true}, {4, 1, true}, {5, 1, true}, {6, 3, false},
                                           {2, 0, false}, {2, -1, false}, {-3, 4, false}, {-3, 6, true}}) {
        EXPECT_EQ(qCliArmHasAnyLoadInRange(day, L"A", c.begin, c.count), c.expected) << c.begin << " " << c.count;
    }
    EXPECT_FALSE(qCliArmHasAnyLoadInRange(TzMachineDay{}, L"A", 1, 5));
}

// The edit plan with `slots` cycles a day; MA on K1 in cycles 1 and 2.
struct Plan : manual_edit_fixture::TzEditPlan {
    TzResult answer;

    explicit Plan(std::int32_t slots) {
        Config(kDay1).cycleSlotCount = slots;
        Config(kDay2).cycleSlotCount = slots;
        Run(L"K1", 1, 2, {gCopies(L"MA", 1)});
    }
    const TzResult& Answer() {
        Refresh();
        answer.factoryScheduleCands = {candidate};
        return answer;
    }
};

struct Counts {
    std::int32_t crossTarget, crossSource, crossScore, sameTarget, sameSource;
    bool operator==(const Counts&) const = default;
};

Counts gCounts(const TzProblem& problem, const TzResult& answer) {
    return {gFirstCandAssignmentMoveTargetUsedCycleCount(problem, answer),
            gFirstCandAssignmentMoveSourceArmLoadCount(problem, answer),
            gFirstCandAssignmentMoveScoreArmLoadCount(problem, answer),
            gFirstCandAssignmentSameArmMoveTargetUsedCycleCount(problem, answer),
            gFirstCandAssignmentSameArmMoveSourceArmLoadCount(problem, answer)};
}

// What applying the move itself gives, measured as the probe measures it.
TqCliMoveProbe gApplied(const Plan& plan, const std::wstring& targetArm, std::int32_t targetBegin) {
    TzFactoryScheduleCand copy = plan.candidate;
    const TzAssignmentMove move{kDay1, L"M1", L"K1", kDay1, L"M1", targetArm, L"MA", 1, targetBegin, 2, 1};
    const TzScheduleEditResult result = gApplyAssignmentMove(copy, plan.problem, move, false);
    EXPECT_TRUE(result.accepted) << result.reasonCode << " " << result.message;
    TqCliMoveProbe probe{true, 0, 0, copy.score.armLoadCount};
    for (const TzMachineDay& day : copy.machineDays) {
        if (day.date != kDay1 || day.machineId != L"M1") continue;
        for (std::int32_t i = 0; i < 2; ++i) {
            for (const TzCycleSlot& slot : day.cycleSlots) {
                for (const TzArmLoad& load : slot.armLoads) {
                    if (slot.cycleIndex == 1 + i && load.armId == L"K1") ++probe.sourceArmLoadCount;
                    if (slot.cycleIndex == targetBegin + i && load.armId == targetArm &&
                        !load.moldQtys.empty() && load.moldQtys[0].moldId == L"MA" && load.moldQtys[0].qty > 0)
                        ++probe.targetUsedCycleCount;
                }
            }
        }
        break;
    }
    return probe;
}

// Four cycles: K2 is the first other configured arm and free in cycles 1 and 2 (an empty plate
// in cycle 1 counts as free); K1 is free in cycles 3 and 4.
TEST(ScheduleMoveProbe, FourCycleDayMovesAcrossAndAlong) {
    Plan plan(4);
    plan.Load(L"K2", 1, {});
    const TzResult& answer = plan.Answer();
    const std::string before = zarntest::gScheduleResultDump(answer);

    const TqCliMoveProbe cross = gFirstCandAssignmentMoveProbe(plan.problem, answer, false);
    EXPECT_EQ(cross, gApplied(plan, L"K2", 1));
    EXPECT_EQ(cross.targetUsedCycleCount, 2);
    const TqCliMoveProbe same = gFirstCandAssignmentMoveProbe(plan.problem, answer, true);
    EXPECT_EQ(same, gApplied(plan, L"K1", 3));
    EXPECT_EQ(same.targetUsedCycleCount, 2);
    EXPECT_EQ(gCounts(plan.problem, answer),
              (Counts{cross.targetUsedCycleCount, cross.sourceArmLoadCount, cross.scoreArmLoadCount,
                      same.targetUsedCycleCount, same.sourceArmLoadCount}));

    EXPECT_EQ(zarntest::gScheduleResultDump(answer), before);
}

// K2 loaded in cycle 2 sends the cross-arm move to K3; K1 loaded in cycle 4 leaves no window.
TEST(ScheduleMoveProbe, BusyArmsAreSkipped) {
    Plan plan(4);
    plan.Run(L"K2", 2, 1, {gCopies(L"MB", 1)});
    plan.Run(L"K1", 4, 1, {gCopies(L"MB", 1)});
    const TzResult& answer = plan.Answer();
    EXPECT_EQ(gFirstCandAssignmentMoveProbe(plan.problem, answer, false), gApplied(plan, L"K3", 1));
    EXPECT_EQ(gFirstCandAssignmentMoveProbe(plan.problem, answer, true), TqCliMoveProbe{});
}

TEST(ScheduleMoveProbe, NoMoveGivesMinusOne) {
    struct Case {
        const char* name;
        std::int32_t slots;
        void (*change)(Plan&);
        bool qCrossFound;  // the cross-arm probe still finds its move
        bool qSameFound;   // the same-arm probe still finds its move
        bool qSameAsked = true;
    };
    const std::vector<Case> cases = {
        // 1 + 2 x 2 - 1 = 4 exceeds 3: no same-arm window.
        {"three cycles", 3, [](Plan&) {}, true, false},
        // (Only the cross-arm probe is asked: the ring's other carriers no longer match the day.)
        {"the source arm alone configured", 4, [](Plan& p) { p.Config(kDay1).arms.resize(1); }, false, false, false},
        {"every other arm busy", 4,
         [](Plan& p) {
             for (const wchar_t* arm : {L"K2", L"K3", L"K4"}) p.Run(arm, 2, 1, {gCopies(L"MB", 1)});
             p.Answer();
         },
         false, true},
        {"no candidate", 4, [](Plan& p) { p.answer.factoryScheduleCands.clear(); }, false, false},
        {"no machine day", 4, [](Plan& p) { p.answer.factoryScheduleCands[0].machineDays.clear(); }, false, false},
        {"no positive quantity", 4,
         [](Plan& p) {
             for (TzCycleSlot& slot : p.answer.factoryScheduleCands[0].machineDays[0].cycleSlots)
                 for (TzArmLoad& load : slot.armLoads)
                     for (TzMoldQty& entry : load.moldQtys) entry.qty = 0;
         },
         false, false},
        {"no configuration of the day", 4, [](Plan& p) { p.problem.machineDayConfigs.erase(p.problem.machineDayConfigs.begin()); },
         false, false},
        // The edit refuses a mold the problem does not know.
        {"a refused move", 4,
         [](Plan& p) {
             for (TzCycleSlot& slot : p.answer.factoryScheduleCands[0].machineDays[0].cycleSlots)
                 for (TzArmLoad& load : slot.armLoads)
                     for (TzMoldQty& entry : load.moldQtys) entry.moldId = L"ZZ";
         },
         false, false},
    };
    for (const Case& c : cases) {
        Plan plan(c.slots);
        plan.Answer();
        c.change(plan);
        EXPECT_EQ(gFirstCandAssignmentMoveTargetUsedCycleCount(plan.problem, plan.answer), c.qCrossFound ? 2 : -1)
            << c.name;
        if (!c.qCrossFound) {
            EXPECT_EQ(gFirstCandAssignmentMoveSourceArmLoadCount(plan.problem, plan.answer), -1) << c.name;
            EXPECT_EQ(gFirstCandAssignmentMoveScoreArmLoadCount(plan.problem, plan.answer), -1) << c.name;
        }
        if (!c.qSameAsked) continue;
        EXPECT_EQ(gFirstCandAssignmentSameArmMoveTargetUsedCycleCount(plan.problem, plan.answer), c.qSameFound ? 2 : -1)
            << c.name;
        if (!c.qSameFound) {
            EXPECT_EQ(gFirstCandAssignmentSameArmMoveSourceArmLoadCount(plan.problem, plan.answer), -1) << c.name;
        }
    }
}

}  // namespace
}  // namespace schedule_move_probe_test
}  // namespace zarncli
