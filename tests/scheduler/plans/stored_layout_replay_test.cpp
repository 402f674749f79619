// Stored loads placed into a candidate and laid out again through the scheduler layout bridge:
// machine days and slots made on the way, one solve per distinct question, continuity solves
// for a load that follows its arm's previous cycle, and loads that no longer fit.
#include "scheduler/plans/stored_layout_replay.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "scheduler/plans/dispatch_protection.h"
#include "scheduler/plans/dispatched_positions.h"
#include "support/scheduler_layout_fixtures.h"
#include "support/stored_plan_fixtures.h"

namespace stored_layout_replay_test {
namespace {

using zarntest::gStoredLoad;

// What one replay leaves behind: the return value, the counters and rejection in the result, and
// the candidate with its days and layout records, so that a test can check them against each
// other.
struct TqReplay {
    TzResult result;
    TzFactoryScheduleCand candidate;
    bool qPlaced = false;
};

// Each call starts from an empty result, candidate and cache, so no answer from an earlier call
// lowers the solve counts a test checks. By default a misfit refuses the plan and no position is
// protected.
TqReplay gReplay(const std::vector<TzStoredPlanLoadEntry>& loads, bool qTakeOff = false,
                 const std::vector<TzProductionLogLine>& protection = {},
                 const TzProblem& problem = zarntest::gStoredPlanProblem()) {
    TqReplay replay;
    TzStoredLayoutCache cache;
    replay.qPlaced = qReplayStoredLayouts(replay.result, replay.candidate, problem, loads, protection, qTakeOff, cache);
    return replay;
}

TEST(StoredLayoutReplay, StoredArmLoadsShareTheirMachineDayInTheOrderTheyCame) {
    const TzProblem problem = zarntest::gStoredPlanProblem();
    TzFactoryScheduleCand candidate;
    // Cycle 3 comes before any cycle 1 load, so a placement that sorted slots by cycle would fail
    // the slot checks below.
    const TzStoredPlanLoadEntry third = gStoredLoad(L"B", 3, {{L"M3", 1}}, {{L"P1", L"M3", 3}});
    // The reference points into the candidate. It is read before more loads are placed, because a
    // growing list can move its elements.
    TzArmLoad& placed = gStoredArmLoad(candidate, problem, third);
    EXPECT_EQ(placed.armId, L"B");
    EXPECT_EQ(placed.moldQtys, third.molds);
    EXPECT_EQ(placed.products, third.products);
    EXPECT_TRUE(placed.layoutRecordKey.empty());
    gStoredArmLoad(candidate, problem, gStoredLoad(L"A", 1, {{L"M4", 1}}));
    gStoredArmLoad(candidate, problem, gStoredLoad(L"A", 3, {{L"M4", 1}}));
    // Same date, arm and cycle as an earlier load, but on machine R2, so it must open a second
    // machine day and not join the one of R1.
    gStoredArmLoad(candidate, problem, gStoredLoad(L"A", 1, {{L"M4", 1}}, {}, L"2024-03-05", L"R2"));

    ASSERT_EQ(candidate.machineDays.size(), 2u);
    const TzMachineDay& day = candidate.machineDays[0];
    EXPECT_EQ(day.machineDayId, L"2024-03-05|R1|stored");
    EXPECT_EQ(day.date, L"2024-03-05");
    EXPECT_TRUE(day.qOpen);
    EXPECT_EQ(day.cycleSlotCount, 4);
    // Arms A and B; the closed arm C has no bound.
    ASSERT_EQ(day.armCycleBounds.size(), 2u);
    EXPECT_EQ(day.armCycleBounds[1].armId, L"B");
    // Only cycles that have a load get a slot, although the day has room for four. Slots stand in
    // order of arrival: cycle 3 with B and then A, then cycle 1 with A alone.
    ASSERT_EQ(day.cycleSlots.size(), 2u);
    EXPECT_EQ(day.cycleSlots[0].cycleIndex, 3);
    EXPECT_EQ(day.cycleSlots[0].armLoads.size(), 2u);
    EXPECT_EQ(day.cycleSlots[1].cycleIndex, 1);
    // Arm B was placed first in cycle 3, and it is the second arm of the configured day, hence
    // index 1.
    EXPECT_EQ(day.cycleSlots[0].armLoads[0].arm, problem.machineDayConfigs[0].arms[1].armRef);
    EXPECT_EQ(candidate.machineDays[1].machineDayId, L"2024-03-05|R2|stored");
}

// With an index the loads land where the search puts them: on a day the candidate had before
// the index was made, on days the index made, and again after the candidate lost its days.
TEST(StoredLayoutReplay, AnIndexedPlacementFindsTheDaysTheSearchFinds) {
    const TzProblem problem = zarntest::gStoredPlanProblem();
    const std::vector<TzStoredPlanLoadEntry> loads = {
        gStoredLoad(L"A", 1, {{L"M4", 1}}, {}, L"2024-03-05", L"R2"), gStoredLoad(L"B", 3, {{L"M3", 1}}),
        gStoredLoad(L"A", 3, {{L"M4", 1}}), gStoredLoad(L"A", 2, {{L"M4", 1}}, {}, L"2024-03-05", L"R2"),
        gStoredLoad(L"A", 1, {{L"M4", 1}})};
    TzFactoryScheduleCand searched;
    gStoredArmLoad(searched, problem, loads[0]);
    // The copy is taken after the first load and before the index is made, so the R2 day is one
    // the index has to find in the candidate, not one it added itself. The loop therefore starts
    // at load 1.
    TzFactoryScheduleCand indexed = searched;
    TzStoredPlacementIndex index(problem);
    for (std::size_t k = 1; k < loads.size(); ++k) {
        gStoredArmLoad(searched, problem, loads[k]);
        gStoredArmLoad(indexed, problem, loads[k], &index);
    }
    EXPECT_EQ(indexed, searched);
    // Five loads make two days. The R2 day is first and holds cycles 1 and 2, the latter placed
    // after R1 loads came in between.
    ASSERT_EQ(indexed.machineDays.size(), 2u);
    EXPECT_EQ(indexed.machineDays[0].cycleSlots.size(), 2u);

    // The same index is used again on the emptied candidate. Whatever it remembers about the
    // earlier days must not send a load to a day that is gone.
    searched.machineDays.clear();
    indexed.machineDays.clear();
    for (const TzStoredPlanLoadEntry& load : loads) {
        gStoredArmLoad(searched, problem, load);
        gStoredArmLoad(indexed, problem, load, &index);
    }
    EXPECT_EQ(indexed, searched);
    // Placing the whole list in one call must equal placing the loads one by one into an empty
    // candidate.
    TzFactoryScheduleCand placed;
    oPlaceStoredArmLoads(placed, problem, loads);
    EXPECT_EQ(placed, searched);
}

TEST(StoredLayoutReplay, OneSolvePerQuestionAndRecordsNumberedInOrder) {
    const zarntest::TqCountedLayoutSolves solves;
    // The loads differ in arm and cycle but carry the same mold and count, which makes them one
    // layout question. Neither follows a load on its own arm, so no continuity solve is due.
    const TqReplay replay = gReplay({gStoredLoad(L"A", 3, {{L"M3", 1}}), gStoredLoad(L"B", 1, {{L"M3", 1}})});
    ASSERT_TRUE(replay.qPlaced);
    EXPECT_EQ(replay.result.independentLayoutSolves, 1);
    EXPECT_EQ(replay.result.constrainedLayoutSolves, 0);
    EXPECT_EQ(solves.gCount(), 1u);
    const std::vector<TzArmCycleLayout>& records = replay.candidate.armCycleLayouts;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].layoutRecordKey, L"stored-layout-1");
    EXPECT_EQ(records[1].layoutRecordKey, L"stored-layout-2");
    EXPECT_EQ(records[1].cycleIndex, 1);
    EXPECT_EQ(records[1].date, L"2024-03-05");
    EXPECT_EQ(records[1].moldQtys, gStoredLoad(L"B", 1, {{L"M3", 1}}).molds);
    EXPECT_TRUE(records[1].layoutResult->feasible);
    // One question, one answer: both records share the one the solve gave.
    EXPECT_EQ(records[0].layoutResult.get(), records[1].layoutResult.get());
    // Cycle 1 arrived second and so has the second slot. The key on the arm load is what ties it
    // to its layout record.
    const TzCycleSlot& slot = replay.candidate.machineDays.at(0).cycleSlots.at(1);
    EXPECT_EQ(slot.armLoads.at(0).layoutRecordKey, L"stored-layout-2");
    EXPECT_EQ(records[1].arm, slot.armLoads.at(0).arm);
}

