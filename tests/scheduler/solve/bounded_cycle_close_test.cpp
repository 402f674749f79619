// Closing a filled cycle into its beam state, projecting its date with the opening crew
// releases that the projection needs, and naming the copies of the closed loads, on the
// four-station ring.
#include "scheduler/solve/bounded_cycle_close.h"

#include <gtest/gtest.h>

#include "scheduler/plans/log_facts.h"
#include "support/ring_timeline_fixture.h"

namespace bounded_cycle_close_test {
namespace {

using namespace ring_fixture;

TzMoldQty Named(const std::wstring& instanceId) { return {CopyOf(instanceId).moldId, 1, {instanceId}, false}; }

TzTimelineCarry Carry(const TzRingFixture& f) { return TzTimelineDateWalker(f.problem, f.candidate).gCarry(); }

TEST(CloseCycleSlot, CountsOnlyACycleThatCarriesAMold) {
    struct Case {
        const char* name;
        std::vector<TzArmLoad> loads;
        std::int32_t used;
    };
    TzArmLoad empty;
    empty.armId = L"K1";
    TzArmLoad loaded = empty;
    loaded.moldQtys = {AnyOf(L"MA", 1)};
    for (const Case& c : std::vector<Case>{{"empty loads", {empty, empty}, 0}, {"one mold", {empty, loaded}, 1}}) {
        SCOPED_TRACE(c.name);
        TzCycleBuildState build;
        build.cycleSlot = {2, c.loads};
        oCloseCycleSlot(build, 1, 4);
        EXPECT_EQ(build.beamState.score.usedCycleSlotCount, c.used);
        ASSERT_EQ(build.beamState.machineDayCand.cycleSlots.size(), 1u);
        EXPECT_EQ(build.beamState.machineDayCand.cycleSlots[0], build.cycleSlot);
        EXPECT_EQ(build.beamState.previousLoads.at(L"K1"), c.loads.back().moldQtys);
    }
}

// K2 opens idle holding a1 and K1 mounts a1 by name in cycle 1: a crew takes a1 off K2 before
// the shift, and the release stays because K1's transfer uses it.
TEST(BoundedCycleDateContext, ReleasesACopyHeldOnAnIdleArm) {
    TzRingFixture f;
    f.See(L"K2", {L"a1"});
    f.Load(L"K1", 1, {Named(L"a1")});
    const TzBoundedCycleDateContext context = gBoundedCycleDateContext(f.problem, f.candidate, Carry(f), {}, {});
    const TzCrewRelease release{kDate, L"M1", L"K2", L"a1", 0};
    EXPECT_EQ(f.candidate.crewReleases, std::vector<TzCrewRelease>{release});
    ASSERT_EQ(context.timelines.size(), 1u);
    const TzMachineTimeline& timeline = context.timelines[0];
    EXPECT_TRUE(timeline.qDrained) << timeline.stopCode << L" " << timeline.stopRef;
    ASSERT_EQ(timeline.transfers.size(), 1u);
    EXPECT_EQ(timeline.transfers[0].releaseId, gCrewReleaseKey(release));
    EXPECT_TRUE(context.lateTransfers.empty());

    TzCycleBuildState build;
    build.beamState.machineDayCand.cycleSlots = f.candidate.machineDays[0].cycleSlots;
    oNameCycleSlotCopies(build, context, f.Config());
    EXPECT_EQ(build.beamState.machineDayCand.cycleSlots[0].armLoads[0].moldQtys[0].moldInstanceIds,
              std::vector<std::wstring>{L"a1"});
    // The slot is named for good and is not looked at again, unless the state forgets that.
    EXPECT_EQ(build.beamState.namedCycleSlots, 1u);
    build.beamState.machineDayCand.cycleSlots[0].armLoads[0].armId = L"K9";
    build.beamState.machineDayCand.cycleSlots[0].armLoads[0].moldQtys[0].qAnyCopy = true;
    EXPECT_NO_THROW(oNameCycleSlotCopies(build, context, f.Config()));
    build.beamState.namedCycleSlots = 0;
    EXPECT_THROW(oNameCycleSlotCopies(build, context, f.Config()), std::out_of_range);
}

// M2 works the date and is already planned, so the copy it holds cannot be released; releasing
// the other copy of the mold, idle on K3, is allowed but serves no transfer: it is dropped and
// the date projected again without it.
TEST(BoundedCycleDateContext, RefusedAndUnusedReleasesLeaveNothingBehind) {
    TzRingFixture f;
    f.AddMachine(L"M2");
    f.See(L"K1", {L"a1"}, kDate, L"M2");
    f.See(L"K3", {L"a2"});
    f.Load(L"K1", 1, {Named(L"a1")});
    TzMachineDay planned;
    planned.date = kDate;
    planned.machineId = L"M2";
    const std::vector<TzCrewRelease> base = {{kDate, L"M1", L"K4", L"b1", 2}};
    f.candidate.crewReleases = base;
    const TzBoundedCycleDateContext context =
        gBoundedCycleDateContext(f.problem, f.candidate, Carry(f), {planned}, base);
    EXPECT_EQ(f.candidate.crewReleases, base);
    EXPECT_TRUE(context.copyAllocation.openingReleases.empty());
    const TzAllocatedShot& shot = context.copyAllocation.carrierDays.at({kDate, L"M1", L"K1"}).shots.at(0);
    EXPECT_NE(shot.status, TzTimelineStatus::Complete);
}

// M1's K1 mounts a1 by name in cycle 1; a1 waits on K1 of M2, which does not work the date, and
// needs 500 minutes to come over.
void oLateCopyFixture(TzRingFixture& f) {
    f.problem.moldTransferMinutes = TzMoldTransferMinutes{500, TzTimingBasis::Measured};
    f.AddMachine(L"M2");
    f.Config(kDate, L"M2").qAvailable = false;
    f.See(L"K1", {L"a1"}, kDate, L"M2");
    f.Load(L"K1", 1, {Named(L"a1")});
}

// A crew release the state already plans takes a1 off M2: the transfer is collected as late.
TEST(BoundedCycleDateContext, CollectsACrewTransferThatArrivesLate) {
    TzRingFixture f;
    oLateCopyFixture(f);
    const std::vector<TzCrewRelease> base = {{kDate, L"M2", L"K1", L"a1", 0}};
    f.candidate.crewReleases = base;
    const TzBoundedCycleDateContext context = gBoundedCycleDateContext(f.problem, f.candidate, Carry(f), {}, base);
    EXPECT_EQ(f.candidate.crewReleases, base);
    ASSERT_EQ(context.lateTransfers.size(), 1u);
    const TzCopyTransfer& late = context.lateTransfers[0];
    EXPECT_EQ(late.copy, L"a1");
    EXPECT_EQ(late.holderKind, 2);
    EXPECT_EQ(late.releaseId, gCrewReleaseKey(base[0]));
    ASSERT_TRUE(late.arrivalMinute && late.mountBeginMinute);
    EXPECT_LT(*late.mountBeginMinute, *late.arrivalMinute);
}

// The same late copy when the projection itself plans the release: the release serves no
// transfer and is pruned, and the late transfer found before the pruning stays listed.
TEST(BoundedCycleDateContext, KeepsTheLateTransferOfAPrunedRelease) {
    TzRingFixture f;
    oLateCopyFixture(f);
    const TzBoundedCycleDateContext context = gBoundedCycleDateContext(f.problem, f.candidate, Carry(f), {}, {});
    EXPECT_TRUE(f.candidate.crewReleases.empty());
    ASSERT_EQ(context.lateTransfers.size(), 1u);
    EXPECT_EQ(context.lateTransfers[0].holderKind, 2);
    EXPECT_EQ(context.lateTransfers[0].releaseId, gCrewReleaseKey({kDate, L"M2", L"K1", L"a1", 0}));
}

// Without rings the allocation alone decides the releases, and the date is projected once, at
// the end: M1's K1 mounts a1 by name, which idles on M2's K2, and a2 idles on M1's K3. Both are
// released before the shift, the allocation takes a1 and the release of a2 serves nothing, so
// that the date takes more than one pass. The timelines are those of the last pass, one per
// machine, listing the release that was kept and not the one pruned; the machines named as read
// get theirs alone, as the whole date has them. With rings every machine is projected.
TEST(BoundedCycleDateContext, ADateWithoutRingsIsProjectedFromItsLastAllocation) {
    TzRingFixture f;
    f.AddMachine(L"M2");
    const TzProblem withRings = f.problem;
    f.problem.machineTopologies.clear();
    f.See(L"K2", {L"a1"}, kDate, L"M2");
    f.See(L"K3", {L"a2"});
    f.Load(L"K1", 1, {Named(L"a1")});
    const TzFactoryScheduleCand before = f.candidate;
    const TzBoundedCycleDateContext context = gBoundedCycleDateContext(f.problem, f.candidate, Carry(f), {}, {});
    const TzCrewRelease kept{kDate, L"M2", L"K2", L"a1", 0};
    EXPECT_EQ(f.candidate.crewReleases, std::vector<TzCrewRelease>{kept});
    EXPECT_EQ(context.copyAllocation.carrierDays.at({kDate, L"M1", L"K1"}).shots.at(0).status,
              TzTimelineStatus::Complete);
    ASSERT_EQ(context.timelines.size(), 2u);
    EXPECT_EQ(context.timelines[0].machineId, L"M1");
    EXPECT_TRUE(context.timelines[0].crewReleases.empty());
    ASSERT_EQ(context.timelines[1].crewReleases.size(), 1u);
    EXPECT_EQ(context.timelines[1].crewReleases[0].release, kept);
    EXPECT_EQ(context.timelines, gProjectTimelineDate(f.problem, f.candidate, context));
    EXPECT_TRUE(context.lateTransfers.empty());

    const std::vector<std::wstring> read{L"M2"};
    f.candidate = before;
    const TzBoundedCycleDateContext named =
        gBoundedCycleDateContext(f.problem, f.candidate, Carry(f), {}, {}, nullptr, &read);
    EXPECT_EQ(f.candidate.crewReleases, std::vector<TzCrewRelease>{kept});
    EXPECT_EQ(named.copyAllocation, context.copyAllocation);
    ASSERT_EQ(named.timelines.size(), 1u);
    EXPECT_EQ(named.timelines[0], context.timelines[1]);

    f.problem.machineTopologies = withRings.machineTopologies;
    f.candidate = before;
    EXPECT_EQ(gBoundedCycleDateContext(f.problem, f.candidate, Carry(f), {}, {}, nullptr, &read).timelines.size(), 2u);
}

}  // namespace
}  // namespace bounded_cycle_close_test
