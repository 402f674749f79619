// The projection of one machine day on the four-station ring: preconditions, set-up, the
// dwell-and-move walk and the service visits with their copy hand-overs.
#include "scheduler/timing/timeline_projection.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "scheduler/plans/log_facts.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/timing/projection_memo.h"
#include "scheduler/timing/transfer_texts.h"
#include "support/ring_timeline_fixture.h"

namespace timeline_projection_test {
namespace {

using namespace ring_fixture;
// Date and machine, the reference that findings about the whole day carry. Longer references
// append the carrier or the shot to it.
const std::wstring K = kDate + L"|M1";
// Prefix of the dwell, move and interval ids of this machine's timeline.
const std::wstring T = L"timeline|c|" + K;

// Code and reference must match exactly and in the same finding. Message and severity are not
// compared.
bool qHas(const TzMachineTimeline& timeline, const std::wstring& code, const std::wstring& reference) {
    for (const TzTimingDiagnostic& diagnostic : timeline.diagnostics)
        if (diagnostic.code == code && diagnostic.reference == reference) return true;
    return false;
}

// Returns the first finding with the code, or null if there is none. The pointer leads into the
// timeline's own list, so a timeline passed as a temporary must be read within the same
// expression.
const TzTimingDiagnostic* gFinding(const TzMachineTimeline& timeline, const std::wstring& code) {
    for (const TzTimingDiagnostic& diagnostic : timeline.diagnostics)
        if (diagnostic.code == code) return &diagnostic;
    return nullptr;
}

// Text for failure messages. GoogleTest evaluates the streamed part only when a check fails, so
// passing tests do not pay for it. Moves, transfers and ownership transitions are not part of the
// text.
std::wstring gDump(const TzMachineTimeline& t) {
    std::wstring s = L"status " + std::to_wstring(static_cast<int>(t.status)) + L" stop " + t.stopCode + L" " +
                     t.stopRef + L" end " + (t.endOffset ? std::to_wstring(*t.endOffset) : L"-") + L"\n";
    for (const auto& d : t.dwells) s += d.dwellId + L" " + std::to_wstring(d.beginOffset) + L"-" + std::to_wstring(d.endOffset) + L"\n";
    for (const auto& l : t.lanes)
        for (const auto& i : l.intervals)
            s += i.intervalId + L" " + std::to_wstring(i.beginOffset) + L"-" + std::to_wstring(i.endOffset) + L" " +
                 i.stationId + L" " + i.shotId + L" ph" + std::to_wstring(static_cast<int>(i.phase)) + L"\n";
    for (const auto& d : t.diagnostics) s += d.code + L" " + d.reference + L" : " + d.message + L"\n";
    return s;
}

// Carrier K2 holds an observed shot of a1 at the heating station B.
void oHeatingOpening(TzRingFixture& f) {
    f.See(L"K2", {L"a1"});
    // Index 1 has to be the carrier named K2 in the line above, as both lines describe the same
    // opening shot.
    f.Config().carrierOpeningStates[1].openingShotState = TzOpeningShotState::ReadyForStationWork;
}

// Each case spoils one fresh fixture and expects a refusal before the walk: a finding, the
// matching stop code, no end and no dwells, yet one ending state per carrier.
TEST(TimelinePreconditions, RefusedDaysKeepTheirProvisionalEndingStates) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture and have to reach
        // everything through the fixture they are given.
        void (*change)(TzRingFixture&);
        std::wstring code;
        std::wstring reference;
        TzTimelineStatus status;
        std::wstring stopCode;
    };
    // The first case is closed and has no topology as well. It expects the closed-day code, which
    // shows that this check comes first.
    const std::vector<Case> cases = {
        {"closed day without topology",
         [](TzRingFixture& f) {
             f.problem.machineTopologies.clear();
             f.Config().qAvailable = false;
         },
         L"TIMELINE_DAY_CLOSED", K, TzTimelineStatus::NotSupported, L"TIMELINE_DAY_CLOSED"},
        {"no topology", [](TzRingFixture& f) { f.problem.machineTopologies.clear(); }, L"TIMELINE_NO_TOPOLOGY", K,
         TzTimelineStatus::NotSupported, L"TIMELINE_NO_TOPOLOGY"},
        {"independent dispatch",
         [](TzRingFixture& f) { f.Topology().dispatchMode = TzDispatchMode::IndependentDispatch; },
         L"TIMELINE_DISPATCH_UNSUPPORTED", K, TzTimelineStatus::NotSupported, L"TIMELINE_DISPATCH_UNSUPPORTED"},
        {"two carriers at one station", [](TzRingFixture& f) { f.Config().carrierOpeningStates[1].stationId = L"A"; },
         L"TIMELINE_OPENING_NOT_PERMUTATION", K, TzTimelineStatus::Conflict, L"TIMELINE_OPENING_NOT_PERMUTATION"},
        {"switched-off carrier holding a shot",
         [](TzRingFixture& f) {
             // The shot is what causes the refusal. The same arm switched off without a shot
             // passes, as the idle fixture further down shows.
             oHeatingOpening(f);
             f.Config().arms[1].qAvailable = false;
         },
         L"TIMELINE_CARRIER_UNAVAILABLE", K + L"|K2", TzTimelineStatus::NotSupported, L"TIMELINE_CARRIER_UNAVAILABLE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TzRingFixture f;
        c.change(f);
        const TzMachineTimeline timeline = f.Project();
        EXPECT_TRUE(qHas(timeline, c.code, c.reference)) << gDump(timeline);
        EXPECT_EQ(timeline.status, c.status);
        EXPECT_EQ(timeline.stopCode, c.stopCode);
        // No end at all, which differs from an end of 0: a projection that starts and stops at
        // once does report 0.
        EXPECT_FALSE(timeline.endOffset);
        EXPECT_FALSE(timeline.qDrained);
        EXPECT_TRUE(timeline.dwells.empty());
        EXPECT_TRUE(timeline.projectedShots.empty());
        // Four states are expected even in the cases where the topology was cleared, so later
        // readers can index them by carrier after a refusal.
        ASSERT_EQ(timeline.endingCarrierStates.size(), 4u);
    }
    TzRingFixture closed;
    closed.problem.machineTopologies.clear();
    closed.Config().qAvailable = false;
    const TzMachineTimeline timeline = closed.Project();
    // Exactly one finding: the missing topology is not reported on top of the closed day.
    EXPECT_EQ(timeline.diagnostics.size(), 1u);
    EXPECT_EQ(timeline.endingCarrierStates[2].stationId, L"C");
    EXPECT_TRUE(timeline.endingCarrierStates[2].activeShotKnown);

    TzRingFixture idle;
    idle.Config().arms[1].qAvailable = false;
    EXPECT_TRUE(idle.Project().qDrained) << "a switched-off carrier with a known empty opening passes";
    TzRingFixture offMessage;
    oHeatingOpening(offMessage);
    offMessage.Config().arms[1].qAvailable = false;
    // The temporary timeline lives until the end of the whole check, so the pointer into its
    // findings is still valid here.
    EXPECT_EQ(gFinding(offMessage.Project(), L"TIMELINE_CARRIER_UNAVAILABLE")->message,
              L"The switched-off carrier has an active opening shot.");
}

// K1 has shots in cycles 2 and 4 only. Cycles 1 and 3 before them become empty passes, while 5 and
// 6, after the last planned shot, stay nominal.
TEST(TimelineSetUp, CycleSpansOfASparseCarrier) {
    TzRingFixture f;
    f.Load(L"K1", 2, {AnyOf(L"MA", 1)});
    f.Load(L"K1", 4, {AnyOf(L"MA", 1)});
    const TzMachineTimeline timeline = f.Project();
    ASSERT_TRUE(timeline.qDrained) << gDump(timeline);
    const std::vector<TzCycleSpan>& spans = timeline.lanes[0].cycleSpans;
    ASSERT_EQ(spans.size(), 6u);
    const std::vector<TzCycleSpanKind> kinds = {TzCycleSpanKind::EmptyPass, TzCycleSpanKind::Shot,
                                                TzCycleSpanKind::EmptyPass, TzCycleSpanKind::Shot,
                                                TzCycleSpanKind::Nominal,   TzCycleSpanKind::Nominal};
    for (std::size_t i = 0; i < spans.size(); ++i) EXPECT_EQ(spans[i].kind, kinds[i]) << i;
    EXPECT_TRUE(spans[1].beginOffset && spans[1].endOffset);
    // A nominal span has no projected times. An empty pass does have them, and it refers to the
    // dwells and moves it went through.
    EXPECT_FALSE(spans[4].beginOffset);
    EXPECT_TRUE(spans[2].beginOffset && spans[2].endOffset);
    EXPECT_FALSE(spans[2].dwellMoveRefs.empty());
    // Empty passes add no projected shot, so the count equals the two loads.
    EXPECT_EQ(timeline.projectedShots.size(), 2u);
}

// The allocation still contains a shot whose arm load can no longer be found in the day. The
// projection must throw instead of dropping the shot silently.
TEST(TimelineSetUp, APlannedShotWithoutItsArmLoadIsOutOfRange) {
    TzRingFixture f;
    f.Load(L"K1", 1, {AnyOf(L"MA", 1)});
    // Openings and allocation have to be taken before the day is altered, since the mismatch
    // between them and the day is what the test needs.
    const TzCarriedOpenings openings = f.Openings();
    const TzCopyAllocation allocation = f.Allocation(openings);
    // A copy, so the fixture's own day keeps its K1 load while the copy names an arm without an
    // allocated shot.
    TzMachineDay day = *f.MachineDay();
    day.cycleSlots[0].armLoads[0].armId = L"K9";
    EXPECT_THROW(gProjectMachineTimeline(f.problem, f.candidate, f.Config(), &day, allocation, openings, {kDate, 480}),
                 std::out_of_range);
    // A null day has no loads at all and ends in the same exception.
    EXPECT_THROW(gProjectMachineTimeline(f.problem, f.candidate, f.Config(), nullptr, allocation, openings, {kDate, 480}),
                 std::out_of_range);
}

// The longest work at any station sets the dwell for the whole ring. K2 heats for 30 minutes, so
// the dwell runs 0-30, the other three carriers wait as slack for the same time, and the move
// follows at 30-32.
TEST(TimelineWalk, AHeatingOpeningShotSetsTheFirstDwell) {
    TzRingFixture f;
    oHeatingOpening(f);
    const TzMachineTimeline timeline = f.Project();
    ASSERT_FALSE(timeline.dwells.empty());
    const TzTimelineDwell& first = timeline.dwells[0];
    EXPECT_EQ(first.dwellId, T + L"|dwell|1");
    EXPECT_EQ(first.beginOffset, 0);
    EXPECT_EQ(first.endOffset, 30);
    const TzTimelineInterval& heat = timeline.lanes[1].intervals[0];
    EXPECT_EQ(heat.kind, TzTimelineIntervalKind::Work);
    EXPECT_EQ(heat.intervalId, T + L"|K2|work|1");
    EXPECT_EQ(heat.phase, TzCyclePhase::Heating);
    EXPECT_EQ(heat.endOffset - heat.beginOffset, 30);
    // The carriers at index 0, 2 and 3 have no work here, so their first interval is slack as long
    // as K2's heating.
    for (std::size_t lane : {0u, 2u, 3u}) {
        const TzTimelineInterval& slack = timeline.lanes[lane].intervals[0];
        EXPECT_EQ(slack.kind, TzTimelineIntervalKind::Slack);
        EXPECT_EQ(slack.beginOffset, 0);
        EXPECT_EQ(slack.endOffset, 30);
    }
    EXPECT_EQ(timeline.moves[0].moveId, T + L"|move|1");
    EXPECT_EQ(timeline.moves[0].beginOffset, 30);
    EXPECT_EQ(timeline.moves[0].endOffset, 32);
    EXPECT_TRUE(timeline.qDrained);
    // No load was added, so the opening shot is the only projected one and stands at index 0. Its
    // exposure equals the dwell because nothing held it longer.
    EXPECT_EQ(timeline.projectedShots[0].exposures[0].actualMinutes, 30);
}

// A day may run up to and including the end of its window. If the projection ended at offset 100,
// a window end of 579 would give the note and 580 would not.
TEST(TimelineWalk, DayWindowExceededIsANote) {
    TzRingFixture f;
    oHeatingOpening(f);
    // Projected first to learn the end offset, from which the two window ends on either side of
    // the limit are built.
    const TzMachineTimeline plain = f.Project();
    const std::int64_t end = *plain.endOffset;
    for (const std::int64_t windowEnd : {480 + end - 1, 480 + end}) {
        f.Config().machineDayStartMinute = 480;
        f.Config().machineDayEndMinute = static_cast<std::int32_t>(windowEnd);
        const TzMachineTimeline timeline = f.Project();
        EXPECT_EQ(qHas(timeline, L"TIMELINE_DAY_WINDOW_EXCEEDED", K), windowEnd < 480 + end);
        // The finding must not change the status, whichever side of the limit the window end lies
        // on.
        EXPECT_EQ(timeline.status, plain.status);
    }
}

// K1 mounts two items while K2 heats. The first takes 10 minutes, the second has no known
// duration, so the walk stops at 10 and everything is cut there: the dwell, the heating of K2 and
// the end of the timeline.
TEST(TimelineWalk, AServiceStopCutsTheDwellToTheKnownPrefix) {
    TzRingFixture f;
    oHeatingOpening(f);
    f.Recipe(L"MA").cycleTimes.mounting = {5, 10, 30, TzTimingBasis::Measured};
    // An empty window means that the duration is unknown, not that it is zero. A zero target would
    // let the visit go on.
    f.Recipe(L"MB").cycleTimes.mounting = {};
    f.Load(L"K1", 1, {AnyOf(L"MA", 1), AnyOf(L"MB", 1)});
    const TzMachineTimeline timeline = f.Project();
    const std::wstring visit = L"scheduled|c|" + K + L"|K1|1";
    EXPECT_EQ(timeline.stopCode, L"TIMELINE_SERVICE_UNKNOWN");
    // The reference names the item and the phase at which the service could not continue: item 2
    // of the visit, in mounting.
    EXPECT_EQ(timeline.stopRef, visit + L"|service|2|mounting");
    // Set only when a copy hand-over blocks the visit. Here a duration is missing, so there is no
    // transfer to report.
    EXPECT_FALSE(timeline.stopTransfer);
    ASSERT_EQ(timeline.dwells.size(), 1u) << gDump(timeline);
    EXPECT_EQ(timeline.dwells[0].endOffset, 10);
    // The dwell is kept although it is cut, and marked incomplete. No move may follow it, because
    // its real end is unknown.
    EXPECT_FALSE(timeline.dwells[0].qComplete);
    EXPECT_TRUE(timeline.moves.empty());
    EXPECT_EQ(timeline.endOffset, 10);
    EXPECT_FALSE(timeline.qDrained);
    const TzTimelineInterval& heat = timeline.lanes[1].intervals.at(0);
    EXPECT_EQ(heat.endOffset - heat.beginOffset, 10);
    // K1's planned shot stands at index 0 and the opening shot of K2 at index 1. The heating shows
    // the 10 minutes reached out of 30 and is not complete.
    const TzPhaseExposure& heating = timeline.projectedShots.at(1).exposures.at(0);
    EXPECT_EQ(heating.actualMinutes, 10);
    EXPECT_FALSE(heating.qPhaseComplete);
    const TzTimelineInterval& mount = timeline.lanes[0].intervals.at(0);
    EXPECT_EQ(mount.phase, TzCyclePhase::Mounting);
    EXPECT_EQ(mount.copy, CopyOf(L"a2")) << "a1 is on K2";
    // One transition although two items are loaded: the item at which the service stopped adds
    // none.
    EXPECT_EQ(timeline.ownershipTransitions.size(), 1u);
}

// Without the line removed below, the visit does not know what is mounted when it begins. It stops
// before item 1, so the reference ends in previousMounted instead of an item number.
TEST(TimelineWalk, AnUnknownMountedSetStopsBeforeAnyItem) {
    TzRingFixture f;
    f.problem.moldCopyLocations.moldCopiesLines.erase(f.problem.moldCopyLocations.moldCopiesLines.begin());
    f.Load(L"K1", 1, {AnyOf(L"MA", 1)});
    const TzMachineTimeline timeline = f.Project();
    EXPECT_EQ(timeline.stopRef, L"scheduled|c|" + K + L"|K1|1|service|previousMounted") << gDump(timeline);
    EXPECT_EQ(timeline.stopCode, L"TIMELINE_SERVICE_UNKNOWN");
    EXPECT_EQ(gFinding(timeline, L"TIMELINE_SERVICE_UNKNOWN")->message,
              L"Projection stops at the first unresolved service event.");
    EXPECT_TRUE(timeline.dwells.empty()) << "a dwell of length 0 is not recorded";
    // The walk did start and got as far as minute 0. A refused day would have no end at all.
    EXPECT_EQ(timeline.endOffset, 0);
}

// K1 opens at B, and the first recorded dwell finds it at A after three moves of 2 minutes: 0-2,
// 2-4 and 4-6. The dwells between them had length 0, so the recorded one is number 1 while the
// move before it is number 3.
TEST(TimelineWalk, ZeroLengthDwellsIndexUntilWorkIsReached) {
    TzRingFixture f;
    const std::vector<std::wstring> stations = {L"B", L"C", L"D", L"A"};
    // All four carriers shift by one station together. Moving K1 alone would put two carriers at
    // one station, which is refused.
    for (std::size_t i = 0; i < 4; ++i) f.Config().carrierOpeningStates[i].stationId = stations[i];
    f.Load(L"K1", 1, {AnyOf(L"MA", 1)});
    const TzMachineTimeline timeline = f.Project();
    ASSERT_TRUE(timeline.qDrained) << gDump(timeline);
    EXPECT_EQ(timeline.dwells.at(0).dwellIndex, 1);
    EXPECT_EQ(timeline.dwells.at(0).beginOffset, 6);
    EXPECT_EQ(timeline.dwells.at(0).positions.at(0).stationId, L"A");
    EXPECT_EQ(timeline.moves.at(2).endOffset, 6);
    EXPECT_EQ(timeline.moves.at(2).moveId, T + L"|move|3");
}

// K2's cycle-1 shot mounts b1, which machine M2 releases under "rel" at a minute the test
// chooses; transfers between machines take 5 minutes.
struct TransferCase {
    TzRingFixture f;
    TzCarriedOpenings openings;
    TzCopyAllocation allocation;