TEST(StoredLayoutReplay, ContinuityOnlyForTheNextCycleOfTheArmWithAMoldInCommon) {
    const zarntest::TqCountedLayoutSolves solves;
    struct Case {
        const char* name;
        std::vector<TzStoredPlanLoadEntry> loads;
        std::int32_t constrained;
    };
    // The loads of each case have different mold groups, so each case asks two independent
    // questions. Only the step between cycles and the shared mold decide whether a continuity
    // solve is added.
    const Case cases[] = {
        {"cycle 3 after cycle 2",
         {gStoredLoad(L"A", 2, {{L"M3", 1}}), gStoredLoad(L"A", 3, {{L"M3", 1}, {L"M4", 1}})},
         1},
        {"cycle 4 after cycle 2",
         {gStoredLoad(L"A", 2, {{L"M3", 1}}), gStoredLoad(L"A", 4, {{L"M3", 1}, {L"M4", 1}})},
         0},
        {"no mold in common", {gStoredLoad(L"A", 2, {{L"M4", 1}}), gStoredLoad(L"A", 3, {{L"M3", 1}})}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TqReplay replay = gReplay(c.loads);
        ASSERT_TRUE(replay.qPlaced);
        // The continuity solve comes on top of the independent one and does not replace it: cycle
        // 3 after cycle 2 gives 2 independent and 1 constrained.
        EXPECT_EQ(replay.result.independentLayoutSolves, 2);
        EXPECT_EQ(replay.result.constrainedLayoutSolves, c.constrained);
        EXPECT_EQ(replay.candidate.armCycleLayouts.size(), 2u);
    }
}

TEST(StoredLayoutReplay, ALoadThatNoLongerFitsRefusesOrIsTakenOff) {
    const zarntest::TqCountedLayoutSolves solves;
    const TzStoredPlanLoadEntry big = gStoredLoad(L"B", 2, {{L"BIG", 1}});
    // The misfit on arm B stands between two loads of arm A, so taking it off must leave the chain
    // from cycle 2 to cycle 3 of arm A intact.
    const std::vector<TzStoredPlanLoadEntry> loads = {gStoredLoad(L"A", 2, {{L"M3", 1}}), big,
                                                      gStoredLoad(L"A", 3, {{L"M3", 1}})};

    const TqReplay refused = gReplay(loads);
    EXPECT_FALSE(refused.qPlaced);
    EXPECT_EQ(
        refused.result.storedPlanRejection,
        gStoredPlanRejection(big, L"SCHEDULE_CHECK_LAYOUT_FAILED", L"The stored mold group does not fit on its arm."));

    const std::vector<TzProductionLogLine> protection =
        gResolveDispatchProtection({zarntest::gDispatchOf(L"L1", {big})});
    // Take-off is on, yet the plan is refused, because a dispatch covers the position of the
    // misfit. The message names that dispatch before the reason.
    const TqReplay protectedLoad = gReplay(loads, true, protection);
    EXPECT_FALSE(protectedLoad.qPlaced);
    EXPECT_EQ(protectedLoad.result.storedPlanRejection.message,
              L"Dispatch L1 protects this position. The stored mold group does not fit on its arm.");

    const TqReplay taken = gReplay(loads, true);
    ASSERT_TRUE(taken.qPlaced);
    ASSERT_EQ(taken.result.takenOff.size(), 1u);
    EXPECT_EQ(taken.result.takenOff[0].reasonCode, L"SCHEDULE_CHECK_LAYOUT_FAILED");
    EXPECT_EQ(taken.result.takenOff[0].molds, big.molds);
    EXPECT_EQ(taken.result.takenOff[0].armId, L"B");
    // Cycle 3 of arm A follows the load placed before it, not the one taken off.
    EXPECT_EQ(taken.result.constrainedLayoutSolves, 1);
    // Record numbers run without a gap: the third load gets number 2 because the load taken off
    // uses none.
    ASSERT_EQ(taken.candidate.armCycleLayouts.size(), 2u);
    EXPECT_EQ(taken.candidate.armCycleLayouts[1].layoutRecordKey, L"stored-layout-2");
}

TEST(StoredLayoutReplay, ALoadOnAnArmWithoutLayoutGeometryComesBackWithoutALayout) {
    const zarntest::TqCountedLayoutSolves solves;
    TzProblem problem = zarntest::gStoredPlanProblem();
    problem.machineDayConfigs.at(0).arms.at(0).qLayoutCapable = false;  // arm A of R1
    const TqReplay replay = gReplay({gStoredLoad(L"A", 2, {{L"M3", 1}}), gStoredLoad(L"A", 3, {{L"M3", 1}}),
                                     gStoredLoad(L"B", 3, {{L"M3", 1}})},
                                    false, {}, problem);
    ASSERT_TRUE(replay.qPlaced);
    EXPECT_EQ(replay.result.independentLayoutSolves, 1);
    // Cycle 3 on arm A follows cycle 2 with the same mold, which would call for a continuity solve
    // on an arm with layout geometry.
    EXPECT_EQ(replay.result.constrainedLayoutSolves, 0);
    ASSERT_EQ(replay.candidate.armCycleLayouts.size(), 1u);
    // Numbers count records, not loads, so the third load, on arm B, gets number 1.
    EXPECT_EQ(replay.candidate.armCycleLayouts[0].layoutRecordKey, L"stored-layout-1");
    const std::vector<TzCycleSlot>& slots = replay.candidate.machineDays.at(0).cycleSlots;
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0].armLoads.at(0).layoutRecordKey, L"");
    ASSERT_EQ(slots[1].armLoads.size(), 2u);
    EXPECT_EQ(slots[1].armLoads[0].layoutRecordKey, L"");
    EXPECT_EQ(slots[1].armLoads[1].layoutRecordKey, L"stored-layout-1");
}

