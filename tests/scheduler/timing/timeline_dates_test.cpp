// The timelines of a whole date (passes, date findings, ownership intervals, worded waits) and
// the walk from date to date with its carry.
#include "scheduler/timing/timeline_dates.h"

#include <gtest/gtest.h>

#include "scheduler/problem/lookups.h"
#include "scheduler/timing/projection_memo.h"
#include "support/ring_timeline_fixture.h"

namespace timeline_dates_test {
namespace {

using namespace ring_fixture;
const std::wstring kNext = L"2026-09-02";

const TzTimingDiagnostic* gFinding(const TzMachineTimeline& timeline, const std::wstring& code) {
    for (const TzTimingDiagnostic& diagnostic : timeline.diagnostics)
        if (diagnostic.code == code) return &diagnostic;
    return nullptr;
}

TEST(OwnershipIntervals, OpenClaimAndReleaseTable) {
    using O = TzOwnershipTransition;
    const std::vector<TzOpeningOwnership> opening = {{L"c", L"MA", L"K1"}};
    struct Case {
        const char* name;
        std::vector<O> transitions;
        std::vector<TzOwnershipInterval> expected;
    };
    const std::vector<Case> cases = {
        {"held all day", {}, {{L"c", L"K1", 0, 100}}},
        {"handed over",
         {{L"c", L"MA", L"K1", L"v", 1, false, 40, L""}, {L"c", L"MA", L"K2", L"w", 1, true, 50, L""}},
         {{L"c", L"K1", 0, 40}, {L"c", L"K2", 50, 100}}},
        {"claimed and released at one minute",
         {{L"c", L"MA", L"K1", L"v", 1, false, 10, L""}, {L"d", L"MB", L"K1", L"v", 2, true, 40, L""},
          {L"d", L"MB", L"K1", L"w", 1, false, 40, L""}},
         {{L"c", L"K1", 0, 10}}},
        {"release without ownership", {{L"e", L"MB", L"K3", L"v", 1, false, 5, L""}}, {{L"c", L"K1", 0, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gOwnershipIntervals(opening, c.transitions, 100), c.expected);
    }
}

TEST(TimelineDate, AStartPastTheNominalOneIsNotedOnAnAvailableDayOnly) {
    for (const bool qAvailable : {true, false}) {
        TzRingFixture f;
        f.Config().qAvailable = qAvailable;
        TzTimelineDateWalker walker(f.problem, f.candidate);
        TzTimelineDateContext context = walker.gPrepareNext();
        EXPECT_EQ(context.machineStarts.at(L"M1"), (TzCalendarInstant{kDate, 480}));
        context.machineStarts[L"M1"] = {kDate, 510};
        const std::vector<TzMachineTimeline> timelines = gProjectTimelineDate(f.problem, f.candidate, context);
        ASSERT_EQ(timelines.size(), 1u);
        const TzTimingDiagnostic* shifted = gFinding(timelines[0], L"TIMELINE_NOMINAL_BOUNDARY_SHIFTED");
        ASSERT_EQ(shifted != nullptr, qAvailable);
        if (shifted == nullptr) continue;
        EXPECT_EQ(shifted->message, L"Nominal start 2026-09-01 minute 480 shifts to 2026-09-01 minute 510.");
        EXPECT_EQ(shifted->reference, kDate + L"|M1");
        EXPECT_EQ(timelines[0].originMinuteOfDay, 510);
    }
}

TEST(TimelineDate, TwoCarriersOwningOneCopyConflict) {
    TzRingFixture f;
    f.See(L"K1", {L"a1"});
    f.Load(L"K3", 1, {AnyOf(L"MB", 1)});
    TzTimelineDateWalker walker(f.problem, f.candidate);
    TzTimelineDateContext context = walker.gPrepareNext();
    context.copyAllocation.carrierDays.at({kDate, L"M1", L"K2"}).mountedAtOpening = {CopyOf(L"a1")};
    const TzMachineTimeline timeline = gProjectTimelineDate(f.problem, f.candidate, context).at(0);
    const TzTimingDiagnostic* overlap = gFinding(timeline, L"TIMELINE_INSTANCE_OVERLAP");
    ASSERT_NE(overlap, nullptr);
    ASSERT_TRUE(timeline.endOffset);
    EXPECT_EQ(overlap->reference, kDate + L"|M1|a1|K1|K2|0|" + std::to_wstring(*timeline.endOffset));
    EXPECT_EQ(overlap->severity, TzTimingDiagnosticSeverity::Error);
    EXPECT_EQ(timeline.status, TzTimelineStatus::Conflict);
}

// M2's K1 opens at A holding a1 and takes it off at D in its cycle-1 visit; M1's K1 mounts a1
// by name in cycle 2. M1 is projected first, so only a second pass sees the release.
TzRingFixture gSecondPass() {
    TzRingFixture f;
    f.problem.moldTransferMinutes = TzMoldTransferMinutes{5, TzTimingBasis::Measured};
    f.AddMachine(L"M2");
    f.See(L"K1", {L"a1"}, kDate, L"M2");
    f.Load(L"K1", 1, {AnyOf(L"MB", 1)}, kDate, L"M2");
    f.Load(L"K1", 1, {AnyOf(L"MB", 1)});
    f.Load(L"K1", 2, {TzMoldQty{L"MA", 1, {L"a1"}, false}});
    return f;
}

TEST(TimelineDate, ASecondPassSeesTheReleaseOfAMachineProjectedLater) {
    const TzRingFixture f = gSecondPass();
    TzTimelineDateWalker walker(f.problem, f.candidate);
    const std::vector<TzMachineTimeline> timelines = walker.gProjectPrepared(walker.gPrepareNext());
    ASSERT_EQ(timelines.size(), 2u);
    const TzMachineTimeline& m1 = timelines[0];
    const TzMachineTimeline& m2 = timelines[1];
    EXPECT_EQ(m1.machineId, L"M1");
    ASSERT_TRUE(m1.qDrained) << (m1.stopCode + L" " + m1.stopRef);
    ASSERT_EQ(m1.transfers.size(), 1u);
    const TzCopyTransfer& transfer = m1.transfers[0];
    EXPECT_EQ(transfer.copy, L"a1");
    EXPECT_EQ(transfer.holderMachineId, L"M2");
    EXPECT_EQ(transfer.releaseId, L"scheduled|c|" + kDate + L"|M2|K1|1");
    std::int64_t released = -1;
    for (const TzOwnershipTransition& transition : m2.ownershipTransitions)
        if (transition.instanceId == L"a1" && !transition.claim) released = transition.minuteOffset;
    EXPECT_EQ(transfer.releaseMinute, gTimelineAbsoluteMinute({kDate, 480}) + released);
    EXPECT_EQ(transfer.arrivalMinute, *transfer.releaseMinute + 5);
}

TEST(TimelineDate, MachinesWaitingForEachOtherAreWordedAsACircle) {
    TzRingFixture f;
    f.problem.moldTransferMinutes = TzMoldTransferMinutes{5, TzTimingBasis::Measured};
    f.AddMachine(L"M2");
    f.Load(L"K1", 1, {AnyOf(L"MA", 1)});
    f.Load(L"K1", 1, {AnyOf(L"MB", 1)}, kDate, L"M2");
    TzTimelineDateWalker walker(f.problem, f.candidate);
    TzTimelineDateContext context = walker.gPrepareNext();
    context.copyAllocation.carrierDays.at({kDate, L"M1", L"K1"}).shots.at(0).copyHolders = {
        {CopyOf(L"a1"), 1, L"never-1", L"M2", L"K1"}};
    context.copyAllocation.carrierDays.at({kDate, L"M2", L"K1"}).shots.at(0).copyHolders = {
        {CopyOf(L"b1"), 1, L"never-2", L"M1", L"K1"}};
    const std::vector<TzMachineTimeline> timelines = gProjectTimelineDate(f.problem, f.candidate, context);
    ASSERT_EQ(timelines.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const TzMachineTimeline& own = timelines[i];
        const TzMachineTimeline& other = timelines[1 - i];
        const std::wstring visit = L"scheduled|c|" + kDate + L"|" + own.machineId + L"|K1|1";
        const TzTimingDiagnostic* wait = gFinding(own, L"TIMELINE_SERVICE_UNKNOWN");
        ASSERT_NE(wait, nullptr);
        EXPECT_EQ(wait->reference, visit + L"|service|allocation");
        EXPECT_EQ(wait->message, std::wstring(i == 0 ? L"a1" : L"b1") + L" held by " + other.machineId +
                                     L" arm K1: circular dependency between " + own.machineId + L" and " +
                                     other.machineId + L" at " + other.stopRef +
                                     L"; not admitted at this visit. Waiting for another machine is outside this round.");
    }
}

TEST(TimelineWalker, ConfigurationsBeforeTheFirstDateGiveAFinishedWalker) {
    TzRingFixture f;
    f.problem.firstDate = kNext;
    TzTimelineDateWalker walker(f.problem, f.candidate);
    EXPECT_TRUE(walker.qDone());
    EXPECT_EQ(walker.gCarry(), TzTimelineCarry{});
    // The index of the problem's dates holds none before the first either.
    const TzProblemDateIndex dates = gProblemDateIndex(f.problem);
    EXPECT_TRUE(dates.dates.empty());
    EXPECT_TRUE(TzTimelineDateWalker(f.problem, f.candidate, {kDate, f.Openings(), {}}, dates).qDone());
    EXPECT_TRUE(gProjectCandidateTimelines(f.problem, f.candidate).empty());
    EXPECT_THROW(walker.gPrepareNext(), std::logic_error);
}

TEST(TimelineWalker, TheFirstOfTwoConfigurationsOfAMachineDayDecides) {
    TzRingFixture f;
    f.Load(L"K1", 1, {AnyOf(L"MA", 1)});
    TzMachineDayConfig second = f.Config();
    second.qAvailable = false;
    second.machineDayStartMinute = 600;
    second.machineDayEndMinute = 1300;
    f.problem.machineDayConfigs.push_back(second);
    TzTimelineDateWalker walker(f.problem, f.candidate);
    const TzTimelineDateContext context = walker.gPrepareNext();
    EXPECT_EQ(context.machineStarts.at(L"M1"), (TzCalendarInstant{kDate, 480}));
    const std::vector<TzMachineTimeline> timelines = walker.gProjectPrepared(context);
    ASSERT_EQ(timelines.size(), 1u);
    EXPECT_TRUE(timelines[0].qDrained);
    EXPECT_EQ(walker.gCarry().openings.carriers.at({L"M1", L"K1"}).sourceDate, kDate);
}

TEST(TimelineWalker, AClockPastTheNextNominalStartDelaysIt) {
    TzRingFixture f;
    f.AddDate(kNext);
    const std::int64_t nominal = gTimelineAbsoluteMinute({kNext, 480});
    for (const std::int64_t clock : {nominal + 90, nominal - 30}) {
        TzTimelineCarry carry{kNext, f.Openings(), {{L"M1", clock}}};
        const TzTimelineDateWalker walker(f.problem, f.candidate, carry);
        ASSERT_FALSE(walker.qDone());
        EXPECT_EQ(walker.gPrepareNext().machineStarts.at(L"M1"),
                  (TzCalendarInstant{kNext, clock > nominal ? 570 : 480}));
    }
    for (const std::wstring& date : {std::wstring(), std::wstring(L"2026-09-05")}) {
        TzTimelineCarry carry{date, f.Openings(), {{L"M1", 7}}};
        const TzTimelineDateWalker walker(f.problem, f.candidate, carry);
        EXPECT_TRUE(walker.qDone());
        carry.nextDate.clear();
        EXPECT_EQ(walker.gCarry(), carry);
    }
}

// The candidate keeps its timelines as long as it lives: one per configured machine day (the
// second configuration of one gives none), held without room for a fourth.
TEST(TimelineWalker, TheWalkHoldsItsTimelinesWithoutRoomToSpare) {
    TzRingFixture f;
    f.AddMachine(L"M2");
    f.AddDate(kNext);
    const TzMachineDayConfig again = f.Config();
    f.problem.machineDayConfigs.push_back(again);
    f.Load(L"K1", 1, {AnyOf(L"MA", 1)});
    EXPECT_EQ(TzTimelineDateWalker(f.problem, f.candidate).gTimelinesLeft(), 3u);
    const std::vector<TzMachineTimeline> timelines = gProjectCandidateTimelines(f.problem, f.candidate);
    ASSERT_EQ(timelines.size(), 3u);
    EXPECT_EQ(timelines.capacity(), 3u);
}

// K1 loads MA on both dates; K2 holds an observed heating shot of b1 on the first.
TzRingFixture gTwoDates() {
    TzRingFixture f;
    f.AddDate(kNext);
    f.See(L"K2", {L"b1"});
    f.Config().carrierOpeningStates[1].openingShotState = TzOpeningShotState::ReadyForStationWork;
    f.Load(L"K1", 1, {AnyOf(L"MA", 1)});
    f.Load(L"K1", 2, {AnyOf(L"MA", 2)});
    f.Load(L"K1", 1, {AnyOf(L"MB", 1)}, kNext);
    f.Load(L"K3", 1, {AnyOf(L"MA", 1)}, kNext);
    return f;
}

TEST(TimelineWalker, ACarryContinuesTheWalkExactly) {
    const TzRingFixture f = gTwoDates();
    const std::vector<TzMachineTimeline> whole = gProjectCandidateTimelines(f.problem, f.candidate);
    ASSERT_EQ(whole.size(), 2u);
    EXPECT_TRUE(whole[0].qDrained);
    EXPECT_TRUE(whole[1].qDrained) << whole[1].stopCode << " " << whole[1].stopRef;

    TzTimelineDateWalker first(f.problem, f.candidate);
    std::vector<TzMachineTimeline> pieces = first.gProjectPrepared(first.gPrepareNext());
    const TzTimelineCarry carry = first.gCarry();
    EXPECT_EQ(carry.nextDate, kNext);
    EXPECT_EQ(carry.machineClocks.at(L"M1"), gTimelineAbsoluteMinute({kDate, 480}) + *whole[0].endOffset);
    const TzCarriedOpening& k1 = carry.openings.carriers.at({L"M1", L"K1"});
    EXPECT_EQ(k1.sourceDate, kDate);
    EXPECT_EQ(k1.stationId, whole[0].endingCarrierStates[0].stationId);
    EXPECT_TRUE(std::is_sorted(k1.mountedCopies.begin(), k1.mountedCopies.end(),
                               [](const TzMoldCopy& a, const TzMoldCopy& b) { return a.instanceId < b.instanceId; }));
    EXPECT_EQ(k1.mountedCopies.size(), 2u);

    TzTimelineDateWalker second(f.problem, f.candidate, carry);
    for (TzMachineTimeline& timeline : second.gProjectPrepared(second.gPrepareNext()))
        pieces.push_back(std::move(timeline));
    EXPECT_TRUE(second.qDone());
    EXPECT_EQ(pieces, whole);
    TzTimelineDateWalker all(f.problem, f.candidate);
    while (!all.qDone()) all.gProjectPrepared(all.gPrepareNext());
    EXPECT_EQ(all.gCarry(), second.gCarry());
    EXPECT_TRUE(all.gCarry().nextDate.empty());
}

// What a closing of the machine-day search does for each projection: the carry's date prepared
// without a walker, and the date projected with a memo shared across dates.
TEST(TimelineWalker, ACarryDatePreparedAloneAndProjectedWithAMemoMatchesTheWalk) {
    const TzRingFixture f = gTwoDates();
    TzTimelineProjectionMemo memo;
    TzTimelineDateWalker walker(f.problem, f.candidate);
    while (!walker.qDone()) {
        const TzTimelineCarry carry = walker.gCarry();
        const TzTimelineDateContext context = walker.gPrepareNext();
        EXPECT_EQ(gPrepareTimelineDate(f.problem, f.candidate, carry), context);
        // The second call finds the carry reconciled in the memo.
        for (int call = 0; call < 2; ++call)
            EXPECT_EQ(gPrepareTimelineDate(f.problem, f.candidate, carry, &memo), context);
        const std::vector<TzMachineTimeline> shared = gProjectTimelineDate(f.problem, f.candidate, context, &memo);
        EXPECT_EQ(gProjectTimelineDate(f.problem, f.candidate, context, &memo), shared);
        EXPECT_EQ(walker.gProjectPrepared(context), shared) << carry.nextDate;
    }
    EXPECT_EQ(memo.requirements.size(), 2u);  // one machine on each of two dates
    // A memo with the index of the problem's dates prepares and projects the same.
    const TzProblemDateIndex dates = gProblemDateIndex(f.problem);
    TzTimelineProjectionMemo indexed;
    indexed.dates = &dates;
    TzTimelineDateWalker byIndex(f.problem, f.candidate);
    while (!byIndex.qDone()) {
        const TzTimelineCarry carry = byIndex.gCarry();
        const TzTimelineDateContext context = byIndex.gPrepareNext();
        EXPECT_EQ(gPrepareTimelineDate(f.problem, f.candidate, carry, &indexed), context);
        EXPECT_EQ(gProjectTimelineDate(f.problem, f.candidate, context, &indexed), byIndex.gProjectPrepared(context));
    }
    // Another candidate's shots carry its own id: the timeline kept for the ring machine does not
    // serve it.
    TzFactoryScheduleCand other = f.candidate;
    other.candId += L"-other";
    TzTimelineDateWalker again(f.problem, other);
    const TzTimelineDateContext first = again.gPrepareNext();
    EXPECT_EQ(gProjectTimelineDate(f.problem, other, first, &memo), again.gProjectPrepared(first));
    EXPECT_THROW(gPrepareTimelineDate(f.problem, f.candidate, walker.gCarry()), std::logic_error);
    EXPECT_THROW(gPrepareTimelineDate(f.problem, f.candidate, {L"2026-09-05", f.Openings(), {}}), std::logic_error);
}

TEST(TimelineWalker, AMachineWithoutTopologyCarriesItsEndOfDayCopies) {
    TzRingFixture f = gTwoDates();
    f.problem.machineTopologies.clear();
    TzTimelineDateWalker walker(f.problem, f.candidate);
    const std::vector<TzMachineTimeline> first = walker.gProjectPrepared(walker.gPrepareNext());
    ASSERT_EQ(first.at(0).stopCode, L"TIMELINE_NO_TOPOLOGY");
    const TzEndingCarrierState& ending = first[0].endingCarrierStates.at(0);
    EXPECT_TRUE(ending.stationId.empty());
    EXPECT_TRUE(ending.activeShotKnown && ending.continuationAvailable);
    const TzCarriedOpening k1 = walker.gCarry().openings.carriers.at({L"M1", L"K1"});
    EXPECT_EQ(k1.mountedCopies.size(), 2u);
    EXPECT_TRUE(k1.stationId.empty());
    const TzTimelineDateContext next = walker.gPrepareNext();
    const TzCarrierDayAllocation& day = next.copyAllocation.carrierDays.at({kNext, L"M1", L"K1"});
    EXPECT_EQ(day.mountedAtOpening, k1.mountedCopies) << "the allocation keeps the copies located on that arm";
    EXPECT_EQ(walker.gProjectPrepared(next).at(0).stopCode, L"TIMELINE_NO_TOPOLOGY");
    EXPECT_TRUE(walker.qDone());
}

TEST(TimelineWalker, EndingStatesOfAnUnavailableDayKeepTheReconciledOpenings) {
    TzRingFixture f = gTwoDates();
    f.Config().qAvailable = false;
    TzTimelineDateWalker walker(f.problem, f.candidate);
    const TzTimelineDateContext context = walker.gPrepareNext();
    walker.gProjectPrepared(context);
    EXPECT_EQ(walker.gCarry().openings.carriers.at({L"M1", L"K2"}), context.openings.carriers.at({L"M1", L"K2"}));
}

TEST(TimelineWalker, AnUnknownInstanceKeepsAnEmptyMoldId) {
    TzRingFixture f;
    f.problem.machineTopologies.clear();
    TzTimelineDateWalker walker(f.problem, f.candidate);
    TzTimelineDateContext context = walker.gPrepareNext();
    context.copyAllocation.carrierDays.at({kDate, L"M1", L"K4"}).mountedAtEnd = {{L"zz", L"MZ"}, {L"a3", L"MA"}};
    walker.gProjectPrepared(context);
    EXPECT_EQ(walker.gCarry().openings.carriers.at({L"M1", L"K4"}).mountedCopies,
              (std::vector<TzMoldCopy>{{L"a3", L"MA"}, {L"zz", L""}}));
}

// A release before the shift without a station takes its copy off the carried openings, unless
// the day ends with the arm holding it again; one with a station leaves them to the timeline.
TEST(TimelineWalker, ACrewReleaseWithoutStationLeavesTheCarriedCopies) {
    for (const bool qMountedAgain : {false, true}) {
        SCOPED_TRACE(qMountedAgain);
        TzRingFixture f;
        f.problem.machineTopologies.clear();
        f.Config().qAvailable = false;  // the day's ending states are its reconciled openings
        f.See(L"K3", {L"a2", L"b2"});
        f.See(L"K4", {L"a3"});
        TzTimelineDateWalker walker(f.problem, f.candidate);
        TzTimelineDateContext context = walker.gPrepareNext();
        std::vector<TzMoldCopy> k3End = {CopyOf(L"b2")};
        if (qMountedAgain) k3End.insert(k3End.begin(), CopyOf(L"a2"));
        context.copyAllocation.carrierDays.at({kDate, L"M1", L"K3"}).mountedAtEnd = k3End;
        context.copyAllocation.carrierDays.at({kDate, L"M1", L"K4"}).mountedAtEnd = {};
        TzOpeningRelease release{{kDate, L"M1", L"K3", L"a2", 0}, CopyOf(L"a2"), L"", {}};
        context.copyAllocation.openingReleases = {release};
        release = {{kDate, L"M1", L"K4", L"a3", 0}, CopyOf(L"a3"), L"A", {}};
        context.copyAllocation.openingReleases.push_back(release);
        walker.gProjectPrepared(context);
        EXPECT_EQ(walker.gCarry().openings.carriers.at({L"M1", L"K3"}).mountedCopies, k3End);
        EXPECT_EQ(walker.gCarry().openings.carriers.at({L"M1", L"K4"}).mountedCopies,
                  std::vector<TzMoldCopy>{CopyOf(L"a3")});
    }
}

const std::wstring kThird = L"2026-09-03";

// K3 mounts a1 on the first date; a crew takes it off before the shift on the second and K3
// mounts it again in cycle 4 (unless not `qAgain`); K1 asks for it by name on the third.
TzRingFixture gMountedAgainAfterARelease(bool qAgain = true) {
    TzRingFixture f;
    f.problem.machineTopologies.clear();
    f.AddDate(kNext);
    f.AddDate(kThird);
    const TzMoldQty a1{L"MA", 1, {L"a1"}, false};
    f.Load(L"K3", 1, {a1});
    f.candidate.crewReleases.push_back({kNext, L"M1", L"K3", L"a1", 0});
    if (qAgain) f.Load(L"K3", 4, {a1}, kNext);
    f.Load(L"K1", 1, {a1}, kThird);
    return f;
}

// The third date opens with a1 on K3, and K1 does not get it.
TEST(TimelineWalker, ACopyReleasedBeforeTheShiftAndMountedAgainOpensTheNextDateOnItsArm) {
    const TzRingFixture f = gMountedAgainAfterARelease();
    TzTimelineDateWalker walker(f.problem, f.candidate);
    walker.gProjectPrepared(walker.gPrepareNext());
    const TzTimelineDateContext second = walker.gPrepareNext();
    ASSERT_EQ(second.copyAllocation.openingReleases.size(), 1u);
    EXPECT_TRUE(second.copyAllocation.openingReleases[0].stationId.empty());
    walker.gProjectPrepared(second);
    EXPECT_EQ(walker.gCarry().openings.carriers.at({L"M1", L"K3"}).mountedCopies,
              std::vector<TzMoldCopy>{CopyOf(L"a1")});
    const TzTimelineDateContext last = walker.gPrepareNext();
    const TzAllocatedShot& shot = last.copyAllocation.carrierDays.at({kThird, L"M1", L"K1"}).shots.at(0);
    EXPECT_EQ(shot.status, TzTimelineStatus::Incomplete);
    ASSERT_EQ(shot.diagnostics.size(), 1u);
    EXPECT_EQ(shot.diagnostics[0].code, L"ALLOCATION_COPY_UNAVAILABLE");
    EXPECT_TRUE(shot.added.empty());
}

// The walks of the walker tests: a second pass projects a machine again, a closed day hands its
// openings on, a release before the shift still sees how the day ends.
std::vector<std::pair<const char*, TzRingFixture>> gWalks() {
    TzRingFixture closedFirstDate = gTwoDates();
    closedFirstDate.Config().qAvailable = false;
    return {{"second pass", gSecondPass()},
            {"two dates", gTwoDates()},
            {"closed first date", closedFirstDate},
            {"mounted again after a release", gMountedAgainAfterARelease()}};
}

// A walk that spends each date's context (the whole-candidate projection) projects and carries
// as one that keeps it, and the carrier days reach their timelines all the same.
TEST(TimelineWalker, ASpentContextProjectsAndCarriesAsAKeptOne) {
    for (const auto& [name, f] : gWalks()) {
        SCOPED_TRACE(name);
        TzTimelineDateWalker kept(f.problem, f.candidate);
        TzTimelineDateWalker spent(f.problem, f.candidate);
        // A walker over the index of the problem's dates, with the problem's copy index, walks the same.
        const TzProblemDateIndex dates = gProblemDateIndex(f.problem);
        const std::shared_ptr<const TzCopyAllocationIndex> copies = gCopyAllocationIndex(f.problem);
        TzTimelineDateWalker indexed(f.problem, f.candidate, kept.gCarry(), dates, copies.get());
        std::vector<TzMachineTimeline> indexedTimelines;
        std::vector<TzMachineTimeline> keptTimelines;
        std::vector<TzMachineTimeline> spentTimelines;
        while (!kept.qDone()) {
            for (TzMachineTimeline& timeline : kept.gProjectPrepared(kept.gPrepareNext()))
                keptTimelines.push_back(std::move(timeline));
            ASSERT_FALSE(spent.qDone());
            spent.oProjectPreparedInto(spent.gPrepareNext(), spentTimelines);
            EXPECT_EQ(spent.gCarry(), kept.gCarry());
            ASSERT_FALSE(indexed.qDone());
            for (TzMachineTimeline& timeline : indexed.gProjectPrepared(indexed.gPrepareNext()))
                indexedTimelines.push_back(std::move(timeline));
            EXPECT_EQ(indexed.gCarry(), kept.gCarry());
        }
        EXPECT_TRUE(spent.qDone());
        EXPECT_TRUE(indexed.qDone());
        EXPECT_EQ(indexedTimelines, keptTimelines);
        EXPECT_EQ(spentTimelines, keptTimelines);
        for (const TzMachineTimeline& timeline : spentTimelines) EXPECT_FALSE(timeline.carrierAllocations.empty());
    }
}

// M2 works on the first and the third date alone: K1 there mounts a1 on the first and keeps it,
// and asks for it again on the third, when K2 asks for any copy of MA; the second date's M1 asks
// for a1 by name on K1, sees it on K2 from the log, or has the crew take it off K3 before the
// shift, as `use` says. M1's K2 mounts a2 on the first date and gives its copies up for MB on
// the second, so that a2 (and a1, seen there) is free on the third.
TzRingFixture gCarriersComeAndGo(const wchar_t* use) {
    TzRingFixture f;
    f.AddDate(kNext);
    f.AddDate(kThird);
    f.AddMachine(L"M2");
    std::erase_if(f.problem.machineDayConfigs,
                  [](const TzMachineDayConfig& config) { return config.machineId == L"M2" && config.date == kNext; });
    const TzMoldQty a1{L"MA", 1, {L"a1"}, false};
    f.Load(L"K1", 1, {a1}, kDate, L"M2");
    f.Load(L"K1", 1, {a1}, kThird, L"M2");
    f.Load(L"K2", 1, {AnyOf(L"MA", 1)}, kThird, L"M2");
    if (std::wstring(use) == L"named") f.Load(L"K1", 1, {a1}, kNext);
    if (std::wstring(use) == L"seen") f.problem.moldCopyLocations.moldCopiesLines.push_back(
        {L"M1", L"K2", L"mounted", kNext, {CopyOf(L"a1")}});
    if (std::wstring(use) == L"released") f.candidate.crewReleases.push_back({kNext, L"M1", L"K3", L"a1", 0});
    f.Load(L"K4", 2, {AnyOf(L"MB", 1)}, kNext);
    f.Load(L"K2", 1, {TzMoldQty{L"MA", 1, {L"a2"}, false}});
    f.Load(L"K2", 1, {AnyOf(L"MB", 1)}, kNext);
    return f;
}

// The crew takes a1 off K3 before the shift of a closed second date, and K3 does not mount it
// again: the walk takes it off the carried openings itself.
TzRingFixture gReleasedOnAClosedDay() {
    TzRingFixture f = gMountedAgainAfterARelease(false);
    f.Config(kNext).qAvailable = false;
    return f;
}

// A walk in place, whose dates work on the walker's own openings and touch only the carriers
// they name and those whose state changed, projects and carries date by date as a walk that
// keeps a copy of each context: over the cases above, over carriers that come and go (a copy
// left mounted on a machine that the next date does not configure, asked for by name, seen
// elsewhere by the log, or released before the shift from another arm), from a carry, and
// taking turns with steps on copies (which the walk in place then indexes anew).
TEST(TimelineWalker, AWalkInPlaceProjectsAndCarriesAsAKeptOne) {
    std::vector<std::pair<const char*, TzRingFixture>> cases = gWalks();
    cases.emplace_back("released before the shift of a closed day", gReleasedOnAClosedDay());
    cases.emplace_back("a copy left on a machine gone, named", gCarriersComeAndGo(L"named"));
    cases.emplace_back("a copy left on a machine gone, seen elsewhere", gCarriersComeAndGo(L"seen"));
    cases.emplace_back("a copy left on a machine gone, released", gCarriersComeAndGo(L"released"));
    for (const auto& [name, f] : cases) {
        SCOPED_TRACE(name);
        std::vector<TzMachineTimeline> keptTimelines;
        TzTimelineDateWalker kept(f.problem, f.candidate);
        std::vector<TzTimelineCarry> carries;
        while (!kept.qDone()) {
            for (TzMachineTimeline& timeline : kept.gProjectPrepared(kept.gPrepareNext()))
                keptTimelines.push_back(std::move(timeline));
            carries.push_back(kept.gCarry());
        }
        for (int turns = 0; turns < 3; ++turns) {
            SCOPED_TRACE(turns);
            TzTimelineDateWalker walker(f.problem, f.candidate);
            std::vector<TzMachineTimeline> timelines;
            for (std::size_t date = 0; date < carries.size(); ++date) {
                ASSERT_FALSE(walker.qDone());
                // Steps in place alone, or every other step on a kept copy or on a spent one.
                if (turns == 1 && date % 2 == 1) {
                    for (TzMachineTimeline& timeline : walker.gProjectPrepared(walker.gPrepareNext()))
                        timelines.push_back(std::move(timeline));
                } else if (turns == 2 && date % 2 == 1) {
                    walker.oProjectPreparedInto(walker.gPrepareNext(), timelines);
                } else {
                    walker.oProjectNextInto(timelines);
                }
                EXPECT_EQ(walker.gCarry(), carries[date]) << date;
            }
            EXPECT_TRUE(walker.qDone());
            EXPECT_EQ(timelines, keptTimelines);
        }
        // From the carry of each date on.
        for (std::size_t split = 1; split < carries.size(); ++split) {
            SCOPED_TRACE(split);
            TzTimelineDateWalker first(f.problem, f.candidate);
            std::vector<TzMachineTimeline> timelines;
            for (std::size_t date = 0; date < split; ++date) first.oProjectNextInto(timelines);
            TzTimelineDateWalker rest(f.problem, f.candidate, first.gCarry());
            while (!rest.qDone()) rest.oProjectNextInto(timelines);
            EXPECT_EQ(rest.gCarry(), carries.back());
            EXPECT_EQ(timelines, keptTimelines);
        }
    }
}

// A carry may list a copy on several carriers that the next date does not configure: the date
// finds it on the last of them in key order, as reading every list in key order does; and a
// copy unknown to the mold manager on such a carrier refuses the date the same way.
TEST(TimelineWalker, AWalkInPlaceFindsACopyListedTwiceOnCarriersGoneAsAKeptOne) {
    const TzRingFixture f = gCarriersComeAndGo(L"named");
    TzTimelineDateWalker first(f.problem, f.candidate);
    first.gProjectPrepared(first.gPrepareNext());
    TzTimelineCarry carry = first.gCarry();
    carry.openings.carriers[{L"M0", L"K9"}].mountedCopies = {CopyOf(L"a1")};
    carry.openings.carriers[{L"M2", L"K3"}].mountedCopies = {CopyOf(L"a1")};
    TzTimelineDateWalker kept(f.problem, f.candidate, carry);
    const std::vector<TzMachineTimeline> expected = kept.gProjectPrepared(kept.gPrepareNext());
    const TzCopyHolding& holder =
        expected.at(0).carrierAllocations.at({kNext, L"M1", L"K1"}).shots.at(0).copyHolders.at(0);
    EXPECT_EQ(holder.machineId + L"|" + holder.carrierId, L"M2|K3");
    TzTimelineDateWalker walker(f.problem, f.candidate, carry);
    std::vector<TzMachineTimeline> timelines;
    walker.oProjectNextInto(timelines);
    EXPECT_EQ(timelines, expected);
    EXPECT_EQ(walker.gCarry(), kept.gCarry());

    carry.openings.carriers[{L"M0", L"K9"}].mountedCopies = {{L"zz", L"MZ"}};
    TzTimelineDateWalker unknown(f.problem, f.candidate, carry);
    const auto gThrown = [](const auto& call) {
        try {
            call();
        } catch (const std::out_of_range& thrown) {
            return std::string(thrown.what());
        }
        return std::string("nothing thrown");
    };
    EXPECT_EQ(gThrown([&] { unknown.gPrepareNext(); }), "mold copy not found: zz");
    EXPECT_EQ(gThrown([&] { unknown.oProjectNextInto(timelines); }), "mold copy not found: zz");
}

// The inspections read the date's reconciled openings, with the index of their copies, before
// and after its copy allocation; one that answers false ends the walk before the date is
// projected.
TEST(TimelineWalker, AnInspectionReadsTheReconciledOpeningsAndMayEndTheWalk) {
    const TzRingFixture f = gCarriersComeAndGo(L"seen");
    TzTimelineDateWalker kept(f.problem, f.candidate);
    kept.gProjectPrepared(kept.gPrepareNext());
    const TzCarriedOpenings expected = kept.gNextOpenings();
    TzTimelineDateWalker walker(f.problem, f.candidate);
    std::vector<TzMachineTimeline> timelines;
    walker.oProjectNextInto(timelines);
    for (const bool qAfter : {false, true}) {
        TzTimelineDateWalker again(f.problem, f.candidate, walker.gCarry());
        std::vector<TzMachineTimeline> none;
        int calls = 0;
        const auto inspect = [&](const TzCarriedOpenings& openings, const TzMountedCopyIndex& copies) {
            ++calls;
            EXPECT_EQ(openings, expected);
            const TzCarrierKey* holder = copies.gLastHolder(L"a1");
            EXPECT_TRUE(holder != nullptr && *holder == TzCarrierKey(L"M1", L"K2"));
            return false;
        };
        if (qAfter) again.oProjectNextInto(none, {}, inspect);
        else again.oProjectNextInto(none, inspect);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(again.qDone());
        EXPECT_TRUE(none.empty());
    }
}

}  // namespace
}  // namespace timeline_dates_test
