// The load and trade-off signatures of whole-schedule states: the exact texts, what makes two
// states alike and what tells them apart.
#include "scheduler/solve/whole_schedule_signatures.h"

#include <gtest/gtest.h>

namespace whole_schedule_signatures_test {
namespace {

// Pins the load text and the trade-off text of a whole-schedule state, and holds the comparisons
// that skip the texts to the same answers. The small builders feed one shared two-day state; the
// tests derive variants from it by changing a day or a figure, then compare each variant with the
// original. The exact texts come first, since the later tests reason from their layout. The last
// test builds bare days whose ids contain separators.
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
    // A cycle is written as its index and a bracket, with molds of one arm joined by a plus: cycle
    // 2 gives "2[A1=X:1+Y:1;]". The empty third cycle still writes "3[]", so it is not the same
    // text as having no third cycle.
    first.cycleSlots = {{1, {gLoad(L"A1", {{L"X", 2, {}, false}}), gLoad(L"A2", {{L"Y", 1, {}, false}})}},
                        {2, {gLoad(L"A1", {{L"X", 1, {}, false}, {L"Y", 1, {}, false}})}},
                        {3, {}}};
    // Bounds follow the last bracket directly as arm and limit, here "A1:3;A2:2;".
    first.armCycleBounds = {gBound(L"A1", 3), gBound(L"A2", 2)};
    state.machineDays = {first, gDay(L"2026-09-02", L"M1")};
    // The five figures set here differ from one another, so exchanging two of them in the
    // trade-off text would break the exact match. The "open:2" in that text has no figure here; it
    // matches the two machine days.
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

