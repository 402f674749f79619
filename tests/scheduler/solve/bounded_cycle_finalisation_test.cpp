// Proving a closed cycle by projection on the four-station ring and on two ring machines that
// share one copy on one date: acceptance in one pass, the refusals by window, exposure, late
// copy, unavailable copy and an earlier day's regression, the rebuild after a refusal, and a
// day whose late cycle no arm of the cycle can answer for.
#include "scheduler/solve/bounded_cycle_finalisation.h"

#include <gtest/gtest.h>

#include "scheduler/solve/arm_cycle_bounds.h"
#include "scheduler/solve/bounded_cycle_checks.h"
#include "scheduler/solve/bounded_cycle_close.h"
#include "scheduler/solve/candidate_acceptance.h"
#include "scheduler/solve/candidate_mold_quantities.h"
#include "scheduler/timing/projection_memo.h"
#include "scheduler/timing/timeline_dates.h"
#include "scheduler/timing/transfer_texts.h"
#include "support/ring_timeline_fixture.h"

namespace bounded_cycle_finalisation_test {
namespace {

using namespace ring_fixture;
using TzChoices = std::vector<std::pair<std::wstring, std::vector<TzMoldQty>>>;

TzMoldQty Named(const std::wstring& instanceId) { return {CopyOf(instanceId).moldId, 1, {instanceId}, false}; }

std::wstring Shot(const std::wstring& arm, std::int32_t cycle, const std::wstring& machine = L"M1") {
    return L"scheduled|c|" + kDate + L"|" + machine + L"|" + arm + L"|" + std::to_wstring(cycle);
}

// A machine day of M1 being built on the ring, with the state it started from.
struct TzCycleFixture {
    TzRingFixture ring;
    TzBeamState parent;
    std::vector<TzMachineDay> days;
    TzFactoryScheduleCand factory;
    std::vector<TzArmLoadCandidate> refused;

    TzCycleFixture() {
        parent.machineDayCand.candId = L"c";
        parent.machineDayCand.date = kDate;
        parent.machineDayCand.machineId = L"M1";
        parent.machineDayCand.armCycleBounds = gInitialArmCycleBounds(ring.Config(), true);
    }

    const TzMachineArm& Arm(const std::wstring& armId) {
        for (const TzMachineArm& arm : ring.Config().arms)
            if (arm.armId == armId) return arm;
        throw std::logic_error("no such arm");
    }

    // Closes a cycle of the parent by hand: the loads of `choices` accepted in arm order.
    void CloseParentCycle(std::int32_t cycle, const TzChoices& choices, std::int32_t lag = 1) {
        TzCycleBuildState build = Build(cycle, choices);
        oCloseCycleSlot(build, lag, ring.Config().cycleSlotCount);
        parent = build.beamState;
    }

    TzCycleBuildState Build(std::int32_t cycle, const TzChoices& choices, const std::vector<TzArmLoad>& carried = {}) {
        TzCycleBuildState build;
        build.beamState = parent;
        build.cycleSlot = {cycle, carried};
        oRebuildCycleMoldUse(build);
        for (const auto& [armId, molds] : choices) {
            TzCandidateChoice choice;
            TzArmLoadCandidate& candidate = choice.candidate;
            candidate.candidateId = L"cand|" + armId + L"|" + std::to_wstring(cycle);
            candidate.date = kDate;
            candidate.machineId = L"M1";
            candidate.cycleIndex = cycle;
            candidate.armId = armId;
            candidate.moldQtys = molds;
            oAllocateCandidateProducts(ring.problem, build.beamState, choice);
            oAddAcceptedCandidate(build.beamState, choice, ring.problem, Arm(armId), build.cycleLoadsByArm,
                                  build.usedQtyByMold, build.cycleSlot, {});
            build.choicesByArm.emplace(armId, std::move(choice));
        }
        return build;
    }

