// Copies an arm may still take, copy counts a candidate tries, and mold counting in loads.
#include <gtest/gtest.h>

#include "scheduler/solve/candidate_mold_quantities.h"

namespace {

TzMoldQty gMold(const wchar_t* id, int qty) { return TzMoldQty{id, qty, {}, false}; }

TEST(CandidateMoldQuantities, CountingAndQuantities) {
    EXPECT_EQ(gMoldQtyInLoadByMoldId({gMold(L"A", 2), gMold(L"B", 4), gMold(L"A", 1)}, L"A"), 3);
    EXPECT_EQ(gMoldQtyInLoadByMoldId({gMold(L"A", 2)}, L"a"), 0);
    EXPECT_EQ(gMoldQtyInLoadByMoldId({}, L"A"), 0);
    struct Usable {
        std::int64_t starts;
        int partsPerCycle;
        int cap;
        int expected;
    };
    const Usable usable[] = {{7, 3, 5, 3}, {7, 3, 2, 2}, {0, 3, 5, 0}, {7, 0, 5, 0}, {6, 3, 5, 2},
                             {7, 3, -1, 0}, {INT64_MAX, 1, 4, 4}};
    for (const Usable& u : usable) EXPECT_EQ(gMaxUsableMoldQty(u.starts, u.partsPerCycle, u.cap), u.expected);
    EXPECT_EQ(gCandidateMoldQtys(5), (std::vector<std::int32_t>{5, 2, 1}));
    EXPECT_EQ(gCandidateMoldQtys(3), (std::vector<std::int32_t>{3, 2, 1}));
    EXPECT_EQ(gCandidateMoldQtys(2), (std::vector<std::int32_t>{2, 1}));
    EXPECT_EQ(gCandidateMoldQtys(1), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(gCandidateMoldQtys(0), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(gCandidateMoldQtys(-4), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(gTotalMoldQty({gMoldUse(0, 2), gMoldUse(3, 5)}), 7);
    EXPECT_EQ(gMoldUse(3, 5), (TzCandidateMoldUse{3, 5}));
}

TEST(CandidateMoldQuantities, CopiesFreeForAnArm) {
    TzJob job;
    job.moldId = L"A";
    TzBeamState beam;
    beam.previousLoads[L"A2"] = {gMold(L"A", 2)};
    beam.previousLoads[L"A1"] = {gMold(L"A", 1)};  // the asking arm's own copies never count as held
    beam.moldBlocks[3][L"A"] = 1;
    const TzJobState state{&job, nullptr, 6, 10};
    TzCycleLoadsByArm cycleLoads;
    TzUsedQtyByMold used;

    EXPECT_EQ(gOtherArmCarryQty(beam, cycleLoads, L"A1", L"A", 0), 0);
    EXPECT_EQ(gOtherArmCarryQty(beam, cycleLoads, L"A1", L"A", 1), 2);
    cycleLoads[L"A2"] = {gMold(L"A", 1)};
    EXPECT_EQ(gOtherArmCarryQty(beam, cycleLoads, L"A1", L"A", 1), 1);
    cycleLoads[L"A2"] = {gMold(L"A", 3)};
    EXPECT_EQ(gOtherArmCarryQty(beam, cycleLoads, L"A1", L"A", 1), 0);
    cycleLoads[L"A2"] = {gMold(L"A", 1)};

    EXPECT_EQ(gBlockedMoldQty(beam, 3, L"A"), 1);
    EXPECT_EQ(gBlockedMoldQty(beam, 2, L"A"), 0);
    EXPECT_EQ(gBlockedMoldQty(beam, 3, L"B"), 0);
    used[L"A"] = 1;
    // 6 copies less 1 blocked, 1 used, 1 held.
    EXPECT_EQ(gAvailableMoldCap(state, beam, cycleLoads, L"A1", 3, used, 1), 3);
    EXPECT_EQ(gAvailableMoldCap(state, beam, cycleLoads, L"A1", 3, used, 0), 4);
    EXPECT_EQ(gAvailableMoldCap(state, beam, cycleLoads, L"A1", 4, used, 0), 5);
    used[L"A"] = 9;
    EXPECT_EQ(gAvailableMoldCap(state, beam, cycleLoads, L"A1", 3, used, 1), 0);
    const TzJobState done{&job, nullptr, 6, 0};
    EXPECT_EQ(gAvailableMoldCap(done, beam, {}, L"A1", 1, {}, 0), 0);
}

}  // namespace