// The candidate keeps its machine days, their ids and its layout records as long as it lives,
// so a plan of many loads holds them without room to spare. Three of each: a list grown by
// doubling would have room for four.
TEST(StoredLayoutReplay, PlacedLoadsHoldTheirDaysAndRecordsWithoutRoomToSpare) {
    TzProblem problem = zarntest::gStoredPlanProblem();
    // The fourth load goes to this arm and gets no layout, which leaves three records for four
    // loads. The second and third loads differ in machine, so the four loads make three days.
    problem.machineDayConfigs.at(1).arms.at(0).qLayoutCapable = false;  // arm A of R1 on the closed day
    const std::vector<TzStoredPlanLoadEntry> loads = {
        gStoredLoad(L"A", 1, {{L"M3", 1}}), gStoredLoad(L"B", 2, {{L"M4", 1}}),
        gStoredLoad(L"A", 1, {{L"M4", 1}}, {}, L"2024-03-05", L"R2"), gStoredLoad(L"A", 1, {{L"M3", 1}}, {}, L"2024-03-06")};
    TzFactoryScheduleCand placed;
    oPlaceStoredArmLoads(placed, problem, loads);
    const TqReplay replay = gReplay(loads, false, {}, problem);
    ASSERT_TRUE(replay.qPlaced);
    // Both ways of placing must keep to the exact size. The as_const gives both pointers the same
    // type, without which the braced list would not compile.
    for (const TzFactoryScheduleCand* candidate : {&std::as_const(placed), &replay.candidate}) {
        ASSERT_EQ(candidate->machineDays.size(), 3u);
        EXPECT_EQ(candidate->machineDays.capacity(), 3u);
        // An id such as 2024-03-05|R1|stored has 20 characters, too long for the in-place buffer
        // of the common standard libraries, so its capacity can equal its size.
        for (const TzMachineDay& day : candidate->machineDays)
            EXPECT_EQ(day.machineDayId.capacity(), day.machineDayId.size()) << day.machineDayId;
    }
    EXPECT_EQ(replay.candidate.machineDays[2].machineDayId, L"2024-03-06|R1|stored");
    EXPECT_EQ(replay.candidate.armCycleLayouts.size(), 3u);
    EXPECT_EQ(replay.candidate.armCycleLayouts.capacity(), 3u);
}

}  // namespace
}  // namespace stored_layout_replay_test