    // The steps depend on each other: the load must be in the plan before the openings and the
    // allocation are computed, and the holder is then written over the allocated shot by hand.
    // Kind 1 is a release by another machine, 2 one by the crew, and 0 is treated as no holder.
    explicit TransferCase(std::int32_t holderKind = 1) {
        f.problem.moldTransferMinutes = TzMoldTransferMinutes{5, TzTimingBasis::Measured};
        f.Load(L"K2", 1, {AnyOf(L"MB", 1)});
        openings = f.Openings();
        allocation = f.Allocation(openings);
        TzAllocatedShot& shot = allocation.carrierDays.at({kDate, L"M1", L"K2"}).shots.at(0);
        // The release id and the copy together form the key under which a test passes the release
        // minute, so "rel" and b1 must match there.
        shot.copyHolders = {{CopyOf(L"b1"), holderKind, L"rel", L"M2", L"X1"}};
    }

    TzMachineTimeline Project(const TzReleaseMinutes& releases) const {
        // M1's start is given twice, here and as the start argument below. Keep both at 480, since
        // the expected minutes count from it.
        TzMachineStarts starts{{L"M1", {kDate, 480}}};
        return gProjectMachineTimelineInContext(f.problem, f.candidate, f.problem.machineDayConfigs[0],
                                                f.MachineDay(), allocation, openings, {kDate, 480}, releases, starts);
    }
};

// The limit is the mount's first minute, and arriving on that very minute is still in time.
// Released at t0 - 1 plus 5 minutes gives t0 + 4, equal to the mount begin. One minute later gives
// t0 + 5 and the visit stops.
TEST(TimelineTransfers, ACopyFromAnotherMachineMustArriveBeforeItsMountBegins) {
    const std::int64_t t0 = gTimelineAbsoluteMinute({kDate, 480});
    TransferCase c;
    // No other carrier has work, so K2 indexes through empty dwells and opens its visit at the
    // unload station D after two moves (offset 4): with two service stations the mount begins there.
    const TzMachineTimeline onTime = c.Project({{{L"rel", L"b1"}, t0 - 1}});
    ASSERT_TRUE(onTime.qDrained) << gDump(onTime);
    ASSERT_EQ(onTime.transfers.size(), 1u);
    const TzCopyTransfer& admitted = onTime.transfers[0];
    EXPECT_EQ(admitted.mountBeginMinute, t0 + 4);
    EXPECT_EQ(admitted.arrivalMinute, t0 + 4);
    EXPECT_EQ(admitted.releaseMinute, t0 - 1);
    EXPECT_EQ(admitted.takerShotId, L"scheduled|c|" + K + L"|K2|1");
    EXPECT_EQ(admitted.takerCarrierId, L"K2");
    // The transfer minutes are configured here, so no finding about a default may appear. The last
    // part of this test removes them and expects it.
    EXPECT_FALSE(qHas(onTime, L"TRANSFER_MINUTES_DEFAULT", K));

    const TzMachineTimeline late = c.Project({{{L"rel", L"b1"}, t0}});
    EXPECT_EQ(late.stopCode, L"TIMELINE_SERVICE_UNKNOWN");
    EXPECT_EQ(late.stopRef, L"scheduled|c|" + K + L"|K2|1|service|allocation");
    ASSERT_TRUE(late.stopTransfer);
    EXPECT_EQ(late.stopTransfer->arrivalMinute, t0 + 5);
    EXPECT_EQ(late.dwells.size(), 0u);
    // The two moves before the visit stay in the timeline, so it ends at 4 although no dwell was
    // recorded.
    EXPECT_EQ(late.endOffset, 4);
    EXPECT_EQ(gFinding(late, L"TIMELINE_SERVICE_UNKNOWN")->message, gCopyTransferMessage(*late.stopTransfer));
    // A refused transfer goes to the held list and never among the admitted ones.
    EXPECT_EQ(late.heldTransfers.size(), 1u);
    EXPECT_TRUE(late.transfers.empty());
    EXPECT_FALSE(late.qDrained);

    // With no entry for the release, its minute stays empty. The stop code is the same as for a
    // late copy.
    const TzMachineTimeline unreleased = c.Project({});
    EXPECT_EQ(unreleased.stopCode, L"TIMELINE_SERVICE_UNKNOWN");
    EXPECT_FALSE(unreleased.stopTransfer->releaseMinute);

    TransferCase unknownMinutes;
    // Changed after the constructor has run, so openings and allocation still come from the
    // problem with known transfer minutes, and only the projection sees the difference.
    unknownMinutes.f.problem.moldTransferMinutes.reset();
    unknownMinutes.f.problem.machineDayConfigs[0].cycleSlotCount = 0;
    const TzMachineTimeline noMinutes = unknownMinutes.Project({{{L"rel", L"b1"}, t0}});
    // Missing transfer minutes have their own stop code, so they can be told apart from a copy
    // that is late or not released.
    EXPECT_EQ(noMinutes.stopCode, L"TIMING_TRANSFER_UNKNOWN") << gDump(noMinutes);
    EXPECT_TRUE(qHas(noMinutes, L"TIMING_TRANSFER_UNKNOWN", L"scheduled|c|" + K + L"|K2|1|service|allocation"));
    EXPECT_TRUE(qHas(noMinutes, L"TRANSFER_MINUTES_DEFAULT", K));
}

// A holder of kind 0 must give the same timeline as no holder, even though no release minute is
// passed for it.
TEST(TimelineTransfers, AHolderOfKindZeroLeavesNoTrace) {
    TransferCase plain;
    plain.allocation.carrierDays.at({kDate, L"M1", L"K2"}).shots.at(0).copyHolders.clear();
    TzMachineTimeline expected = plain.Project({});
    const TzMachineTimeline timeline = TransferCase(0).Project({});
    // The timeline repeats the allocation it was given, and the two inputs differ by the holder
    // entry. Taking this field from the other side leaves the comparison to the projected result.
    expected.carrierAllocations = timeline.carrierAllocations;
    EXPECT_EQ(timeline, expected);
    EXPECT_TRUE(timeline.transfers.empty());
    EXPECT_TRUE(timeline.qDrained);
}

// A kept projection answers again only while the starts it read are the same: b1 comes from a
// crew release on machine M2, so M1's timeline follows M2's start, and the starts of machines it
// never reads change nothing. Each projection with the memo equals one without.
TEST(TimelineTransfers, AKeptProjectionFollowsTheStartOfTheMachineItWaitsFor) {
    TransferCase c(2);
    c.f.AddMachine(L"M2");
    const TzOpeningRelease release{{kDate, L"M2", L"X1", L"b1", 0}, CopyOf(L"b1"), L"", {}};
    c.allocation.openingReleases = {release};
    // The holder must carry the key computed from the crew release itself. The "rel" set by the
    // constructor would not lead to the release added above.
    c.allocation.carrierDays.at({kDate, L"M1", L"K2"}).shots.at(0).copyHolders.at(0).releaseId =
        gCrewReleaseKey(release.release);
    const TzMachineDayConfig& config = *gMachineDayConfig(c.f.problem, kDate, L"M1");
    TzTimelineProjectionMemo memo;
    // No release minutes are passed, so the release of b1 has to be worked out from the crew
    // release and M2's start. A null memo gives the plain projection to compare with.
    const auto project = [&](std::int64_t m2Start, std::int64_t m9Start, TzTimelineProjectionMemo* with) {
        const TzMachineStarts starts{{L"M1", {kDate, 480}}, {L"M2", {kDate, m2Start}}, {L"M9", {kDate, m9Start}}};
        return gProjectMachineTimelineInContext(c.f.problem, c.f.candidate, config, c.f.MachineDay(), c.allocation,
                                                c.openings, {kDate, 480}, {}, starts, with);
    };
    struct Step {
        std::int64_t m2Start;
        std::int64_t m9Start;
        bool qDrained;
    };
    // K2's mount begins at 484. With M2 at 470 the copy arrives at 475 and is admitted, with M2 at
    // 480 it arrives at 485 and is not. Steps 2 to 3 and 4 to 5 change only M9, and step 4 returns
    // to the first M2 start, so a stale answer would show in either direction.
    for (const Step& step : {Step{470, 480, true}, Step{480, 480, false}, Step{480, 600, false},
                             Step{470, 600, true}, Step{470, 480, true}}) {
        SCOPED_TRACE(testing::Message() << "M2 at " << step.m2Start << ", M9 at " << step.m9Start);
        const TzMachineTimeline timeline = project(step.m2Start, step.m9Start, &memo);
        EXPECT_EQ(timeline, project(step.m2Start, step.m9Start, nullptr));
        EXPECT_EQ(timeline.qDrained, step.qDrained) << gDump(timeline);
    }
    // Five projections leave a single entry: other starts do not add entries to the memo.
    EXPECT_EQ(memo.machineProjections.size(), 1u);
}

// 12 minutes of heating give a cycle of 68 against the nominal 60 and bring the note, 10 minutes
// bring none. The two values lie on either side of the limit, so a change to any duration set here
// can move both to one side.
TEST(TimelineVisits, NominalCycleNote) {
    for (const std::int32_t heating : {10, 12}) {
        TzRingFixture f;
        for (TzTransition& transition : f.Topology().transitions) transition.duration.targetMinutes = 5;
        f.Config().nominalCycleMinutes = 60;
        f.Recipe(L"MA").cycleTimes.heating = {5, heating, 40, TzTimingBasis::Measured};
        f.Recipe(L"MA").cycleTimes.cooling = {5, 10, 40, TzTimingBasis::Measured};
        f.Load(L"K1", 1, {AnyOf(L"MA", 1)});
        const TzMachineTimeline timeline = f.Project();
        // The last two numbers are the projected and the nominal cycle minutes. The projected one
        // changes with the durations set above.
        const std::wstring reference = K + L"|scheduled|c|" + K + L"|K1|1|68|60";
        EXPECT_EQ(qHas(timeline, L"TIMELINE_NOMINAL_CYCLE_DIFFERS", reference), heating == 12) << gDump(timeline);
        // Looks for the code under any reference, because the check above would also pass at 10
        // minutes if the note came with other numbers.
        EXPECT_EQ(gFinding(timeline, L"TIMELINE_NOMINAL_CYCLE_DIFFERS") != nullptr, heating == 12);
    }
}

// The observed a2 leaves K3 before the shift. The release is written as a transition without a
// claim at minute 0, ahead of whatever the walk adds, and K3 ends the day with nothing mounted.
TEST(TimelineSetUp, ACrewReleaseBeforeTheShiftWritesItsTransitionAtMinuteZero) {
    TzRingFixture f;
    f.See(L"K3", {L"a2"});
    f.candidate.crewReleases.push_back({kDate, L"M1", L"K3", L"a2", 0});
    const TzMachineTimeline timeline = f.Project();
    ASSERT_EQ(timeline.crewReleases.size(), 1u) << gDump(timeline);
    ASSERT_FALSE(timeline.ownershipTransitions.empty());
    const TzOwnershipTransition& release = timeline.ownershipTransitions[0];
    EXPECT_EQ(release.instanceId, L"a2");
    EXPECT_EQ(release.carrierId, L"K3");
    EXPECT_FALSE(release.claim);
    EXPECT_EQ(release.minuteOffset, 0);
    // No service visit took the copy off, so the key of the crew release stands in the visit field
    // and links the transition to its release.
    EXPECT_EQ(release.serviceVisitId, gCrewReleaseKey(timeline.crewReleases[0].release));
    EXPECT_TRUE(timeline.endingCarrierStates[2].mountedMoldInstanceIds.empty());
}

}  // namespace
}  // namespace timeline_projection_test
