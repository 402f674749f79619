// Accepting a candidate choice into a beam state and closing a cycle: load, changeovers,
// demand cover, remaining demand, mold use, transfer blocks and carried keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "scheduler/solve/candidate_acceptance.h"
#include "scheduler/solve/layout_bridge.h"
#include "support/scheduler_layout_fixtures.h"

namespace candidate_acceptance_test {
namespace {

// Each call makes a new object with a single account for P1, so two results are distinct pointers
// even when their numbers match. The tests give one to the state and another to the choice to tell
// the before from the after.
std::shared_ptr<const TzProductQuantity> gQuantity(std::int64_t requiredGood, std::int64_t wantedGood) {
    auto quantity = std::make_shared<TzProductQuantity>();
    quantity->productId = L"P1";
    TzJobAccount account;
    account.plannedRequiredGoodQty = requiredGood;
    account.plannedWantedGoodQty = wantedGood;
    quantity->accounts.push_back(account);
    return quantity;
}

// The id and the reference match those used in the choices, keys and carried layouts below. No arm
// spec is set here; the layout test adds one because it solves real layouts.
TzMachineArm gArm() {
    TzMachineArm arm;
    arm.armId = L"A1";
    arm.armRef = TqArmRef{0, 0};
    return arm;
}

// Clearance 1234 and the code "feasible" are markers: a test sees them unchanged if acceptance
// left the fit fields alone. The source stays at its default, which the score counts as abstract,
// and there is no layout record key.
TzCandidateChoice gChoice(std::vector<TzMoldQty> molds, int cycleIndex) {
    TzCandidateChoice choice;
    choice.candidate.date = L"2024-05-01";
    choice.candidate.machineId = L"M1";
    choice.candidate.armId = L"A1";
    choice.candidate.cycleIndex = cycleIndex;
    choice.candidate.moldQtys = std::move(molds);
    choice.candidate.clearanceMm = 1234;
    choice.candidate.layoutResultCode = L"feasible";
    return choice;
}

TEST(CandidateAcceptance, ExtendsTheState) {
    TzJob job;
    TzBeamState state;
    state.jobStates.push_back(TzJobState{&job, nullptr, 0, 40});
    state.productQuantities[L"P1"] = gQuantity(10, 0);
    TzCandidateChoice choice = gChoice({TzMoldQty{L"M7", 2, {}, false}}, 1);
    // P1's account grows from 10 to 30 required and from 0 to 5 wanted. These steps of 20 and 5
    // agree with the split of the job take below, so the expected demand cover is 20 and 5.
    choice.productQuantities[L"P1"] = gQuantity(30, 5);
    // The take names job state 0 by index and serves 25 pieces, 20 required plus 5 deferrable,
    // which leaves 40 - 25 = 15 open.
    choice.jobTakes.push_back(TzCandidateServiceChange{0, 25, 20, 5});
    choice.candidate.source = TzArmLoadCandidateSource::LayoutBacked;
    choice.candidate.products.push_back(TzProductStarts{L"P1", L"M7", 2});

    TzMoldsByArm moldsByArm;
    // Starting at 1 instead of empty shows that acceptance adds to the use already in the cycle: 1
    // + 2 = 3.
    std::map<std::wstring, std::int32_t> moldUse{{L"M7", 1}};
    TzCycleSlot slot;
    slot.cycleIndex = 1;
    oAddAcceptedCandidate(state, choice, TzProblem{}, gArm(), moldsByArm, moldUse, slot, {});

    ASSERT_EQ(slot.armLoads.size(), 1u);
    EXPECT_EQ(slot.armLoads[0].armId, L"A1");
    EXPECT_EQ(slot.armLoads[0].arm, (TqArmRef{0, 0}));
    EXPECT_EQ(slot.armLoads[0].moldQtys, choice.candidate.moldQtys);
    EXPECT_EQ(slot.armLoads[0].products, choice.candidate.products);
    EXPECT_TRUE(slot.armLoads[0].services.empty());
    EXPECT_EQ(state.score.requiredDemandCoveredGoodQty, 20);
    EXPECT_EQ(state.score.deferrableDemandCoveredGoodQty, 5);
    // Shared pointers compare by address, so this holds only if the state now points at the
    // choice's own quantity object and not at an equal copy.
    EXPECT_EQ(state.productQuantities.at(L"P1"), choice.productQuantities.at(L"P1"));
    EXPECT_EQ(state.jobStates[0].remainingGoodQty, 15);
    EXPECT_EQ(state.score.armLoadCount, 1);
    EXPECT_EQ(state.score.layoutBackedCandidateCount, 1);
    EXPECT_EQ(state.score.abstractCandidateCount, 0);
    EXPECT_EQ(moldUse.at(L"M7"), 3);
    EXPECT_EQ(moldsByArm.at(L"A1"), choice.candidate.moldQtys);
    ASSERT_EQ(state.acceptedCandidates.size(), 1u);
    EXPECT_TRUE(state.acceptedCandidates[0]->accepted);
    // No layout record: nothing is re-solved and the fit fields stay.
    EXPECT_EQ(state.acceptedCandidates[0]->clearanceMm, 1234);
    EXPECT_EQ(state.acceptedCandidates[0]->layoutResultCode, L"feasible");

    // A product in the choice must already have an entry in the state. P9 has none, so acceptance
    // throws instead of creating one; what the state holds after the throw is not checked.
    TzCandidateChoice missing = gChoice({}, 1);
    missing.productQuantities[L"P9"] = gQuantity(1, 0);
    EXPECT_THROW(oAddAcceptedCandidate(state, missing, TzProblem{}, gArm(), moldsByArm, moldUse, slot, {}),
                 std::out_of_range);
}

// The two copies of B300 that the arm carried into the cycle, at the places of their layout.
std::vector<std::pair<std::int64_t, std::int64_t>> gPlaces(const TqLayoutResult& layout) {
    // Upper rectangles come first, then lower ones, so comparing two whole results also compares
    // order. Callers that only want to know whether a place survived search the list instead.
    std::vector<std::pair<std::int64_t, std::int64_t>> places;
    for (const TqFootprintRect& rect : layout.upperPlacedRects) places.emplace_back(rect.xUm, rect.yUm);
    for (const TqFootprintRect& rect : layout.lowerPlacedRects) places.emplace_back(rect.xUm, rect.yUm);
    return places;
}

TEST(CandidateAcceptance, LayoutContinuesTheArmsPreviousLayout) {
    TzProblem problem = zarntest::gLayoutBridgeProblem();
    zarntest::oAddBoxMold(problem, L"B300", 300, 300, 4);
    TzMachineArm arm = gArm();
    arm.armSpec = zarntest::gBridgeArm(1800);
    const TqMold& b300 = zarntest::gFirstCopy(problem, L"B300");
    const std::vector<TzMoldQty> two{TzMoldQty{L"B300", 2, {}, false}};
    const std::vector<TzMoldQty> three{TzMoldQty{L"B300", 3, {}, false}};
    const TqLayoutResult previous = gSolveSchedulerLayout(problem, arm.armSpec, {b300}, {2});
    // Solved from scratch for three copies, with no regard to the two placed before. It is what
    // the accepted copy must still hold when no earlier layout is continued.
    const TqLayoutResult own = gSolveSchedulerLayout(problem, arm.armSpec, {b300}, {3});
    ASSERT_TRUE(previous.feasible && own.feasible);
    // The places stay the same and only the flag differs, so a case using this layout fails to
    // continue because of the flag alone.
    TqLayoutResult notFeasible = previous;
    notFeasible.feasible = false;

    TzArmLoadCandidate accepted = gChoice(two, 1).candidate;
    accepted.layoutRecordKey = L"earlier|layout";
    accepted.layoutResult = previous;
    // Index 0 makes this the layout just before cycle 1, on the same arm and date as the
    // candidate. The variants below change one of these fields at a time.
    const TzArmCycleLayout carried{L"carried|layout", arm.armRef, L"2024-05-01", 0, two,
                                   std::make_shared<const TqLayoutResult>(previous), {}, {}, {}, {}};

    struct Case {
        const char* name;
        int cycle;
        bool withKey;
        std::vector<TzArmLoadCandidate> acceptedBefore;
        std::vector<TzArmCycleLayout> carriedLayouts;
        bool continued;
    };
    // For a candidate in cycle 2 the predecessor is cycle 1, so an accepted load of cycle 0 is too
    // old to continue.
    TzArmLoadCandidate twoBack = accepted;
    twoBack.cycleIndex = 0;
    TzArmLoadCandidate refusing = accepted;
    refusing.layoutResult = notFeasible;
    TzArmLoadCandidate keyless = accepted;
    keyless.layoutRecordKey.clear();
    TzArmCycleLayout otherArm = carried;
    otherArm.arm = TqArmRef{0, 1};
    TzArmCycleLayout otherDate = carried;
    otherDate.date = L"2024-04-30";
    TzArmCycleLayout carriedRefusing = carried;
    carriedRefusing.layoutResult = std::make_shared<const TqLayoutResult>(notFeasible);
    // Moved to cycle 1 so that it can stand in as the predecessor of a cycle 2 candidate when the
    // accepted load has no layout record key.
    TzArmCycleLayout carriedCycle1 = carried;
    carriedCycle1.cycleIndex = 1;
    // An accepted load of the previous cycle with a record key is the first choice, and a carried
    // layout serves when there is none. In "cycle 1 without an accepted predecessor" the accepted
    // load is itself of cycle 1, the candidate's own cycle, so it does not count as earlier.
    const Case cases[] = {
        {"accepted in the cycle before", 2, true, {accepted}, {}, true},
        {"accepted two cycles before", 2, true, {twoBack}, {}, false},
        {"accepted without a layout", 2, true, {keyless}, {carriedCycle1}, true},
        {"the candidate has no layout record", 2, false, {accepted}, {}, false},
        {"the previous layout may not be kept", 2, true, {refusing}, {}, false},
        {"the accepted one before the carried one", 2, true, {accepted}, {carriedRefusing}, true},
        {"cycle 1 from a carried layout", 1, true, {}, {carried}, true},
        {"cycle 1 without an accepted predecessor", 1, true, {accepted}, {}, false},
        {"carried for another arm", 1, true, {}, {otherArm}, false},
        {"carried on another date", 1, true, {}, {otherDate}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TzBeamState state;
        for (const TzArmLoadCandidate& before : c.acceptedBefore)
            state.acceptedCandidates.push_back(std::make_shared<const TzArmLoadCandidate>(before));
        TzCandidateChoice choice = gChoice(three, c.cycle);
        choice.candidate.source = TzArmLoadCandidateSource::LayoutBacked;
        choice.candidate.layoutResult = own;
        // A marker that differs from the "feasible" a new solve reports, so the checks can tell a
        // kept layout from a continued one.
        choice.candidate.layoutResultCode = L"unchanged";
        if (c.withKey) choice.candidate.layoutRecordKey = L"new|layout";
        TzMoldsByArm moldsByArm;
        std::map<std::wstring, std::int32_t> moldUse;
        TzCycleSlot slot;
        oAddAcceptedCandidate(state, choice, problem, arm, moldsByArm, moldUse, slot, c.carriedLayouts);
        // The earlier loads were pushed before the call, so the last entry is the one just
        // accepted.
        const TzArmLoadCandidate& copy = *state.acceptedCandidates.back();
        if (!c.continued) {
            EXPECT_EQ(copy.layoutResultCode, L"unchanged");
            EXPECT_EQ(copy.clearanceMm, 1234);
            EXPECT_EQ(gPlaces(*copy.layoutResult), gPlaces(own));
            continue;
        }
        // The two carried copies keep their places; the fit fields are those of the new layout.
        const auto places = gPlaces(*copy.layoutResult);
        // Three places are the two kept copies plus one new one. Their order is not fixed by the
        // continuation, hence the searches below.
        ASSERT_EQ(places.size(), 3u);
        const auto before = gPlaces(previous);
        EXPECT_TRUE(std::find(places.begin(), places.end(), before[0]) != places.end());
        EXPECT_TRUE(std::find(places.begin(), places.end(), before[1]) != places.end());
        EXPECT_EQ(copy.layoutResultCode, L"feasible");
        EXPECT_EQ(copy.layoutPlacedCount, 3);
        EXPECT_EQ(copy.clearanceMm, copy.layoutResult->clearanceMetrics.minimumActual);
        // The load in the slot carries the candidate's own record key even though its layout was
        // solved again.
        EXPECT_EQ(slot.armLoads.at(0).layoutRecordKey, L"new|layout");
    }
}

// A load's key is mold:quantity with entries of one mold summed, so 1 + 1 copies of M1 match
// "M1:2" and count as a kept setup. A different quantity, 3 against 2, is already a changeover. If
// either side is empty, neither counter moves.
TEST(CandidateAcceptance, ChangeoversAndSetups) {
    struct Case {
        const wchar_t* previousKey;
        std::vector<TzMoldQty> molds;
        int changeovers;
        int setups;
    };
    const Case cases[] = {
        {L"", {TzMoldQty{L"M1", 2, {}, false}}, 0, 0},
        {L"M1:2", {}, 0, 0},
        {L"M1:2", {TzMoldQty{L"M1", 2, {}, false}}, 0, 1},
        {L"M1:2", {TzMoldQty{L"M1", 1, {}, false}, TzMoldQty{L"M1", 1, {}, false}}, 0, 1},
        {L"M1:2", {TzMoldQty{L"M1", 3, {}, false}}, 1, 0},
        {nullptr, {TzMoldQty{L"M1", 2, {}, false}}, 0, 0},
    };
    for (const Case& c : cases) {
        TzBeamState state;
        // A null key leaves the arm out of the map altogether, which must count the same as an
        // entry holding an empty key.
        if (c.previousKey != nullptr) state.previousLoadKeys[L"A1"] = c.previousKey;
        TzMoldsByArm moldsByArm;
        std::map<std::wstring, std::int32_t> moldUse;
        TzCycleSlot slot;
        oAddAcceptedCandidate(state, gChoice(c.molds, 2), TzProblem{}, gArm(), moldsByArm, moldUse, slot, {});
        EXPECT_EQ(state.score.moldChangeoverCount, c.changeovers);
        EXPECT_EQ(state.score.setupPersistenceCount, c.setups);
        // This holds for the empty load as well: it is still an accepted candidate of the default
        // source.
        EXPECT_EQ(state.score.abstractCandidateCount, 1);
    }
}

// The preview that pruning ranks on gives the score, open cycle and remaining demand that the
// acceptance then makes, a job served twice by one choice included.
TEST(CandidateAcceptance, PreviewMatchesAcceptance) {
    TzJob job;
    TzBeamState state;
    // Three jobs with different remainders, of which the choice serves only the first and the
    // third. The middle one must be absent from the patch and keep its 7.
    for (const int remaining : {40, 7, 12}) state.jobStates.push_back(TzJobState{&job, nullptr, 0, remaining});
    state.productQuantities[L"P1"] = gQuantity(10, 0);
    // The arm held M3 and now gets M7, so the compared scores include a changeover. The load count
    // of 2 and the load already in the slot check that both paths add to what is there.
    state.previousLoadKeys[L"A1"] = L"M3:1";
    state.score.armLoadCount = 2;
    TzCandidateChoice choice = gChoice({TzMoldQty{L"M7", 2, {}, false}}, 1);
    choice.productQuantities[L"P1"] = gQuantity(30, 5);
    // Job 2 is listed twice with another job between. The second take must start from the first
    // one's result: 12 - 3 = 9, then 9 - 4 = 5.
    choice.jobTakes = {TzCandidateServiceChange{2, 3, 3, 0}, TzCandidateServiceChange{0, 25, 20, 5},
                       TzCandidateServiceChange{2, 4, 4, 0}};
    choice.candidate.products.push_back(TzProductStarts{L"P1", L"M7", 2});
    TzCycleSlot slot;
    slot.cycleIndex = 1;
    slot.armLoads.push_back(TzArmLoad{});

    TzScore score = state.score;
    TzDemandPatch patch;
    TzCycleSlot previewSlot = slot;
    // The preview writes to copies and must run before the acceptance, which changes the state.
    // Had it lowered the demand in the state itself, job 0 would not end at 15 below.
    oPreviewAcceptedCandidate(state, choice, gArm(), score, patch, previewSlot);
    // One entry per served job, holding the quantity left and not the quantity taken.
    const TzDemandPatch expectedPatch{{0, 15}, {2, 5}};
    EXPECT_EQ(patch, expectedPatch);

    TzMoldsByArm moldsByArm;
    std::map<std::wstring, std::int32_t> moldUse;
    oAddAcceptedCandidate(state, choice, TzProblem{}, gArm(), moldsByArm, moldUse, slot, {});
    EXPECT_EQ(score, state.score);
    EXPECT_EQ(previewSlot, slot);
    EXPECT_EQ(state.jobStates[0].remainingGoodQty, 15);
    EXPECT_EQ(state.jobStates[1].remainingGoodQty, 7);
    EXPECT_EQ(state.jobStates[2].remainingGoodQty, 5);
}

TEST(CandidateAcceptance, ClosingACycleBlocksReleasedCopies) {
    // The day has six cycles: a lag that reaches past them blocks up to the sixth, as lag 3 does.
    for (const int lag : {3, 1, 2147483647}) {
        TzBeamState state;
        state.previousLoads[L"A1"] = {TzMoldQty{L"M1", 2, {}, false}};
        state.previousLoads[L"A2"] = {TzMoldQty{L"M2", 1, {}, false}};
        // A1 swaps M1 for M5 and so releases two copies, A2 keeps its M2 and releases none, and A3
        // has a key but no load in this cycle.
        state.previousLoadKeys = {{L"A1", L"M1:2"}, {L"A2", L"M2:1"}, {L"A3", L"M3:1"}};
        TzCycleSlot slot;
        slot.cycleIndex = 4;
        slot.armLoads.push_back(TzArmLoad{{}, L"A1", L"", {TzMoldQty{L"M5", 1, {}, false}}, {}, {}});
        slot.armLoads.push_back(TzArmLoad{{}, L"A2", L"", {TzMoldQty{L"M2", 1, {}, false}}, {}, {}});
        oFinalizeCycleCarryover(state, slot, 4, lag, 6);
        if (lag != 1) {
            const TzMoldBlocks expected{{5, {{L"M1", 2}}}, {6, {{L"M1", 2}}}};
            EXPECT_EQ(state.moldBlocks, expected);
        } else {
            EXPECT_TRUE(state.moldBlocks.empty());
        }
        EXPECT_EQ(state.previousLoads.size(), 2u);
        EXPECT_EQ(state.previousLoadKeys.at(L"A1"), L"M5:1");
        EXPECT_EQ(state.previousLoadKeys.at(L"A3"), L"M3:1");  // no load in the cycle: keeps its key
    }
    // A mold listed twice is weighed entry by entry against the summed current quantity.
    TzMoldBlocks blocks;
    // The current quantity of M1 is 1 + 1 = 2. The entry of 3 exceeds it by 1 and the entry of 1
    // does not exceed it, so one copy is blocked, not the 4 - 2 = 2 that summing both sides would
    // give. From cycle 1 with lag 3 the block covers cycles 2 and 3.
    oBlockReleasedMolds(blocks, {{L"A1", {TzMoldQty{L"M1", 3, {}, false}, TzMoldQty{L"M1", 1, {}, false}}}},
                        {{L"A1", {TzMoldQty{L"M1", 1, {}, false}, TzMoldQty{L"M1", 1, {}, false}}}}, 2, 1, 3, 1440);
    EXPECT_EQ(blocks, (TzMoldBlocks{{2, {{L"M1", 1}}}, {3, {{L"M1", 1}}}}));
    // A release in the day's last cycle blocks nothing.
    TzMoldBlocks none;
    // The first cycle to block would be 5 but the day ends at 4, so the range is empty even with
    // the largest lag.
    oBlockReleasedMolds(none, {{L"A1", {TzMoldQty{L"M1", 1, {}, false}}}}, {}, 5, 4, 2147483647, 4);
    EXPECT_TRUE(none.empty());
}

TEST(CandidateAcceptance, LaterLoadOfAnArmWinsAndDates) {
    TzCycleSlot slot;
    slot.armLoads.push_back(TzArmLoad{{}, L"A1", L"", {TzMoldQty{L"M1", 1, {}, false}}, {}, {}});
    slot.armLoads.push_back(TzArmLoad{{}, L"A1", L"", {TzMoldQty{L"M2", 1, {}, false}}, {}, {}});
    // Loads are gathered in slot order and a later one replaces an earlier one of the same arm;
    // their molds are not merged.
    EXPECT_EQ(gArmLoadsByArm(slot).at(L"A1")[0].moldId, L"M2");
    EXPECT_TRUE(qProductionDateAfterDueDate(L"2024-05-02", L"2024-05-01"));
    EXPECT_FALSE(qProductionDateAfterDueDate(L"2024-05-01", L"2024-05-01"));
    // An empty date on either side means not late. This needs its own rule, because as plain text
    // any date sorts after an empty one.
    EXPECT_FALSE(qProductionDateAfterDueDate(L"2024-05-02", L""));
    EXPECT_FALSE(qProductionDateAfterDueDate(L"", L"2024-05-01"));
    // The dates are compared as text and not parsed: a string that extends the due date by one
    // character sorts after it.
    EXPECT_TRUE(qProductionDateAfterDueDate(L"2024-05-011", L"2024-05-01"));
}

}  // namespace
}  // namespace candidate_acceptance_test