    TzBoundedCycleProfile Finalize(TzCycleBuildState& build, std::int32_t lag = 1) {
        const TzTimelineCarry carry = TzTimelineDateWalker(ring.problem, factory).gCarry();
        return oFinalizeBoundedCycle(build, parent, ring.problem, ring.Config(), lag, days, carry, refused, factory);
    }
};

const TzMachineDayCand& Cand(const TzCycleBuildState& build) { return build.beamState.machineDayCand; }

const TzArmCycleBound& Bound(const TzCycleBuildState& build, const std::wstring& armId) {
    for (const TzArmCycleBound& bound : Cand(build).armCycleBounds)
        if (bound.armId == armId) return bound;
    throw std::logic_error("no bound");
}

// The window moved so that K4's first cycle, loaded beside K1's, ends at minute 1265 and the
// window at 1200.
void oLateWindow(TzCycleFixture& f) {
    f.ring.Config().machineDayStartMinute = 480 + 1265 - 577;
    f.ring.Config().machineDayEndMinute = 1200;
}

// M2, planned before on the same date with an applied reading, and its day.
TzMachineDay& oPlannedM2(TzCycleFixture& f, TzBoundReadingState state) {
    f.ring.AddMachine(L"M2");
    TzMachineDay& day = f.days.emplace_back();
    day.machineDayId = L"m2";
    day.date = kDate;
    day.machineId = L"M2";
    day.cycleSlotCount = 6;
    day.boundReading.state = state;
    return day;
}

TzArmLoad Load(const std::wstring& armId, std::vector<TzMoldQty> molds) {
    TzArmLoad load;
    load.armId = armId;
    load.moldQtys = std::move(molds);
    return load;
}

TEST(FinalizeBoundedCycle, ADrainedCycleInsideTheWindowIsAcceptedInOnePass) {
    TzCycleFixture f;
    TzCycleBuildState build = f.Build(1, {{L"K1", {AnyOf(L"MA", 1)}}});
    const TzBoundedCycleProfile profile = f.Finalize(build);
    EXPECT_EQ(profile.cycle, 1);
    EXPECT_EQ(profile.readings, 1);
    EXPECT_EQ(profile.refusals, 0);
    EXPECT_EQ(profile.counterfactualReadings, 0);
    EXPECT_EQ(Cand(build).boundReading, (TzBoundReading{TzBoundReadingState::Applied, L"", L""}));
    EXPECT_TRUE(f.refused.empty());
    ASSERT_EQ(Cand(build).cycleSlots.size(), 1u);
    const TzMoldQty& named = Cand(build).cycleSlots[0].armLoads.at(0).moldQtys.at(0);
    EXPECT_EQ(named.moldInstanceIds, std::vector<std::wstring>{L"a1"});
    EXPECT_EQ(build.beamState.score.usedCycleSlotCount, 1);
}

// M2 holds a1 and takes it off in its cycle-1 visit; M1's K1 mounts a1 by name in cycle 2. With
// the transfer minutes known the hand-over holds; without them the projection stops at K1's
// cycle-2 visit, which refuses K1 as an unresolved extension, unless the parent's own reading
// was not applied: the day is then read as stopped there and nothing is refused.
TEST(FinalizeBoundedCycle, TwoMachinesHandOneCopyOverWithinTheDay) {
    struct Case {
        const char* name;
        bool qMinutesKnown;
        TzBoundReadingState parentReading;
    };
    for (const Case& c : {Case{"minutes known", true, TzBoundReadingState::Applied},
                          Case{"minutes unknown", false, TzBoundReadingState::Applied},
                          Case{"parent not applied", false, TzBoundReadingState::None}}) {
        SCOPED_TRACE(c.name);
        TzCycleFixture f;
        if (c.qMinutesKnown) f.ring.problem.moldTransferMinutes = TzMoldTransferMinutes{5, TzTimingBasis::Measured};
        TzMachineDay& m2 = oPlannedM2(f, TzBoundReadingState::Applied);
        f.ring.See(L"K1", {L"a1"}, kDate, L"M2");
        m2.cycleSlots.push_back({1, {Load(L"K1", {AnyOf(L"MB", 1)})}});
        f.CloseParentCycle(1, {{L"K1", {AnyOf(L"MB", 1)}}});
        f.parent.machineDayCand.boundReading.state = c.parentReading;
        TzCycleBuildState build = f.Build(2, {{L"K1", {Named(L"a1")}}});
        const TzBoundedCycleProfile profile = f.Finalize(build);
        const std::wstring witness = Shot(L"K1", 2) + L"|service|allocation";
        if (c.qMinutesKnown || c.parentReading != TzBoundReadingState::Applied) {
            EXPECT_EQ(profile.readings, 1);
            EXPECT_EQ(profile.refusals, 0);
            EXPECT_TRUE(f.refused.empty());
            const TzBoundReading expected =
                c.qMinutesKnown ? TzBoundReading{TzBoundReadingState::Applied, L"", L""}
                                : TzBoundReading{TzBoundReadingState::Stopped, L"TIMING_TRANSFER_UNKNOWN", witness};
            EXPECT_EQ(Cand(build).boundReading, expected);
            EXPECT_EQ(Bound(build, L"K1").cycleLimit, 6);
            continue;
        }
        ASSERT_EQ(f.refused.size(), 1u);
        EXPECT_EQ(f.refused[0].reasonCode, L"unresolved_extension");
        EXPECT_EQ(f.refused[0].message, L"Adding this load could not be timed (TIMING_TRANSFER_UNKNOWN at " + witness + L").");
        EXPECT_EQ(Bound(build, L"K1").cycleLimit, 1);
        EXPECT_EQ(Bound(build, L"K1").witnessCode, L"TIMING_TRANSFER_UNKNOWN");
    }
}

TEST(FinalizeBoundedCycle, WindowRefusalsNameTheLatestCycleAndRebuildTwice) {
    TzCycleFixture f;
    oLateWindow(f);
    TzCycleBuildState build = f.Build(1, {{L"K1", {AnyOf(L"MA", 1)}}, {L"K4", {AnyOf(L"MB", 1)}}});
    const TzBoundedCycleProfile profile = f.Finalize(build);
    EXPECT_EQ(profile.readings, 3);
    EXPECT_EQ(profile.refusals, 2);
    ASSERT_EQ(f.refused.size(), 2u);
    EXPECT_EQ(f.refused[0].armId, L"K4");
    EXPECT_FALSE(f.refused[0].accepted);
    EXPECT_EQ(f.refused[0].reasonCode, L"window_exceeded");
    EXPECT_EQ(f.refused[0].message, L"With this load, " + Shot(L"K4", 1) +
                                        L" would end at minute 1265, after the working window's end at minute 1200.");
    EXPECT_EQ(f.refused[1].armId, L"K1");
    EXPECT_EQ(f.refused[1].reasonCode, L"window_exceeded");
    const TzArmCycleBound& k4 = Bound(build, L"K4");
    EXPECT_EQ(k4.cycleLimit, 0);
    EXPECT_EQ(k4.cyclesBound, TzCyclesBound::Window);
    EXPECT_EQ(k4.refusedCycleIndex, 1);
    EXPECT_EQ(k4.witnessShotId, Shot(L"K4", 1));
    EXPECT_EQ(k4.witnessEndMinuteOfDay, 1265);
    EXPECT_EQ(Bound(build, L"K1").cyclesBound, TzCyclesBound::Window);
    EXPECT_TRUE(build.choicesByArm.empty());
    EXPECT_TRUE(build.beamState.acceptedCandidates.empty());
    EXPECT_EQ(Cand(build).boundReading.state, TzBoundReadingState::Applied);
    ASSERT_EQ(Cand(build).cycleSlots.size(), 1u);
    EXPECT_TRUE(Cand(build).cycleSlots[0].armLoads.empty());
}

// Loads the cycle holds without a choice of their own run past the window, or hold a mold past
// its approved maximum: no arm of the cycle can be refused, so the day is read as stopped at
// that shot and the loop ends.
TEST(FinalizeBoundedCycle, ALateOrOverexposedCycleWithoutAnArmToRefuseIsReadAsStopped) {
    for (const bool qWindow : {true, false}) {
        SCOPED_TRACE(qWindow);
        TzCycleFixture f;
        std::vector<TzArmLoad> carried = {Load(L"K1", {AnyOf(L"MA", 1)})};
        if (qWindow) {
            oLateWindow(f);
        } else {
            f.ring.Recipe(L"MB").cycleTimes.heating = {50, 100, 300, TzTimingBasis::Measured};
            carried.push_back(Load(L"K4", {AnyOf(L"MB", 1)}));
        }
        TzCycleBuildState build = f.Build(1, {}, carried);
        const TzBoundedCycleProfile profile = f.Finalize(build);
        EXPECT_EQ(profile.readings, 1);
        EXPECT_EQ(profile.refusals, 0);
        EXPECT_EQ(profile.counterfactualReadings, 0);
        EXPECT_TRUE(f.refused.empty());
        const TzBoundReading expected{TzBoundReadingState::Stopped,
                                      qWindow ? L"TIMELINE_DAY_WINDOW_EXCEEDED" : L"TIMELINE_EXPOSURE_ABOVE_MAXIMUM",
                                      Shot(L"K1", 1)};
        EXPECT_EQ(Cand(build).boundReading, expected);
        EXPECT_EQ(Cand(build).armCycleBounds, gInitialArmCycleBounds(f.ring.Config(), true));
    }
}

// MB's 100-minute heating holds K1's MA at cooling past its approved 60-minute maximum. Without
// K1 or without K4 the day is clean; K4's cycle ends later, so K4 is blamed although K3's cycle
// ends last. The state is then what a build from the parent without K4 makes.
TEST(FinalizeBoundedCycle, AnExposureRefusalBlamesTheProbedCulprit) {
    TzCycleFixture f;
    f.ring.Recipe(L"MB").cycleTimes.heating = {50, 100, 300, TzTimingBasis::Measured};
    const TzChoices all = {{L"K1", {AnyOf(L"MA", 1)}}, {L"K3", {AnyOf(L"MA", 1)}}, {L"K4", {AnyOf(L"MB", 1)}}};
    TzCycleBuildState build = f.Build(1, all);
    const TzBoundedCycleProfile profile = f.Finalize(build);
    EXPECT_EQ(profile.readings, 2);
    EXPECT_EQ(profile.refusals, 1);
    EXPECT_EQ(profile.counterfactualReadings, 3);
    ASSERT_EQ(f.refused.size(), 1u);
    EXPECT_EQ(f.refused[0].armId, L"K4");
    EXPECT_EQ(f.refused[0].reasonCode, L"exposure_exceeded");
    EXPECT_EQ(f.refused[0].message, L"With this load, K1's cycle 1 would cool 100 min, above MA's approved 60-minute maximum.");
    const TzArmCycleBound& k4 = Bound(build, L"K4");
    EXPECT_EQ(k4.cyclesBound, TzCyclesBound::Exposure);
    EXPECT_EQ(k4.cycleLimit, 0);
    EXPECT_EQ(k4.witnessShotId, Shot(L"K1", 1));
    EXPECT_EQ(k4.witnessEndMinuteOfDay, 625);
    EXPECT_EQ(k4.witnessCode, L"TIMELINE_EXPOSURE_ABOVE_MAXIMUM");
    EXPECT_EQ(k4.exposure.witnessedArmId, L"K1");
    EXPECT_EQ(k4.exposure.actualMinutes, 100);
    EXPECT_EQ(k4.exposure.maximumMinutes, 60);
    EXPECT_EQ(Cand(build).boundReading.state, TzBoundReadingState::Applied);

    TzCycleBuildState fresh = f.Build(1, {all[0], all[1]});
    oCloseCycleSlot(fresh, 1, f.ring.Config().cycleSlotCount);
    const TzBeamState& rebuilt = build.beamState;
    EXPECT_EQ(rebuilt.moldBlocks, fresh.beamState.moldBlocks);
    ASSERT_EQ(rebuilt.acceptedCandidates.size(), fresh.beamState.acceptedCandidates.size());
    for (std::size_t i = 0; i < rebuilt.acceptedCandidates.size(); ++i)
        EXPECT_EQ(*rebuilt.acceptedCandidates[i], *fresh.beamState.acceptedCandidates[i]);
    EXPECT_EQ(rebuilt.previousLoadKeys, fresh.beamState.previousLoadKeys);
    EXPECT_EQ(rebuilt.score, fresh.beamState.score);
    EXPECT_EQ(Cand(build).crewReleases, Cand(fresh).crewReleases);
    EXPECT_EQ(build.cycleLoadsByArm, fresh.cycleLoadsByArm);
    EXPECT_EQ(build.usedQtyByMold, fresh.usedQtyByMold);
    ASSERT_EQ(Cand(build).cycleSlots.size(), 1u);
    EXPECT_EQ(gArmLoadsByArm(Cand(build).cycleSlots[0]).size(), 2u);
}

// A crew release the parent plans takes a1 off M2, which does not work the date; the copy
// needs 500 minutes to arrive. An arm that ran in an earlier cycle keeps its limit, one that
// never ran stops before the cycle.
TEST(FinalizeBoundedCycle, ALateCopyKeepsTheLimitOfAnArmThatRanBefore) {
    for (const std::wstring arm : {L"K1", L"K2"}) {
        SCOPED_TRACE(arm);
        TzCycleFixture f;
        f.ring.problem.moldTransferMinutes = TzMoldTransferMinutes{500, TzTimingBasis::Measured};
        f.ring.AddMachine(L"M2");
        f.ring.Config(kDate, L"M2").qAvailable = false;
        f.ring.See(L"K1", {L"a1"}, kDate, L"M2");
        f.CloseParentCycle(1, {{L"K1", {AnyOf(L"MB", 1)}}});
        f.parent.machineDayCand.crewReleases = {{kDate, L"M2", L"K1", L"a1", 0}};
        TzCycleBuildState build = f.Build(2, {{arm, {Named(L"a1")}}});
        const TzBoundedCycleProfile profile = f.Finalize(build);
        EXPECT_EQ(profile.refusals, 1);
        ASSERT_EQ(f.refused.size(), 1u);
        EXPECT_EQ(f.refused[0].reasonCode, L"copy_arrives_late");
        const TzArmCycleBound& bound = Bound(build, arm);
        EXPECT_EQ(bound.cyclesBound, TzCyclesBound::LateCopy);
        EXPECT_EQ(bound.cycleLimit, arm == L"K1" ? 6 : 1);
        EXPECT_EQ(bound.witnessCode, L"copy_arrives_late");
        EXPECT_EQ(bound.witnessShotId, Shot(arm, 2) + L"|service|allocation");
        ASSERT_TRUE(bound.transfer);
        EXPECT_EQ(bound.transfer->copy, L"a1");
        EXPECT_EQ(f.refused[0].message, gCopyTransferMessage(*bound.transfer));
        EXPECT_EQ(Cand(build).crewReleases, f.parent.machineDayCand.crewReleases);
    }
}

// M2 works the date, is planned and keeps a1 idle on K1 all day, so no crew may take it off.
TEST(FinalizeBoundedCycle, AShotWithoutItsCopyIsAnUnresolvedExtension) {
    TzCycleFixture f;
    oPlannedM2(f, TzBoundReadingState::Stopped);
    f.ring.See(L"K1", {L"a1"}, kDate, L"M2");
    TzCycleBuildState build = f.Build(1, {{L"K1", {Named(L"a1")}}});
    f.Finalize(build);
    ASSERT_EQ(f.refused.size(), 1u);
    const std::wstring witness = Shot(L"K1", 1) + L"|service|allocation";
    EXPECT_EQ(f.refused[0].reasonCode, L"unresolved_extension");
    EXPECT_EQ(f.refused[0].message,
              L"Adding this load could not be timed (ALLOCATION_COPY_UNAVAILABLE at " + witness + L").");
    const TzArmCycleBound& bound = Bound(build, L"K1");
    EXPECT_EQ(bound.cyclesBound, TzCyclesBound::Unresolved);
    EXPECT_EQ(bound.cycleLimit, 0);
    EXPECT_EQ(bound.witnessShotId, witness);
    EXPECT_EQ(bound.witnessCode, L"ALLOCATION_COPY_UNAVAILABLE");
}

// M2, planned before, mounts a1 in its cycle 2; M1's K1 taking a1 in cycle 1 keeps it from M2.
TEST(FinalizeBoundedCycle, TakingTheCopyOfAnEarlierDayRegressesIt) {
    TzCycleFixture f;
    TzMachineDay& m2 = oPlannedM2(f, TzBoundReadingState::Applied);
    m2.cycleSlots.push_back({2, {Load(L"K1", {Named(L"a1")})}});
    TzCycleBuildState build = f.Build(1, {{L"K1", {Named(L"a1")}}});
    const TzBoundedCycleProfile profile = f.Finalize(build);
    EXPECT_EQ(profile.readings, 2);
    ASSERT_EQ(f.refused.size(), 1u);
    EXPECT_EQ(f.refused[0].armId, L"K1");
    EXPECT_EQ(f.refused[0].reasonCode, L"earlier_day_regressed");
    const TzArmCycleBound& bound = Bound(build, L"K1");
    EXPECT_EQ(bound.witnessCode, L"earlier_day_regressed");
    EXPECT_EQ(bound.cycleLimit, 0);
    const std::wstring prefix = kDate + L"|M2|";
    EXPECT_EQ(bound.witnessShotId.substr(0, prefix.size()), prefix);
    EXPECT_EQ(f.refused[0].message,
              L"Adding this load regressed the protected machine-day " + kDate + L"|M2 at " + bound.witnessShotId + L".");
    EXPECT_EQ(Cand(build).boundReading.state, TzBoundReadingState::Applied);
}

// The closings of one search share a memo, which keeps the earlier days of their projected
// schedule: each closing, whatever closed before it, reads, releases and refuses as it does
// alone. Either M2 plans a1 in its cycle 2 (taking it regresses M2), or M1's idle K2 opens holding
// a1 (a closing that takes it has a crew release it before the shift).
TEST(FinalizeBoundedCycle, ClosingsSharingAMemoReadAsEachAlone) {
    for (const bool qPlanned : {true, false}) {
        SCOPED_TRACE(qPlanned ? "M2 plans a1" : "K2 holds a1");
        TzCycleFixture f;
        if (qPlanned) {
            oPlannedM2(f, TzBoundReadingState::Applied).cycleSlots.push_back({2, {Load(L"K1", {Named(L"a1")})}});
        } else {
            f.ring.See(L"K2", {L"a1"});
        }
        const TzTimelineCarry carry = TzTimelineDateWalker(f.ring.problem, f.factory).gCarry();
        TzTimelineProjectionMemo memo;
        const TzChoices closings[] = {{{L"K1", {Named(L"a1")}}},
                                      {{L"K1", {AnyOf(L"MA", 1)}}},
                                      {{L"K1", {AnyOf(L"MB", 1)}}, {L"K4", {AnyOf(L"MA", 1)}}},
                                      {{L"K1", {Named(L"a1")}}, {L"K4", {AnyOf(L"MB", 1)}}}};
        for (std::size_t k = 0; k < std::size(closings); ++k) {
            SCOPED_TRACE(k);
            TzCycleBuildState alone = f.Build(1, closings[k]);
            TzCycleBuildState shared = f.Build(1, closings[k]);
            std::vector<TzArmLoadCandidate> aloneRefused, sharedRefused;
            const TzBoundedCycleProfile aloneProfile = oFinalizeBoundedCycle(
                alone, f.parent, f.ring.problem, f.ring.Config(), 1, f.days, carry, aloneRefused, f.factory);
            const TzBoundedCycleProfile sharedProfile = oFinalizeBoundedCycle(
                shared, f.parent, f.ring.problem, f.ring.Config(), 1, f.days, carry, sharedRefused, f.factory, &memo);
            EXPECT_EQ(sharedProfile.readings, aloneProfile.readings);
            EXPECT_EQ(sharedProfile.refusals, aloneProfile.refusals);
            EXPECT_EQ(sharedRefused, aloneRefused);
            EXPECT_EQ(Cand(shared), Cand(alone));
            if (k == 0) {
                EXPECT_EQ(aloneRefused.size(), qPlanned ? 1u : 0u);
                EXPECT_EQ(Cand(alone).crewReleases.size(), qPlanned ? 0u : 1u);
            }
        }
        // The earlier days stayed copied in the memo for them all.
        ASSERT_EQ(memo.closingSchedule.machineDays.size(), f.days.size() + 1);
        if (qPlanned) {
            EXPECT_EQ(memo.closingSchedule.machineDays.front(), f.days.front());
        }
    }
}

// A machine day the schedule already holds, whose cycle has no choice left, closes without a
// projection.
TEST(FinalizeBoundedCycle, AHeldDayWithoutChoicesClosesWithoutProjection) {
    TzCycleFixture f;
    f.factory.machineDays.push_back(*[&] {
        f.ring.Load(L"K1", 1, {AnyOf(L"MA", 1)});
        return f.ring.MachineDay();
    }());
    TzCycleBuildState build = f.Build(1, {}, {Load(L"K1", {AnyOf(L"MA", 1)})});
    const TzBoundedCycleProfile profile = f.Finalize(build);
    EXPECT_EQ(profile.readings, 0);
    EXPECT_EQ(Cand(build).boundReading, f.parent.machineDayCand.boundReading);
    EXPECT_EQ(Cand(build).cycleSlots.size(), 1u);
}

TEST(BoundedCycleChecks, EarlierDayRefusedArmAndReferenceTails) {
    TzRingFixture ring;
    TzCopyAllocation allocation;
    TzAllocatedShot moves;
    moves.sourceCycle = TzSourceCycle{kDate, 1};
    moves.removed = {CopyOf(L"b1")};
    allocation.carrierDays[{kDate, L"M1", L"K3"}].shots = {moves};
    const TzCycleSlot slot{1, {Load(L"K2", {}), Load(L"K3", {}), Load(L"K9", {})}};
    EXPECT_EQ(gEarlierDayRefusedArm(ring.Config(), allocation, slot, L"MB"), L"K3");
    EXPECT_EQ(gEarlierDayRefusedArm(ring.Config(), allocation, slot, L"MA"), L"K2");
    EXPECT_EQ(gEarlierDayRefusedArm(ring.Config(), allocation, {1, {Load(L"K9", {})}}, L"MB"), L"");
    EXPECT_EQ(gReferenceTail(L"a|b|c"), L"c");
    EXPECT_EQ(gReferenceTail(L"abc"), L"abc");
}

}  // namespace
}  // namespace bounded_cycle_finalisation_test
