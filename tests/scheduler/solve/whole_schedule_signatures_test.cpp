// The load and trade-off signatures of whole-schedule states: the exact texts, what makes two
// states alike and what tells them apart.
#include "scheduler/solve/whole_schedule_signatures.h"

#include <gtest/gtest.h>

namespace whole_schedule_signatures_test {
namespace {

TzMachineDay gDay(const std::wstring& date, const std::wstring& machineId) {
    TzMachineDay day;
    day.date = date;
    day.machineId = machineId;
    return day;
}

TzArmLoad gLoad(const std::wstring& armId, std::vector<TzMoldQty> qtys) {
    TzArmLoad load;
    load.armId = armId;
    load.moldQtys = std::move(qtys);
    return load;
}

TzArmCycleBound gBound(const std::wstring& armId, std::int32_t limit) {
    TzArmCycleBound bound;
    bound.armId = armId;
    bound.cycleLimit = limit;
    return bound;
}

// M1 on two dates: the first with loads in two cycles, an empty third cycle and bounds; the
// second bare.
TzWholeScheduleState gState() {
    TzWholeScheduleState state;
    TzMachineDay first = gDay(L"2026-09-01", L"M1");
    first.cycleSlots = {{1, {gLoad(L"A1", {{L"X", 2, {}, false}}), gLoad(L"A2", {{L"Y", 1, {}, false}})}},
                        {2, {gLoad(L"A1", {{L"X", 1, {}, false}, {L"Y", 1, {}, false}})}},
                        {3, {}}};
    first.armCycleBounds = {gBound(L"A1", 3), gBound(L"A2", 2)};
    state.machineDays = {first, gDay(L"2026-09-02", L"M1")};
    state.score.requiredDemandCoveredGoodQty = 40;
    state.score.totalDemandCoveredGoodQty = 52;
    state.score.moldChangeoverCount = 1;
    state.score.setupPersistenceCount = 3;
    state.score.armSlotUtilizationPct = 75;
    return state;
}

TEST(WholeScheduleSignatures, TheTexts) {
    const TzWholeScheduleState state = gState();
    EXPECT_EQ(gWholeScheduleTradeoffSignature(state),
              L"req:40|total:52|open:2|lateReq:0|lateDef:0|changes:1|setup:3|util:75|2026-09-01:M1|2026-09-02:M1");
    EXPECT_EQ(gWholeScheduleLoadSignature(state.machineDays),
              L"2026-09-01|M1:1[A1=X:2;A2=Y:1;]2[A1=X:1+Y:1;]3[]A1:3;A2:2;\n2026-09-02|M1:\n");

    TzWholeScheduleState none;
    none.score.armSlotUtilizationPct = -5;
    EXPECT_EQ(gWholeScheduleTradeoffSignature(none), L"req:0|total:0|open:0|lateReq:0|lateDef:0|changes:0|setup:0|util:-5");
    EXPECT_EQ(gWholeScheduleLoadSignature(none.machineDays), L"");
}

TEST(WholeScheduleSignatures, ScoresDoNotChangeTheLoadSignatureButOrderAndReleasesDo) {
    const TzWholeScheduleState state = gState();
    const std::wstring load = gWholeScheduleLoadSignature(state.machineDays);

    TzWholeScheduleState scored = state;
    scored.score.requiredDemandCoveredGoodQty = 1;
    scored.machineDays[0].score.scoreValue = 9;
    EXPECT_EQ(gWholeScheduleLoadSignature(scored.machineDays), load);
    EXPECT_NE(gWholeScheduleTradeoffSignature(scored), gWholeScheduleTradeoffSignature(state));

    TzWholeScheduleState swapped = state;
    std::swap(swapped.machineDays[0], swapped.machineDays[1]);
    EXPECT_NE(gWholeScheduleLoadSignature(swapped.machineDays), load);
    EXPECT_NE(gWholeScheduleTradeoffSignature(swapped), gWholeScheduleTradeoffSignature(state));

    TzWholeScheduleState released = state;
    released.machineDays[1].crewReleases = {{L"2026-09-02", L"M1", L"A1", L"X-1", 0}};
    const std::wstring withRelease = gWholeScheduleLoadSignature(released.machineDays);
    EXPECT_EQ(withRelease, load.substr(0, load.size() - 1) + L"|crew|2026-09-02|M1|A1|X-1\n");
    EXPECT_EQ(gWholeScheduleTradeoffSignature(released), gWholeScheduleTradeoffSignature(state));

    TzWholeScheduleState otherMachine = state;
    otherMachine.machineDays[1].machineId = L"M2";
    EXPECT_NE(gWholeScheduleTradeoffSignature(otherMachine), gWholeScheduleTradeoffSignature(state));
}

}  // namespace
}  // namespace whole_schedule_signatures_test
