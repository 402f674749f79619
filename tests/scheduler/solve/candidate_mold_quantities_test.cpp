// Copies an arm may still take, copy counts a candidate tries, and mold counting in loads.
#include <gtest/gtest.h>

#include "scheduler/solve/candidate_mold_quantities.h"

#include "support/demand_fixtures.h"

namespace candidate_mold_quantities_test {
namespace {

// Checks the arithmetic behind the number of copies a candidate may load, then which jobs such a
// load serves. The first test passes plain numbers and short load lists, the second sets up a beam
// state by hand and changes one input at a time, and the third allocates a load over a small
// demand problem. The fixtures are changed between expectations, so each result depends on the
// lines above it and the steps cannot be reordered freely.
TzMoldQty gMold(const wchar_t* id, int qty) { return TzMoldQty{id, qty, {}, false}; }

TEST(CandidateMoldQuantities, CountingAndQuantities) {
    EXPECT_EQ(gMoldQtyInLoadByMoldId({gMold(L"A", 2), gMold(L"B", 4), gMold(L"A", 1)}, L"A"), 3);
    // Ids match by exact case, and a mold that is not in the load counts as 0.
    EXPECT_EQ(gMoldQtyInLoadByMoldId({gMold(L"A", 2)}, L"a"), 0);
    EXPECT_EQ(gMoldQtyInLoadByMoldId({}, L"A"), 0);
    struct Usable {
        std::int64_t starts;
        int partsPerCycle;
        int cap;
        int expected;
    };
    // The result is the starts divided by the parts per cycle, rounded up and then held between 0
    // and the cap: 7 starts at 3 per cycle need 3 copies, 6 need 2, and a cap of 2 cuts 3 to 2.
    // Zero parts per cycle gives 0 instead of a division by zero. The last row needs the cap
    // applied before the 64-bit count is narrowed to int.
    const Usable usable[] = {{7, 3, 5, 3}, {7, 3, 2, 2}, {0, 3, 5, 0}, {7, 0, 5, 0}, {6, 3, 5, 2},
                             {7, 3, -1, 0}, {INT64_MAX, 1, 4, 4}};
    for (const Usable& u : usable) EXPECT_EQ(gMaxUsableMoldQty(u.starts, u.partsPerCycle, u.cap), u.expected);
    // The largest count comes first, then 2, then 1, with no value repeated, so a maximum of 2
    // gives only 2 and 1.
    EXPECT_EQ(gCandidateMoldQtys(5), (std::vector<std::int32_t>{5, 2, 1}));
    EXPECT_EQ(gCandidateMoldQtys(3), (std::vector<std::int32_t>{3, 2, 1}));
    EXPECT_EQ(gCandidateMoldQtys(2), (std::vector<std::int32_t>{2, 1}));
    EXPECT_EQ(gCandidateMoldQtys(1), (std::vector<std::int32_t>{1}));
    // A maximum of zero or less still yields one copy to try, so the list is not empty.
    EXPECT_EQ(gCandidateMoldQtys(0), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(gCandidateMoldQtys(-4), (std::vector<std::int32_t>{1}));
    // Only the second member is summed: 2 + 5 = 7, while the 0 and the 3 are left out.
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
    // Six copies of the mold exist and the job still has 10 to make, enough that the remaining
    // demand does not limit the caps below.
    const TzJobState state{&job, nullptr, 6, 10};
    TzCycleLoadsByArm cycleLoads;
    TzUsedQtyByMold used;

    // With 0 as the last argument, copies held by other arms do not count; with 1, the two on A2
    // do.
    EXPECT_EQ(gOtherArmCarryQty(beam, cycleLoads, L"A1", L"A", 0), 0);
    EXPECT_EQ(gOtherArmCarryQty(beam, cycleLoads, L"A1", L"A", 1), 2);
    // What A2 loads in this cycle comes off what it held before: 2 - 1 leaves 1. Loading 3 would
    // give -1, which is raised to 0.
    cycleLoads[L"A2"] = {gMold(L"A", 1)};
    EXPECT_EQ(gOtherArmCarryQty(beam, cycleLoads, L"A1", L"A", 1), 1);
    cycleLoads[L"A2"] = {gMold(L"A", 3)};
    EXPECT_EQ(gOtherArmCarryQty(beam, cycleLoads, L"A1", L"A", 1), 0);
    // Back to one copy, so that the cap checks below find 1 copy still held by A2.
    cycleLoads[L"A2"] = {gMold(L"A", 1)};

    // A block counts only for its own number and its own mold; a lookup that finds no entry gives
    // 0.
    EXPECT_EQ(gBlockedMoldQty(beam, 3, L"A"), 1);
    EXPECT_EQ(gBlockedMoldQty(beam, 2, L"A"), 0);
    EXPECT_EQ(gBlockedMoldQty(beam, 3, L"B"), 0);
    used[L"A"] = 1;
    // 6 copies less 1 blocked, 1 used, 1 held.
    EXPECT_EQ(gAvailableMoldCap(state, beam, cycleLoads, L"A1", 3, used, 1), 3);
    // Without the held copy the cap is 6 - 1 - 1 = 4; at 4 instead of 3 the block no longer
    // applies either, which leaves 5.
    EXPECT_EQ(gAvailableMoldCap(state, beam, cycleLoads, L"A1", 3, used, 0), 4);
    EXPECT_EQ(gAvailableMoldCap(state, beam, cycleLoads, L"A1", 4, used, 0), 5);
    // More used than exist: 6 - 1 - 9 - 1 is negative, and the cap stops at 0.
    used[L"A"] = 9;
    EXPECT_EQ(gAvailableMoldCap(state, beam, cycleLoads, L"A1", 3, used, 1), 0);
    // Nothing is left to make, so the cap is 0 although no copy is blocked, used or held.
    const TzJobState done{&job, nullptr, 6, 0};
    EXPECT_EQ(gAvailableMoldCap(done, beam, {}, L"A1", 1, {}, 0), 0);
}

// The order id doubles as the job id, which is why the expected job ids below read like order ids.
TzJob gOrderJob(const wchar_t* orderId, const wchar_t* productId, const wchar_t* moldId) {
    TzJob job;
    job.jobId = orderId;
    job.productId = productId;
    job.moldId = moldId;
    return job;
}

// M1 makes P1 (O1: 2 wanted) and P2 (O2: 3 required); M2 makes P3 (O3: 1 required).
TEST(CandidateMoldQuantities, JobGainsOfALoad) {
    TzProblem problem = gDemandProblem();
    oAddDemandMold(problem, L"M1");
    oAddDemandMold(problem, L"M2");
    oAddDemandProduct(problem, L"P1", L"M1");
    oAddDemandProduct(problem, L"P2", L"M1");
    oAddDemandProduct(problem, L"P3", L"M2");
    oAddDemandOrder(problem, L"O1", L"P1", 2, 0, L"2024-03-05");
    oAddDemandOrder(problem, L"O2", L"P2", 3, 3, L"2024-03-09");
    oAddDemandOrder(problem, L"O3", L"P3", 1, 1, L"2024-03-09");
    const TzJob o1 = gOrderJob(L"O1", L"P1", L"M1");
    const TzJob o2 = gOrderJob(L"O2", L"P2", L"M1");
    const TzJob o3 = gOrderJob(L"O3", L"P3", L"M2");
    TzBeamState beam;
    beam.productQuantities = gQuantityState(problem, {}, {});
    // The states point at the local jobs, which must outlive them. They are listed in reverse, so
    // an index in a gain cannot be mistaken for the order number: index 1 is O2 and index 2 is O1.
    beam.jobStates = {TzJobState{&o3, nullptr, 1, 1}, TzJobState{&o2, nullptr, 1, 3}, TzJobState{&o1, nullptr, 1, 2}};
    const TzProductQuantityMap before = beam.productQuantities;

    TzCandidateChoice choice;
    choice.candidate.date = L"2024-03-05";
    choice.candidate.machineId = L"K1";
    choice.candidate.armId = L"A1";
    choice.candidate.cycleIndex = 1;
    choice.candidate.moldQtys = {gMold(L"M1", 4)};
    // Stale job ids and gains are planted to show that allocation replaces them instead of adding
    // to them.
    choice.candidate.jobIds = {L"stale"};
    choice.jobTakes = {TzCandidateServiceChange{7, 7, 7, 0}};
    // Copied before the first allocation, so both calls start from the same stale input.
    TzCandidateChoice indexed = choice;
    oAllocateCandidateProducts(problem, beam, choice);
    // Visiting only the jobs of the touched products gives the same gains in the same order.
    oAllocateCandidateProducts(problem, beam, indexed, gJobIndexesByProduct(beam.jobStates));
    EXPECT_EQ(indexed.jobTakes, choice.jobTakes);
    EXPECT_EQ(indexed.candidate, choice.candidate);
    EXPECT_EQ(gJobIndexesByProduct(beam.jobStates),
              (TzJobIndexesByProduct{{L"P1", {2}}, {L"P2", {1}}, {L"P3", {0}}}));
    // The four copies give four starts: three cover what O2 requires, and the one left goes to O1,
    // which wants 2. The products are listed as P1, P2 even though the gains below start with O2.
    EXPECT_EQ(choice.candidate.products,
              (std::vector<TzProductStarts>{{L"P1", L"M1", 1}, {L"P2", L"M1", 3}}));
    // The first member of a gain is the index into the job states and the second the quantity
    // gained: 3 for O2 and 1 for O1.
    EXPECT_EQ(choice.jobTakes,
              (std::vector<TzCandidateServiceChange>{{1, 3, 3, 0}, {2, 1, 0, 1}}));
    EXPECT_EQ(choice.candidate.jobIds, (std::vector<std::wstring>{L"O2", L"O1"}));
    // The single job and product fields follow the first entry of the job ids.
    EXPECT_EQ(choice.candidate.jobId, L"O2");
    EXPECT_EQ(choice.candidate.productId, L"P2");
    EXPECT_EQ(choice.candidate.moldId, L"M1");
    // Only the products that the load starts get an entry here, so P3 is absent.
    EXPECT_EQ(choice.productQuantities.size(), 2u);
    EXPECT_EQ(beam.productQuantities, before);  // the shared entries are untouched
    EXPECT_NE(choice.productQuantities.at(L"P1"), before.at(L"P1"));

    // A load that serves no job of the state: no gains and no jobs, but the mold is named.
    beam.jobStates = {TzJobState{&o3, nullptr, 1, 1}};
    // The choice still holds the gains from above, so this also checks that they are cleared. M2
    // could serve O3 but has 0 copies, and no remaining job uses M1.
    choice.candidate.moldQtys = {gMold(L"M1", 4), gMold(L"M2", 0)};
    oAllocateCandidateProducts(problem, beam, choice);
    EXPECT_TRUE(choice.jobTakes.empty());
    EXPECT_TRUE(choice.candidate.jobIds.empty());
    EXPECT_EQ(choice.candidate.jobId, L"");
    EXPECT_EQ(choice.candidate.productId, L"");
    EXPECT_EQ(choice.candidate.moldId, L"M1");
}

}  // namespace
}  // namespace candidate_mold_quantities_test
