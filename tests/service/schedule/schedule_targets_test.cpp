// Whether a run selection names a mounted run: every cycle from its begin on the first machine
// day of its date and machine must load its arm with at least its copies of the mold.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "service/schedule/schedule_targets.h"

namespace schedule_targets_test {
namespace {

using namespace zarncli;

TzArmLoad gLoad(const wchar_t* armId, const wchar_t* moldId, std::int32_t copies) {
    TzArmLoad load;
    load.armId = armId;
    load.moldQtys.push_back({moldId, copies, {}, false});
    return load;
}

TzCycleSlot gSlot(std::int32_t cycleIndex, std::vector<TzArmLoad> loads) {
    TzCycleSlot slot;
    slot.cycleIndex = cycleIndex;
    slot.armLoads = std::move(loads);
    return slot;
}

// TQ-1 on 2026-09-01: two copies of M1 on A1 in cycles 1 and 2, one in cycle 3, and A2 holding
// M2 in cycle 1 before a second load of A1 there; a later day of the same date and machine
// mounts M1 on cycle 4, and must never be looked at. Cycle 2147483647 holds M1 too.
TzFactoryScheduleCand gCandidate() {
    TzMachineDay day;
    day.date = L"2026-09-01";
    day.machineId = L"TQ-1";
    day.cycleSlots = {gSlot(1, {gLoad(L"A2", L"M2", 1), gLoad(L"A1", L"M1", 2), gLoad(L"A1", L"M3", 1)}),
                      gSlot(2, {gLoad(L"A1", L"M1", 2)}), gSlot(3, {gLoad(L"A1", L"M1", 1)}),
                      gSlot(3, {gLoad(L"A1", L"M1", 5)}), gSlot(2147483647, {gLoad(L"A1", L"M1", 1)})};
    TzMachineDay later = day;
    later.cycleSlots = {gSlot(4, {gLoad(L"A1", L"M1", 1)})};
    TzFactoryScheduleCand candidate;
    candidate.machineDays = {day, later};
    return candidate;
}

TEST(ScheduleTargets, RunSelectionNeedsEveryCycleWithItsCopies) {
    struct Case {
        const char* name;
        const wchar_t* date;
        const wchar_t* armId;
        const wchar_t* moldId;
        std::int32_t begin;
        std::int32_t cycleCount;
        std::int32_t copyCount;
        bool qMounted;
    };
    const std::vector<Case> cases = {
        {"three cycles of one copy", L"2026-09-01", L"A1", L"M1", 1, 3, 1, true},
        {"two copies over cycles 1 and 2", L"2026-09-01", L"A1", L"M1", 1, 2, 2, true},
        {"two copies over cycles 1 to 3", L"2026-09-01", L"A1", L"M1", 1, 3, 2, false},
        {"the first slot of cycle 3 counts", L"2026-09-01", L"A1", L"M1", 3, 1, 2, false},
        {"the first load of the arm counts", L"2026-09-01", L"A1", L"M3", 1, 1, 1, false},
        {"another arm's load is not the run", L"2026-09-01", L"A2", L"M1", 1, 1, 1, false},
        {"no cycle 4 on the first day", L"2026-09-01", L"A1", L"M1", 4, 1, 1, false},
        {"past the last cycle", L"2026-09-01", L"A1", L"M1", 3, 2, 1, false},
        {"no cycles", L"2026-09-01", L"A1", L"M1", 1, 0, 1, false},
        {"negative cycles", L"2026-09-01", L"A1", L"M1", 1, -1, 1, false},
        {"another date", L"2026-09-02", L"A1", L"M1", 1, 1, 1, false},
        {"the last 32-bit cycle", L"2026-09-01", L"A1", L"M1", 2147483647, 1, 1, true},
        {"beyond the last 32-bit cycle", L"2026-09-01", L"A1", L"M1", 2147483647, 2, 1, false},
        {"no copies asked", L"2026-09-01", L"A1", L"M1", 1, 3, 0, true},
    };
    const TzFactoryScheduleCand candidate = gCandidate();
    for (const Case& c : cases) {
        TzAssignmentMove move;
        move.sourceDate = c.date;
        move.sourceMachineId = L"TQ-1";
        move.sourceArmId = c.armId;
        move.moldId = c.moldId;
        move.sourceBeginCycleIndex = c.begin;
        move.cycleCount = c.cycleCount;
        move.copyCount = c.copyCount;
        EXPECT_EQ(qServeScheduleRunSelection(candidate, move), c.qMounted) << c.name;
    }
    TzAssignmentMove otherMachine;
    otherMachine.sourceDate = L"2026-09-01";
    otherMachine.sourceMachineId = L"TQ-2";
    otherMachine.sourceArmId = L"A1";
    otherMachine.moldId = L"M1";
    otherMachine.sourceBeginCycleIndex = 1;
    otherMachine.cycleCount = 1;
    EXPECT_FALSE(qServeScheduleRunSelection(candidate, otherMachine));
}

}  // namespace
}  // namespace schedule_targets_test
