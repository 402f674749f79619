// A stored plan reconciled with what the floor dispatched and reported: protected loads and
// covered crew releases give way, past lines become stored loads, dispatched days and positions
// must still exist, loads after a dispatched removal and loads needing a held copy go.
#include "scheduler/plans/dispatched_positions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scheduler/plans/dispatch_protection.h"
#include "support/stored_plan_fixtures.h"

namespace dispatched_positions_test {
namespace {

using zarntest::gCyclesReport;
using zarntest::gDispatchOf;
using zarntest::gStoredLoad;

// The plan runs from 2024-03-04 to 2024-03-10. Tests rely on that first day: a line dated before
// it counts as past.
TzStoredPlan gPlan(std::vector<TzStoredPlanLoadEntry> loads, std::vector<TzCrewRelease> releases = {}) {
    return {L"2024-03-04", L"2024-03-10", std::move(loads), std::move(releases)};
}

// Sets copy names on the first mold alone, so the load must have at least one. The load is taken
// by value, and the caller's own stays as it was.
TzStoredPlanLoadEntry gWithCopies(TzStoredPlanLoadEntry load, std::vector<std::wstring> copies) {
    load.molds.front().moldInstanceIds = std::move(copies);
    return load;
}

// Refusing a plan puts the protecting line in front of the message when the rejected position is
// held, and leaves the message alone when it is not. A 2 is held by the dispatch, B 3 is the last
// cycle of the report's run 1-3, and A 3 is held by neither.
TEST(DispatchedPositions, RefusalNamesTheLineThatProtectsThePosition) {
    const std::vector<TzProductionLogLine> protection = gResolveDispatchProtection(
        {gDispatchOf(L"L1", {gStoredLoad(L"A", 2, {{L"M3", 1}})}), gCyclesReport(L"C1", L"B", 1, 3)});
    struct Case {
        const wchar_t* armId;
        std::int32_t cycle;
        const wchar_t* message;
    };
    for (const Case& c : {Case{L"A", 2, L"Dispatch L1 protects this position. Old."},
                          Case{L"B", 3, L"Report C1 protects this position. Old."}, Case{L"A", 3, L"Old."}}) {
        TzResult result;
        // These two fields are filled beforehand to show that a refusal keeps what the result
        // already recorded.
        result.takenOff.resize(1);
        result.independentLayoutSolves = 3;
        TzStoredPlanRejection rejection = gStoredPlanRejection(gStoredLoad(c.armId, c.cycle, {}), L"code", L"Old.");
        oRefuseStoredPlan(result, rejection, nullptr, protection);
        // The expected rejection differs from the one passed in by its message alone, so the
        // comparison below also proves the other fields unchanged.
        rejection.message = c.message;
        EXPECT_TRUE(result.qStoredPlanRejected);
        EXPECT_EQ(result.resultCode, TzResultCode::InvalidProblem);
        EXPECT_EQ(result.storedPlanRejection, rejection);
        EXPECT_EQ(result.takenOff.size(), 1u);
        EXPECT_EQ(result.independentLayoutSolves, 3);
    }
}

// M3 stands twice in the load, with M4 between. Both entries must leave together and land in one
// record, and P1, which is made on M3, must leave the load with them.
TEST(DispatchedPositions, TakingAMoldOffRecordsEveryEntryOfIt) {
    TzStoredPlanLoadEntry load =
        gStoredLoad(L"A", 2, {{L"M3", 1}, {L"M4", 1}, {L"M3", 2}}, {{L"P1", L"M3", 3}, {L"P4", L"M4", 1}});
    std::vector<TzTakenOffEntry> takenOff;
    const TzStoredPlanRejection rejection = gStoredPlanRejection(load, L"code", L"message");
    oTakeOffLoadMold(load, L"M3", rejection, takenOff);
    ASSERT_EQ(takenOff.size(), 1u);
    // The cast compares just the rejection part of the record; the molds it carries are checked on
    // the next line.
    EXPECT_EQ(static_cast<const TzStoredPlanRejection&>(takenOff[0]), rejection);
    EXPECT_EQ(takenOff[0].molds, gStoredLoad(L"A", 2, {{L"M3", 1}, {L"M3", 2}}).molds);
    EXPECT_EQ(load, gStoredLoad(L"A", 2, {{L"M4", 1}}, {{L"P4", L"M4", 1}}));
}

TEST(DispatchedPositions, ReconcilingReplacesProtectedLoadsAndTakesPastLinesOut) {
    // The dispatched load has M4 where the plan below has M3 at the same position. The plan's load
    // must give way by position, whatever mold it holds.
    const TzStoredPlanLoadEntry dispatched = gStoredLoad(L"A", 2, {{L"M4", 1}});
    // This day lies before the plan's first day, so the line turns into history instead of
    // protecting a position in the plan.
    const TzStoredPlanLoadEntry past = gStoredLoad(L"A", 1, {{L"M3", 1}}, {}, L"2024-03-01", L"R9");
    std::vector<TzProductionLogLine> log = {gDispatchOf(L"L1", {dispatched}),
                                            gDispatchOf(L"L0", {past}, L"2024-03-01", L"R9"),
                                            gCyclesReport(L"C0", L"B", 1, 3, L"2024-03-02")};
    log[2].machineId = L"R1";
    // Not const, because reconciling removes the past lines from it: three lines go in and L1
    // remains.
    std::vector<TzProductionLogLine> protection = gResolveDispatchProtection(log);
    TzStoredPlan plan = gPlan({gStoredLoad(L"A", 2, {{L"M3", 1}}), gStoredLoad(L"A", 3, {{L"M3", 1}})});
    TzFactoryScheduleCand candidate;
    oReconcileStoredPlanWithProtection(plan, protection, log, candidate);
    EXPECT_EQ(plan.loads, (std::vector{gStoredLoad(L"A", 3, {{L"M3", 1}})}));
    ASSERT_EQ(protection.size(), 1u);
    EXPECT_EQ(protection[0].lineId, L"L1");
    EXPECT_EQ(candidate.dispatchLines, protection);
    // The past dispatch brings its load along. The past report has none and shows up in the
    // protected positions alone, as one entry for B that starts at cycle 1 and counts 3.
    EXPECT_EQ(candidate.storedLoads, (std::vector{past}));
    EXPECT_EQ(candidate.pastProtectedPositions,
              (std::vector<TzProtectedPosition>{{L"2024-03-01", L"R9", L"A", 1, L"L0", 1},
                                                {L"2024-03-02", L"R1", L"B", 1, L"C0", 3}}));
    // Follows the reconciling, which has emptied A 2, so the plan ends up with one load there, the
    // dispatched one. It is appended, hence its place after A 3.
    oAddProtectionFacts(plan, protection);
    EXPECT_EQ(plan.loads, (std::vector{gStoredLoad(L"A", 3, {{L"M3", 1}}), dispatched}));

    // The past line's day is not configured, yet it is no longer asked about.
    TzResult result;
    // The log still holds all three lines while the protection holds L1, so the check itself must
    // pass over the past lines in the log.
    EXPECT_TRUE(qCheckDispatchedPositions(result, plan, zarntest::gStoredPlanProblem(), protection, log, false));
    EXPECT_FALSE(result.qStoredPlanRejected);
}

// The last value of a release is the cycle it follows, with 0 for before the shift. L1 holds
// cycles 1 and 3 on the arm, so the releases at 0 and 3 give way, and the one at 2, a cycle L1
// does not hold, stays.
TEST(DispatchedPositions, CrewReleasesGiveWayToWhatDispatchesHold) {
    TzProductionLogLine line =
        gDispatchOf(L"L1", {gStoredLoad(L"A", 1, {{L"M3", 1}}), gStoredLoad(L"A", 3, {{L"M3", 1}})});
    const std::vector<TzProductionLogLine> log = {line};
    const std::vector<TzProductionLogLine> protection = gResolveDispatchProtection(log);
    const TzCrewRelease beforeShift{L"2024-03-05", L"R1", L"A", L"M3#1", 0};
    const TzCrewRelease afterThird{L"2024-03-05", L"R1", L"A", L"M3#1", 3};
    const TzCrewRelease afterSecond{L"2024-03-05", L"R1", L"A", L"M3#1", 2};
    EXPECT_TRUE(qCrewReleaseCoveredByDispatch(beforeShift, protection, log));
    EXPECT_TRUE(qCrewReleaseCoveredByDispatch(afterThird, protection, log));
    EXPECT_FALSE(qCrewReleaseCoveredByDispatch(afterSecond, protection, log));

    // A dispatch line of the log that records the very removal keeps the stored one.
    TzProductionLogLine recorded = line;
    // The protection passed below is still the one without this removal. The changed log alone
    // turns the answer for this release from true to false.
    recorded.moldRemovals.push_back({beforeShift, 0});
    EXPECT_FALSE(qCrewReleaseCoveredByDispatch(beforeShift, protection, {recorded}));
    // A protecting removal of the same key (another moment) replaces it.
    TzProductionLogLine other = line;
    other.moldRemovals.push_back({afterSecond, 0});
    const std::vector<TzProductionLogLine> withRemoval = gResolveDispatchProtection({other});
    // No position covers cycle 2, as shown above, so the removal in the protection decides here,
    // even though the log records it as well.
    EXPECT_TRUE(qCrewReleaseCoveredByDispatch(afterSecond, withRemoval, {other}));

    TzStoredPlan plan = gPlan({}, {beforeShift, afterSecond});
    // A copy, since reconciling may change the lines it is given.
    std::vector<TzProductionLogLine> held = withRemoval;
    TzFactoryScheduleCand candidate;
    oReconcileStoredPlanWithProtection(plan, held, {other}, candidate);
    // Both are gone for different reasons: the first is covered by the dispatched position, the
    // second by the protecting removal.
    EXPECT_TRUE(plan.crewReleases.empty());
    oAddProtectionFacts(plan, held);
    // Just the removal that the protection holds comes back. The release before the shift has no
    // removal behind it there and stays out.
    EXPECT_EQ(plan.crewReleases, (std::vector{afterSecond}));
}

TEST(DispatchedPositions, DispatchedDaysAndPositionsMustStillExist) {
    struct Case {
        const char* name;
        TzProductionLogLine line;
        const wchar_t* armId;
        std::int32_t cycle;
        const wchar_t* message;
    };
    // A dispatch that keeps nothing is dropped when protection is resolved, so this line can be
    // found through the log alone. That is why the check needs the log as well as the protection.
    TzProductionLogLine noPositions = gDispatchOf(L"L1", {});
    // The date is given twice, for the load and for the line, and both must name the closed day.
    TzProductionLogLine closedDay =
        gDispatchOf(L"L2", {gStoredLoad(L"A", 1, {{L"M3", 1}}, {}, L"2024-03-06")}, L"2024-03-06");
    const Case cases[] = {
        {"a dispatch without positions", noPositions, L"", 0,
         L"Dispatch L1 protects this position. The dispatched machine-day has no position."},
        {"a closed machine day", closedDay, L"", 0,
         L"Dispatch L2 protects this position. The machine-day is unavailable."},
        {"a cycle beyond the slots", gDispatchOf(L"L3", {gStoredLoad(L"A", 5, {{L"M3", 1}})}), L"A", 5,
         L"Dispatch L3 protects this position. The position is no longer available."},
        {"a closed arm", gDispatchOf(L"L4", {gStoredLoad(L"C", 1, {{L"M3", 1}})}), L"C", 1,
         L"Dispatch L4 protects this position. The position is no longer available."},
        {"a report running past the slots", gCyclesReport(L"C5", L"B", 2, 7), L"B", 5,
         L"Report C5 protects this position. The position is no longer available."},
    };
    const TzProblem problem = zarntest::gStoredPlanProblem();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TzProductionLogLine> log = {c.line};
        TzStoredPlan plan = gPlan({});
        TzResult result;
        // With the last argument false the check stops at a refusal. Where the whole day is at
        // fault the arm is empty and the cycle 0; otherwise the first missing position is named.
        // The report over 2-7 is refused at 5, so cycles 2 to 4 passed.
        EXPECT_FALSE(qCheckDispatchedPositions(result, plan, problem, gResolveDispatchProtection(log), log, false));
        EXPECT_EQ(result.storedPlanRejection.machineId, c.line.machineId);
        EXPECT_EQ(result.storedPlanRejection.armId, c.armId);
        EXPECT_EQ(result.storedPlanRejection.cycleIndex, c.cycle);
        EXPECT_EQ(result.storedPlanRejection.reasonCode, L"dispatch_position_unavailable");
        EXPECT_EQ(result.storedPlanRejection.message, c.message);
    }
    // The same dispatch without positions a day before the plan is not looked at.
    noPositions.date = L"2024-03-03";
    TzStoredPlan plan = gPlan({});
    TzResult result;
    EXPECT_TRUE(qCheckDispatchedPositions(result, plan, problem, {}, {noPositions}, false));
}

TEST(DispatchedPositions, ALoadAfterADispatchedRemovalIsRefusedOrTakenOff) {
    TzProductionLogLine line = gDispatchOf(L"L1", {gStoredLoad(L"A", 2, {{L"M4", 1}})});
    // The removal follows cycle 2 and takes off M4, while the load at cycle 3 brings M3. The load
    // is still refused: what counts is the arm and the order, not the mold. The same cycle on arm
    // B is unaffected.
    line.moldRemovals.push_back({{L"2024-03-05", L"R1", L"A", L"M4#1", 2}, 0});
    const std::vector<TzProductionLogLine> log = {line};
    const std::vector<TzProductionLogLine> protection = gResolveDispatchProtection(log);
    const TzStoredPlanLoadEntry third = gStoredLoad(L"A", 3, {{L"M3", 1}});
    const TzStoredPlanLoadEntry otherArm = gStoredLoad(L"B", 3, {{L"M3", 1}});
    const TzProblem problem = zarntest::gStoredPlanProblem();

    // Both calls below use this one plan. The second depends on the first having left the loads in
    // place when it refused.
    TzStoredPlan plan = gPlan({third, otherArm});
    TzResult refused;
    EXPECT_FALSE(qCheckDispatchedPositions(refused, plan, problem, protection, log, false));
    EXPECT_EQ(refused.storedPlanRejection,
              gStoredPlanRejection(third, L"stored_crew_release_invalid",
                                   L"Dispatch L1 protects this position. The load follows a dispatched mold removal "
                                   L"on this arm."));

    // With the last argument true the offending load is removed and recorded, and the check
    // succeeds. The recorded message lacks the prefix naming the dispatch, which the refusal above
    // has.
    TzResult taken;
    EXPECT_TRUE(qCheckDispatchedPositions(taken, plan, problem, protection, log, true));
    EXPECT_EQ(plan.loads, (std::vector{otherArm}));
    ASSERT_EQ(taken.takenOff.size(), 1u);
    EXPECT_EQ(taken.takenOff[0].reasonCode, L"stored_crew_release_invalid");
    EXPECT_EQ(taken.takenOff[0].message, L"The load follows a dispatched mold removal on this arm.");
    EXPECT_EQ(taken.takenOff[0].molds, third.molds);
}

// B 4 comes first because the dispatch protects that position, even though its quantity of 2
// differs from the dispatched 1. The rest follow by machine, then arm, then cycle: R0 before R1,
// and A 3 before B 1. The two loads at A 3 come out in the order given.
TEST(DispatchedPositions, ProtectedLoadsComeFirstThenByPosition) {
    const std::vector<TzProductionLogLine> protection =
        gResolveDispatchProtection({gDispatchOf(L"L1", {gStoredLoad(L"B", 4, {{L"M3", 1}})})});
    const std::vector<TzStoredPlanLoadEntry> sorted = gSortedStoredLoads(
        {gStoredLoad(L"B", 1, {{L"M4", 1}}), gStoredLoad(L"A", 3, {{L"M3", 1}}), gStoredLoad(L"B", 4, {{L"M3", 2}}),
         gStoredLoad(L"A", 3, {{L"M4", 2}}), gStoredLoad(L"A", 1, {}, {}, L"2024-03-05", L"R0")},
        protection);
    EXPECT_EQ(sorted,
              (std::vector{gStoredLoad(L"B", 4, {{L"M3", 2}}), gStoredLoad(L"A", 1, {}, {}, L"2024-03-05", L"R0"),
                           gStoredLoad(L"A", 3, {{L"M3", 1}}), gStoredLoad(L"A", 3, {{L"M4", 2}}),
                           gStoredLoad(L"B", 1, {{L"M4", 1}})}));
}

// With a lag of 1, a load in cycle 2 conflicts with a dispatched use of its copy on another arm in
// cycle 2 or 3. Cycle 4 leaves time for the move, cycle 1 is already over, and the same arm needs
// no move.
TEST(DispatchedPositions, CopiesHeldByDispatchedLoadsWithinTheTransferLag) {
    struct Case {
        const char* name;
        const wchar_t* armId;
        std::int32_t cycle;
        const wchar_t* message;  // empty when the copy is free
    };
    const Case cases[] = {
        {"needed on another arm one cycle later", L"B", 3,
         L"No free copy of M3 on 2024-03-05, cycle 2: M3#1 is needed on R1 arm B in cycle 3."},
        {"needed two cycles later", L"B", 4, L""},
        {"the same arm one cycle later", L"A", 3, L""},
        {"mounted in the same cycle", L"B", 2,
         L"No free copy of M3 on 2024-03-05, cycle 2: M3#1 is still mounted on R1 arm B in cycle 2."},
        {"an earlier cycle", L"B", 1, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TzDispatchedCopies copies = gDispatchedCopies(gResolveDispatchProtection(
            {gDispatchOf(L"L1", {gWithCopies(gStoredLoad(c.armId, c.cycle, {{L"M3", 1}}), {L"M3#1"})})}));
        // The load names two copies of M3 and the dispatch holds just the second. One held copy is
        // enough to take off the whole mold together with P1, while M4 and P4 stay.
        TzStoredPlanLoadEntry load = gWithCopies(
            gStoredLoad(L"A", 2, {{L"M3", 1}, {L"M4", 1}}, {{L"P1", L"M3", 3}, {L"P4", L"M4", 1}}), {L"M3#2", L"M3#1"});
        std::vector<TzTakenOffEntry> takenOff;
        oTakeOffHeldCopies(load, copies, 1, takenOff);
        if (*c.message == L'\0') {
            EXPECT_TRUE(takenOff.empty());
            EXPECT_EQ(load.molds.size(), 2u);
            // Leaves the case early, since the checks below read the first record, which does not
            // exist for a free copy.
            continue;
        }
        ASSERT_EQ(takenOff.size(), 1u);
        EXPECT_EQ(takenOff[0].reasonCode, L"mold_copy_held");
        EXPECT_EQ(takenOff[0].message, c.message);
        // The record carries the cycle of the load that lost its mold, not that of the dispatched
        // load holding the copy.
        EXPECT_EQ(takenOff[0].cycleIndex, 2);
        EXPECT_EQ(load, gStoredLoad(L"A", 2, {{L"M4", 1}}, {{L"P4", L"M4", 1}}));
    }
}

}  // namespace
}  // namespace dispatched_positions_test
