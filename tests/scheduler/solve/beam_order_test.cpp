// Beam state order and signatures: the worked example, the empty texts, what enters which
// signature, and the order keys with ties that a stable sort keeps.
#include <gtest/gtest.h>

#include <algorithm>

#include "scheduler/solve/beam_order.h"

namespace beam_order_test {
namespace {

TzJob gJob(const wchar_t* jobId, const wchar_t* moldId) {
    TzJob job;
    job.jobId = jobId;
    job.moldId = moldId;
    return job;
}

// The state keeps the address of job, so callers must hold the job in a variable that lives as
// long as the state; a temporary passed here would leave a dangling pointer.
TzBeamState gExampleState(const TzJob& job) {
    TzBeamState state;
    TzCycleSlot slot;
    slot.cycleIndex = 1;
    TzArmLoad load;
    load.armId = L"A1";
    load.moldQtys = {TzMoldQty{L"M7", 2, {}, false}};
    slot.armLoads.push_back(load);
    state.machineDayCand.cycleSlots.push_back(slot);
    state.jobStates.push_back(TzJobState{&job, nullptr, 0, 40});
    state.previousLoadKeys[L"A1"] = L"M7:2";
    TzArmCycleBound bound;
    bound.armId = L"A1";
    bound.cycleLimit = 8;
    state.machineDayCand.armCycleBounds.push_back(bound);
    return state;
}

TEST(BeamSignatures, WorkedExampleAndEmptyTexts) {
    const TzJob job = gJob(L"J1", L"M7");
    // Four parts joined by bars: the slots with their loads, the remaining quantity with job and
    // mold id, the previous load of the arm, and its cycle limit. The 40 is the last number given
    // to the job state; the 0 before it does not appear.
    EXPECT_EQ(gBeamStateSignature(gExampleState(job)), L"C1[A1=M7:2;]|remaining:J1:M7:40;|previous:A1=M7:2;|limit:A1:8");
    const TzBeamState empty;
    // Without slots the text begins with the bar. The labels for remaining and previous stay, but
    // the limit part is gone entirely.
    EXPECT_EQ(gBeamStateSignature(empty), L"|remaining:|previous:");
    EXPECT_EQ(gBeamStateTradeoffSignature(empty),
              L"req:0|total:0|lateReq:0|lateDef:0|changes:0|setup:0|used:0|remaining:|previous:");
    EXPECT_EQ(gCycleSlotSignature(TzCycleSlot{3, {}}), L"C3[]");
    TzCycleBuildState build;
    build.cycleSlot.cycleIndex = 2;
    EXPECT_EQ(gCycleBuildStateSignature(build), L"|remaining:|previous:|cycle:C2[]");
    // A cycle build's text is the beam state's text with the slot being built added behind
    // |cycle:, so builds that differ only in that slot stay apart.
    EXPECT_EQ(gCycleBuildStateTradeoffSignature(build), gBeamStateTradeoffSignature(empty) + L"|cycle:C2[]");
}

TEST(BeamSignatures, PreviousKeysInCharacterOrderAndCrewReleases) {
    TzBeamState state;
    state.previousLoadKeys[L"b"] = L"M2:1";
    state.previousLoadKeys[L"B"] = L"M1:1";
    state.previousLoadKeys[L"a"] = L"";
    // Sorting goes by character code, so the capital B (66) precedes a (97) and b (98) whatever
    // the order of insertion. An arm with an empty load key is written too, as a=;.
    EXPECT_EQ(gPreviousLoadSignature(state), L"B=M1:1;a=;b=M2:1;");
    TzBeamState released = state;
    released.machineDayCand.crewReleases.push_back(TzCrewRelease{L"2024-05-01", L"M1", L"A1", L"M7#1", 3});
    EXPECT_NE(gBeamStateSignature(released), gBeamStateSignature(state));
    EXPECT_EQ(gBeamStateTradeoffSignature(released), gBeamStateTradeoffSignature(state));
}

TEST(BeamSignatures, WhatEntersWhichSignature) {
    const TzJob job = gJob(L"J1", L"M7");
    const TzBeamState base = gExampleState(job);
    TzBeamState otherLimit = base;
    // A different cycle limit makes two states distinct without making their trade-offs distinct:
    // the first text changes, the second does not.
    otherLimit.machineDayCand.armCycleBounds[0].cycleLimit = 7;
    EXPECT_NE(gBeamStateSignature(otherLimit), gBeamStateSignature(base));
    EXPECT_EQ(gBeamStateTradeoffSignature(otherLimit), gBeamStateTradeoffSignature(base));
    TzBeamState otherValue = base;
    // The score value enters neither text, so states that differ in it alone look the same in
    // both.
    otherValue.score.scoreValue = 99;
    EXPECT_EQ(gBeamStateSignature(otherValue), gBeamStateSignature(base));
    EXPECT_EQ(gBeamStateTradeoffSignature(otherValue), gBeamStateTradeoffSignature(base));
    TzBeamState otherUse = base;
    otherUse.score.usedCycleSlotCount = 1;
    EXPECT_NE(gBeamStateTradeoffSignature(otherUse), gBeamStateTradeoffSignature(base));
    // Ids are not escaped: an arm id holding "=" can make two states alike.
    TzBeamState a;
    // Both states write A=x=y; because the arm id, the equals sign and the load key are simply
    // joined.
    a.previousLoadKeys[L"A=x"] = L"y";
    TzBeamState b;
    b.previousLoadKeys[L"A"] = L"x=y";
    EXPECT_EQ(gBeamStateSignature(a), gBeamStateSignature(b));
    EXPECT_TRUE(qSignatureAlreadySelected({L"x", gBeamStateSignature(a)}, gBeamStateSignature(b)));
    EXPECT_FALSE(qSignatureAlreadySelected({}, L""));
}

TEST(BeamOrder, KeysInTurn) {
    auto state = [](TzBoundReadingState reading, int value, int required, int total, int changes, int setups) {
        TzBeamState s;
        s.machineDayCand.boundReading.state = reading;
        s.score.scoreValue = value;
        s.score.requiredDemandCoveredGoodQty = required;
        s.score.totalDemandCoveredGoodQty = total;
        s.score.moldChangeoverCount = changes;
        s.score.setupPersistenceCount = setups;
        return s;
    };
    constexpr auto applied = TzBoundReadingState::Applied;
    struct Case {
        TzBeamState better;
        TzBeamState worse;
    };
    // The keys in turn: an applied reading first, then higher value, higher required quantity,
    // higher total, fewer changeovers and a higher setup count. Later keys often favour the loser:
    // in the fifth pair a total of 6 beats 5 despite nine changeovers against none.
    const Case cases[] = {
        {state(applied, 0, 0, 0, 9, 0), state(TzBoundReadingState::Stopped, 1000, 99, 99, 0, 9)},
        {state(TzBoundReadingState::None, 2, 0, 0, 0, 0), state(TzBoundReadingState::Stopped, 1, 9, 9, 0, 0)},
        {state(applied, 2, 0, 0, 0, 0), state(applied, 1, 9, 9, 0, 0)},
        {state(applied, 1, 5, 0, 0, 0), state(applied, 1, 4, 9, 0, 0)},
        {state(applied, 1, 5, 6, 9, 0), state(applied, 1, 5, 5, 0, 0)},
        {state(applied, 1, 5, 5, 1, 0), state(applied, 1, 5, 5, 2, 9)},
        {state(applied, 1, 5, 5, 1, 3), state(applied, 1, 5, 5, 1, 2)},
        {state(applied, -1, 0, 0, 0, 0), state(applied, -2, 0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(qBeamStateBetter(c.better, c.worse));
        // The reverse must fail too: a comparison that called both states better would break the
        // ordering std::stable_sort relies on.
        EXPECT_FALSE(qBeamStateBetter(c.worse, c.better));
        TzCycleBuildState x;
        x.beamState = c.better;
        TzCycleBuildState y;
        y.beamState = c.worse;
        EXPECT_TRUE(qCycleBuildStateBetter(x, y));
        EXPECT_FALSE(qCycleBuildStateBetter(y, x));
    }
    // Six equal keys: neither ranks first, and a stable sort keeps the given order.
    std::vector<TzBeamState> equal(4, state(applied, 3, 2, 2, 1, 1));
    for (std::size_t i = 0; i < equal.size(); ++i) {
        equal[i].machineDayCand.candId = std::to_wstring(i);
        // The candidate id and the late quantity (10, 9, 8, 7) differ here but are not sort keys,
        // so the states still tie.
        equal[i].score.lateRequiredDemandGoodQty = static_cast<int>(10 - i);
    }
    EXPECT_FALSE(qBeamStateBetter(equal[0], equal[1]));
    EXPECT_FALSE(qBeamStateBetter(equal[1], equal[0]));
    std::stable_sort(equal.begin(), equal.end(), qBeamStateBetter);
    for (std::size_t i = 0; i < equal.size(); ++i) EXPECT_EQ(equal[i].machineDayCand.candId, std::to_wstring(i));
}

}  // namespace
}  // namespace beam_order_test