    // With no days the load text is empty and the trade-off text ends after its figures, without a
    // trailing bar. The negative utilization is written as it is, not clamped to zero.
    TzWholeScheduleState none;
    none.score.armSlotUtilizationPct = -5;
    EXPECT_EQ(gWholeScheduleTradeoffSignature(none), L"req:0|total:0|open:0|lateReq:0|lateDef:0|changes:0|setup:0|util:-5");
    EXPECT_EQ(gWholeScheduleLoadSignature(none.machineDays), L"");
}

// The state with its machine day at `at` changed by `change`.
template <typename Change>
TzWholeScheduleState gWithDay(const TzWholeScheduleState& state, std::size_t at, Change change) {
    // Works on copies of the state and the day and puts the day back through oReplace, so the
    // caller's state stays usable as the baseline for the next variant.
    TzWholeScheduleState changed = state;
    TzMachineDay day = state.machineDays[at];
    change(day);
    changed.machineDays.oReplace(at, std::move(day));
    return changed;
}

// The comparisons the beam makes without the texts must answer as the texts compare.
void oExpectComparisonsAsTexts(const TzWholeScheduleState& a, const TzWholeScheduleState& b) {
    // Compares two booleans rather than expecting equality, so the helper serves pairs that differ
    // as well as pairs that match.
    EXPECT_EQ(qSameWholeScheduleLoads(a, b),
              gWholeScheduleLoadSignature(a.machineDays) == gWholeScheduleLoadSignature(b.machineDays));
    // The caller computes the figures of each state and passes them beside it; each figures
    // argument must belong to the state before it.
    EXPECT_EQ(qSameWholeScheduleTradeoff(a, gWholeScheduleTradeoffFigures(a), b, gWholeScheduleTradeoffFigures(b)),
              gWholeScheduleTradeoffSignature(a) == gWholeScheduleTradeoffSignature(b));
}

TEST(WholeScheduleSignatures, ScoresDoNotChangeTheLoadSignatureButOrderAndReleasesDo) {
    const TzWholeScheduleState state = gState();
    const std::wstring load = gWholeScheduleLoadSignature(state.machineDays);

    // The day's own score and the state's covered quantity both change, yet neither is part of the
    // load text. The trade-off text differs because "req:40" becomes "req:1".
    TzWholeScheduleState scored = gWithDay(state, 0, [](TzMachineDay& day) { day.score.scoreValue = 9; });
    scored.score.requiredDemandCoveredGoodQty = 1;
    EXPECT_EQ(gWholeScheduleLoadSignature(scored.machineDays), load);
    EXPECT_NE(gWholeScheduleTradeoffSignature(scored), gWholeScheduleTradeoffSignature(state));
    oExpectComparisonsAsTexts(scored, state);

    // Both texts list days in the order held, without sorting, so the same two days reversed count
    // as a different schedule.
    TzWholeScheduleState swapped = state;
    swapped.machineDays = {state.machineDays[1], state.machineDays[0]};
    EXPECT_NE(gWholeScheduleLoadSignature(swapped.machineDays), load);
    EXPECT_NE(gWholeScheduleTradeoffSignature(swapped), gWholeScheduleTradeoffSignature(state));
    oExpectComparisonsAsTexts(swapped, state);

    // A crew release belongs to the load text only. It is appended to its day's line before the
    // line feed, which is why the expected text drops the last character of the baseline and adds
    // it again after the release.
    const TzWholeScheduleState released = gWithDay(state, 1, [](TzMachineDay& day) {
        day.crewReleases = {{L"2026-09-02", L"M1", L"A1", L"X-1", 0}};
    });
    const std::wstring withRelease = gWholeScheduleLoadSignature(released.machineDays);
    EXPECT_EQ(withRelease, load.substr(0, load.size() - 1) + L"|crew|2026-09-02|M1|A1|X-1\n");
    EXPECT_EQ(gWholeScheduleTradeoffSignature(released), gWholeScheduleTradeoffSignature(state));
    oExpectComparisonsAsTexts(released, state);

    // The trade-off text names each day by date and machine, so its last part turns from
    // "2026-09-02:M1" into "2026-09-02:M2" while the figures stay the same.
    const TzWholeScheduleState otherMachine = gWithDay(state, 1, [](TzMachineDay& day) { day.machineId = L"M2"; });
    EXPECT_NE(gWholeScheduleTradeoffSignature(otherMachine), gWholeScheduleTradeoffSignature(state));
    oExpectComparisonsAsTexts(otherMachine, state);
    // Two states built separately must compare alike, so equality cannot rest on both sharing the
    // same day objects.
    oExpectComparisonsAsTexts(state, gState());
    oExpectComparisonsAsTexts(TzWholeScheduleState{}, TzWholeScheduleState{});
}

// Ids may hold the signatures' own separators, so that different lists of days write the same
// text: the comparisons follow the texts, not the lists.
TEST(WholeScheduleSignatures, ListsThatWriteTheSameTextsAreAlikeWhateverTheirDays) {
    // In the second case the single day writes "2026-09-01:M1|2026-09-02:M1", the same day parts
    // as the two days, but the count tells them apart: "open:1" against "open:2". Its load text
    // differs as well, having one line instead of two.
    struct Case {
        const char* name;
        std::vector<TzMachineDay> a, b;
        bool qSameLoads, qSameTradeoff;
    };
    // "2026-09-01|M1:\n" + "2026-09-02|M1:\n" as one day whose machine id holds a line feed.
    const std::vector<Case> cases = {
        {"one day holds two days' load lines",
         {gDay(L"2026-09-01", L"M1"), gDay(L"2026-09-02", L"M1")},
         {gDay(L"2026-09-01", L"M1:\n2026-09-02|M1")},
         true, false},
        {"one day holds two days' trade-off parts",
         {gDay(L"2026-09-01", L"M1"), gDay(L"2026-09-02", L"M1")},
         {gDay(L"2026-09-01", L"M1|2026-09-02:M1")},
         false, false},
        {"a bar inside a machine id, same days",
         {gDay(L"2026-09-01", L"M|1")},
         {gDay(L"2026-09-01", L"M|1")},
         true, true},
        {"a line feed inside a machine id, other days",
         {gDay(L"2026-09-01", L"M\n1")},
         {gDay(L"2026-09-01", L"M\n2")},
         false, false},
    };
    for (const Case& c : cases) {
        TzWholeScheduleState a, b;
        // Scores keep their defaults on both sides, so only the days can make the texts differ.
        a.machineDays = TzMachineDayList(c.a);
        b.machineDays = TzMachineDayList(c.b);
        // Equal counts of machine days keep the figures equal.
        EXPECT_EQ(gWholeScheduleLoadSignature(a.machineDays) == gWholeScheduleLoadSignature(b.machineDays),
                  c.qSameLoads)
            << c.name;
        EXPECT_EQ(qSameWholeScheduleLoads(a, b), c.qSameLoads) << c.name;
        oExpectComparisonsAsTexts(a, b);
    }
}

}  // namespace
}  // namespace whole_schedule_signatures_test
