/*
 * Checks how gCopyRefusals explains the mold copies a planned shot could not get, and how
 * gGiveCopies answers them by releasing copies that other carriers hold. The builders at the top
 * make timelines by hand, so the refusal tests compare holder, reason code and message without
 * running a projection. The giving tests on such timelines expect no release and an unchanged
 * candidate. Those on the Giving fixture refresh the views first and expect releases, which go
 * into the handed vector, while the returned list holds the refusals that are left.
 */
#include "scheduler/plans/copy_refusals.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "scheduler/edits/schedule_view_refresh.h"
#include "support/ring_timeline_fixture.h"

namespace copy_refusals_test {
namespace {

const std::wstring kDate = L"2026-09-01";
// Has to sort after kDate, since the two-date case depends on giving by date and not by list
// order.
const std::wstring kLater = L"2026-09-02";

// The first letter decides the mold: a1 is a copy of MA, b1 of MB. Problem() takes its mold names
// from here as well, so a new id must start with "a" to count as MA.
TzMoldCopy Copy(const std::wstring& id) { return {id, id[0] == L'a' ? L"MA" : L"MB"}; }

std::vector<TzMoldCopy> Copies(const std::vector<std::wstring>& ids) {
    std::vector<TzMoldCopy> copies;
    for (const std::wstring& id : ids) copies.push_back(Copy(id));
    return copies;
}

// A shot of a cycle with the carrier's copies after it.
TzAllocatedShot Shot(const std::wstring& machine, const std::wstring& carrier, std::int32_t cycle,
                     const std::vector<std::wstring>& mountedAfter, const std::wstring& date = kDate) {
    TzAllocatedShot shot;
    shot.date = date;
    shot.machineId = machine;
    shot.carrierId = carrier;
    // The cycle is stored nowhere else in the shot, so the cycle number in a refusal's key and
    // message comes from here.
    shot.sourceCycle = TzSourceCycle{date, cycle};
    shot.mountedAfter = Copies(mountedAfter);
    return shot;
}

// The refused shot of M1/K1: any copy of MA, or the named one.
TzAllocatedShot Refused(std::int32_t cycle, const std::wstring& named = L"", const std::wstring& date = kDate) {
    TzAllocatedShot shot = Shot(L"M1", L"K1", cycle, {}, date);
    // An empty id list means any copy of MA will do. With L"a2" the list is {a2}, and no other
    // copy answers the load.
    shot.unallocatedMolds.push_back({L"MA", 1, named.empty() ? std::vector<std::wstring>{} : std::vector{named}, false});
    return shot;
}

// Marks the mounted set as known even when it is empty, so Day({}) says that the carrier starts
// with nothing on it, not that its copies are unknown.
TzCarrierDayAllocation Day(const std::vector<std::wstring>& opening, std::vector<TzAllocatedShot> shots = {}) {
    TzCarrierDayAllocation day;
    day.mountedKnown = true;
    day.mountedAtOpening = Copies(opening);
    day.shots = std::move(shots);
    return day;
}

TzMachineTimeline Timeline(const std::wstring& machine, const std::map<std::wstring, TzCarrierDayAllocation>& days,
                           const std::wstring& date = kDate) {
    TzMachineTimeline timeline;
    timeline.date = date;
    timeline.originDate = date;
    timeline.machineId = machine;
    // The keys repeat the timeline's own date and machine, so a timeline built for kLater has no
    // carrier under kDate.
    for (const auto& [carrier, day] : days) timeline.carrierAllocations[{date, machine, carrier}] = day;
    return timeline;
}

// Four copies of MA and two of MB.
TzProblem Problem() {
    TzProblem problem;
    for (const std::wstring id : {L"a1", L"a2", L"a3", L"a4", L"b1", L"b2"}) {
        TqMold mold;
        mold.name = Copy(id).moldId;
        mold.instanceId = id;
        problem.factory.moldManager.oAdd(mold);
    }
    return problem;
}


// Keeps the timelines in the order given. That order counts: it settles ties between equal
// holders, and the refusals come back in it.
TzFactoryScheduleCand Candidate(std::vector<TzMachineTimeline> timelines) {
    TzFactoryScheduleCand candidate;
    candidate.timelines = std::move(timelines);
    return candidate;
}

// Puts a holder into one string, such as a1@M2/K1, and gives "-" for none, so a row that expects
// no holder needs no access to an empty optional.
std::wstring HolderText(const TzCopyRefusal& refusal) {
    if (!refusal.holder) return L"-";
    return refusal.holder->copy.instanceId + L"@" + refusal.holder->machineId + L"/" + refusal.holder->carrierId;
}

// One row of the holder search. An empty named asks for any copy of MA. The default reason fits
// the rows that find a holder; a row that expects "-" has to set its own.
struct HolderCase {
    const char* what;
    std::vector<TzMachineTimeline> others;  // besides M1's own timeline
    std::wstring named;
    std::wstring holder;
    std::wstring reason = L"mold_copy_held";
};

// The refused shot is M1/K1 in cycle 3 in each row. A carrier can give a copy up after its last
// load before that cycle, or before the shift if it has no load. In the second row a2 is free from
// the opening and a1 only after cycle 2, so a2 wins. In the third row the three holders are equal,
// and a3 wins because M3's timeline is listed first, although M2 sorts before it.
TEST(CopyRefusals, FindTheCarrierThatGivesTheCopyUpEarliest) {
    // The load falls in cycle 3, the same cycle that is refused, so a1 is in use just when M1
    // needs it.
    TzCarrierDayAllocation busy = Day({L"a1"}, {Shot(L"M2", L"K1", 3, {L"a1"})});
    TzCarrierDayAllocation serving = Day({L"a2"});
    // a2 is mounted and has no load on this day, yet the shot already on the carrier at the
    // opening rules it out as a holder.
    serving.openingState = TzCarrierOpeningState{L"K2", L"A", TzOpeningShotState::ReadyForService};
    TzMachineTimeline released = Timeline(L"M2", {{L"K1", Day({L"a1"})}});
    // The release is after cycle 0, which is before the shift. The opening list still names a1, so
    // the search has to subtract the release itself.
    released.crewReleases.push_back({{kDate, L"M2", L"K1", L"a1", 0}, Copy(L"a1"), L"A", -1, TzTimingBasis::None});
    TzCarrierDayAllocation takenAfter2 = Day({L"a1"}, {Shot(L"M2", L"K1", 2, {L"a1"})});
    // Here the removal stands in the carrier's own executedReleases instead of the timeline's
    // crewReleases. The shot of cycle 2 still lists a1 as mounted after it, and the removal after
    // cycle 2 has to override that.
    takenAfter2.executedReleases.push_back({kDate, L"M2", L"K1", L"a1", 2});

    const HolderCase cases[] = {
        {"mounted since the opening on another machine", {Timeline(L"M2", {{L"K1", Day({L"a1"})}})}, L"", L"a1@M2/K1"},
        {"the arm without a load before the cycle wins over one with a load in cycle 2",
         {Timeline(L"M2", {{L"K1", Day({}, {Shot(L"M2", L"K1", 2, {L"a1"})})}, {L"K2", Day({L"a2"})}})},
         L"",
         L"a2@M2/K2"},
        {"equal ones: the first in walk order",
         {Timeline(L"M3", {{L"K2", Day({L"a3"})}}), Timeline(L"M2", {{L"K1", Day({L"a1"})}, {L"K2", Day({L"a2"})}})},
         L"",
         L"a3@M3/K2"},
        {"a carrier loaded in the refused cycle gives nothing", {Timeline(L"M2", {{L"K1", busy}})}, L"", L"-",
         L"mold_copy_in_transfer"},
        {"a carrier opening on a shot is not asked", {Timeline(L"M2", {{L"K2", serving}})}, L"", L"-",
         L"mold_copy_in_transfer"},
        {"a copy released before the shift is no longer there", {released}, L"", L"-", L"mold_copy_in_transfer"},
        {"a copy released after cycle 2 is no longer there", {Timeline(L"M2", {{L"K1", takenAfter2}})}, L"", L"-",
         L"mold_copy_in_transfer"},
        {"only the named copy answers a named load",
         {Timeline(L"M2", {{L"K1", Day({L"a1"})}, {L"K2", Day({L"a2"})}})},
         L"a2",
         L"a2@M2/K2"},
        {"another date's carriers are not asked", {Timeline(L"M2", {{L"K1", Day({L"a1"})}}, kLater)}, L"", L"-",
         L"mold_copy_in_transfer"},
    };
    const TzProblem problem = Problem();
    for (const HolderCase& c : cases) {
        // M1's timeline goes in first and the row's others follow. None of the others has an
        // unallocated mold, so each row must give exactly one refusal.
        std::vector<TzMachineTimeline> timelines{Timeline(L"M1", {{L"K1", Day({}, {Refused(3, c.named)})}})};
        timelines.insert(timelines.end(), c.others.begin(), c.others.end());
        const std::vector<TzCopyRefusal> refusals = gCopyRefusals(Candidate(timelines), problem);
        ASSERT_EQ(refusals.size(), 1u) << c.what;
        EXPECT_EQ(HolderText(refusals[0]), c.holder) << c.what;
        EXPECT_EQ(refusals[0].reasonCode, c.reason) << c.what;
        EXPECT_EQ(refusals[0].moldInstanceId, c.named) << c.what;
        // The key ends with the named copy: the row naming a2 gives 2026-09-01|M1|K1|3|MA|a2,
        // while an any-copy refusal ends in a bare bar. A named and an unnamed refusal of the same
        // position therefore stay apart.
        EXPECT_EQ(gCopyRefusalKey(refusals[0]), L"2026-09-01|M1|K1|3|MA|" + c.named) << c.what;
    }
}

// Goes through the explanations in turn: a mounted holder, the holders noted in the shot, the
// transfer lag, then a stop. The steps share one problem and change its stops as they go, so each
// step depends on what the one before left set or cleared.
TEST(CopyRefusals, ExplainEachReasonInItsSentence) {
    TzProblem problem = Problem();
    const TzMachineTimeline holding = Timeline(L"M2", {{L"K1", Day({L"a1"})}, {L"K2", Day({L"a2"})}});
    std::vector<TzCopyRefusal> refusals =
        gCopyRefusals(Candidate({Timeline(L"M1", {{L"K1", Day({}, {Refused(3)})}}), holding}), problem);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].message, L"No free copy of MA on 2026-09-01, cycle 3: a1 is still mounted on M2 arm K1.");
    EXPECT_EQ(*refusals[0].holder, (TzCopyHolding{Copy(L"a1"), 3, L"", L"M2", L"K1"}));

    // A copy stop keeps a1 off the refused position, so a2 answers.
    problem.stoppedPositions.stoppedCopies[L"a1"][{kDate, L"M1", L"K1", 3}] = {L"stop-1", true, 0};
    refusals = gCopyRefusals(Candidate({Timeline(L"M1", {{L"K1", Day({}, {Refused(3)})}}), holding}), problem);
    EXPECT_EQ(HolderText(refusals.at(0)), L"a2@M2/K2");

    // Without a mounted holder the shot's own holders are read as they stand.
    TzAllocatedShot shot = Refused(3);
    // b1 is listed first but is a copy of MB, so the refusal of MA passes over it and takes a3
    // with its fields unchanged. The stop on a1 is still set here and does not displace the
    // holder.
    shot.copyHolders = {{Copy(L"b1"), 3, L"x", L"M5", L"K9"}, {Copy(L"a3"), 1, L"taken", L"M4", L"K2"}};
    refusals = gCopyRefusals(Candidate({Timeline(L"M1", {{L"K1", Day({}, {shot})}})}), problem);
    EXPECT_EQ(*refusals.at(0).holder, (TzCopyHolding{Copy(L"a3"), 1, L"taken", L"M4", L"K2"}));

    // The stop on a1 has to go first. With no holder around, it would explain the refusal, as the
    // last step of this test shows, and the transfer lag would not be reported.
    problem.stoppedPositions.stoppedCopies.clear();
    refusals = gCopyRefusals(Candidate({Timeline(L"M1", {{L"K1", Day({}, {Refused(3)})}})}), problem);
    EXPECT_EQ(refusals.at(0).reasonCode, L"mold_copy_in_transfer");
    EXPECT_EQ(refusals[0].message, L"No free copy of MA on 2026-09-01, cycle 3: the mold transfer lag has not passed.");

    // A stop of any copy of the mold, or of the position, that holds the position explains it.
    problem.stoppedPositions.stoppedPositions[{kDate, L"M1", L"K1", 3}] = {L"stop-7", true, 1};
    refusals = gCopyRefusals(Candidate({Timeline(L"M1", {{L"K1", Day({}, {Refused(3)})}})}), problem);
    EXPECT_EQ(refusals.at(0).reasonCode, L"stop_impossible");
    EXPECT_EQ(refusals[0].message, L"Stop stop-7 makes M1 / K1 cycle 3 on 2026-09-01 impossible.");
    // Without the position's stop, the refusal has to be explained by the copy's own. The same
    // stop on a1 was passed over earlier, when a2 was mounted elsewhere and could answer.
    problem.stoppedPositions.stoppedPositions.clear();
    problem.stoppedPositions.stoppedCopies[L"a1"][{kDate, L"M1", L"K1", 3}] = {L"stop-1", true, 0};
    refusals = gCopyRefusals(Candidate({Timeline(L"M1", {{L"K1", Day({}, {Refused(3)})}})}), problem);
    EXPECT_EQ(refusals.at(0).message, L"Stop stop-1 makes M1 / K1 cycle 3 on 2026-09-01 impossible.");
}

// A transfer that stopped the timeline adds one refusal after those of the timeline's shots. Its
// machine and carrier are the taker's, and its cycle is read from the text after the last bar of
// takerShotId, so "...|M1|K2|4" gives cycle 4.
TEST(CopyRefusals, ALateCopyTransferThatStoppedTheTimeline) {
    const TzProblem problem = Problem();
    TzCopyTransfer transfer;
    transfer.copy = L"b2";
    transfer.moldId = L"MB";
    transfer.holderKind = 1;
    transfer.holderMachineId = L"M2";
    transfer.holderCarrierId = L"K3";
    transfer.takerMachineId = L"M1";
    transfer.takerCarrierId = L"K2";
    transfer.takerShotId = L"scheduled|c|2026-09-01|M1|K2|4";
    TzMachineTimeline timeline = Timeline(L"M1", {{L"K1", Day({}, {Refused(2)})}});
    timeline.stopTransfer = transfer;
    std::vector<TzCopyRefusal> refusals = gCopyRefusals(Candidate({timeline}), problem);
    ASSERT_EQ(refusals.size(), 2u);
    EXPECT_EQ(refusals[0].cycleIndex, 2);
    // The holder stays empty for a late arrival; the carrier that gives b2 up appears in the
    // message alone.
    const TzCopyRefusal late{kDate, L"M1", L"K2", 4, L"MB", L"b2", std::nullopt, L"copy_arrives_late",
                             L"No free copy of MB on 2026-09-01, cycle 4: b2 from M2 arm K3 does not arrive before "
                             L"this cycle's mounting."};
    EXPECT_EQ(refusals[1], late);

    // The text after the last bar does not start with a number, so the cycle falls back to 0. The
    // refusal is still reported.
    timeline.stopTransfer->takerShotId = L"scheduled|c|no cycle";
    refusals = gCopyRefusals(Candidate({timeline}), problem);
    EXPECT_EQ(refusals.at(1).cycleIndex, 0);
    // A leading blank is skipped, the sign is read and the text after the digits is ignored, so "
    // -12th" gives -12.
    timeline.stopTransfer->takerShotId = L"x| -12th";
    EXPECT_EQ(gCopyRefusals(Candidate({timeline}), problem).at(1).cycleIndex, -12);
    timeline.stopTransfer->holderKind = 3;  // a holder that never lets go is no late arrival
    EXPECT_EQ(gCopyRefusals(Candidate({timeline}), problem).size(), 1u);
}

// Giving copies that plans nothing never refreshes the candidate, so hand-made timelines stay.
TEST(GiveCopies, LeavesTheCandidateAloneWhenNothingCanBeReleased) {
    const TzProblem problem = Problem();
    const TzMachineTimeline holding = Timeline(L"M2", {{L"K1", Day({L"a1"})}});
    // Shared by the calls of this test, so the check at the end that it is empty covers each of
    // them.
    std::vector<TzCrewRelease> handed;

    // The shot has no unallocated mold, so there is nothing to give, even though M2 holds a copy
    // of MA.
    TzFactoryScheduleCand clean = Candidate({Timeline(L"M1", {{L"K1", Day({}, {Shot(L"M1", L"K1", 3, {L"a2"})})}}), holding});
    const TzFactoryScheduleCand cleanBefore = clean;
    EXPECT_TRUE(gGiveCopies(clean, problem, nullptr, handed).empty());
    EXPECT_EQ(clean, cleanBefore);

    TzProductionLogLine dispatch;
    dispatch.lineId = L"d1";
    dispatch.kind = L"dispatch";
    dispatch.date = kDate;
    dispatch.machineId = L"M2";
    // a1 has been on M2/K1 since the opening and would be released before the shift. The
    // dispatched position on that arm forbids it, so the refusal is returned with its holder still
    // named.
    dispatch.positions.push_back({L"K1", 1, 480, 600, L"plan"});
    TzFactoryScheduleCand dispatched = Candidate({Timeline(L"M1", {{L"K1", Day({}, {Refused(3)})}}), holding});
    dispatched.dispatchLines.push_back(dispatch);
    const TzFactoryScheduleCand dispatchedBefore = dispatched;
    const std::vector<TzCopyRefusal> kept = gGiveCopies(dispatched, problem, nullptr, handed);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(HolderText(kept[0]), L"a1@M2/K1");
    EXPECT_EQ(dispatched, dispatchedBefore);

    // A holder whose last load is in cycle 2 would release after it; its cycle 2 is dispatched.
    TzFactoryScheduleCand afterTwo = Candidate({Timeline(L"M1", {{L"K1", Day({}, {Refused(3)})}}),
                                                Timeline(L"M2", {{L"K1", Day({}, {Shot(L"M2", L"K1", 2, {L"a1"})})}})});
    TzMachineDay holderDay;
    holderDay.date = kDate;
    holderDay.machineId = L"M2";
    TzArmLoad holderLoad;
    holderLoad.armId = L"K1";
    // The plan repeats the load that the hand-made timeline shows for M2/K1 in cycle 2.
    holderLoad.moldQtys = {{L"MA", 1, {}, false}};
    holderDay.cycleSlots.push_back({2, {holderLoad}});
    afterTwo.machineDays.push_back(holderDay);
    afterTwo.dispatchLines.push_back(dispatch);
    // Moves the dispatched position from cycle 1 to cycle 2, the holder's last load, after which
    // the release would come.
    afterTwo.dispatchLines[0].positions[0].cycleIndex = 2;
    const TzFactoryScheduleCand afterTwoBefore = afterTwo;
    EXPECT_EQ(gGiveCopies(afterTwo, problem, nullptr, handed).size(), 1u);
    EXPECT_EQ(afterTwo, afterTwoBefore);

    // The removal is already on the floor's dispatch.
    TzFactoryScheduleCand recorded = dispatchedBefore;
    // Takes the dispatched position off the holder's arm, so that the removal recorded below is
    // what keeps a1 from being released.
    recorded.dispatchLines[0].positions[0].armId = L"K4";
    TzDispatchMoldRemoval removal;
    // Assigns just the TzCrewRelease part and leaves the removal's other fields as they were. The
    // recorded removal is after cycle 5 while the wanted release is before the shift, and it still
    // blocks the giving.
    static_cast<TzCrewRelease&>(removal) = {kDate, L"M2", L"K1", L"a1", 5};
    recorded.dispatchLines[0].moldRemovals.push_back(removal);
    const TzFactoryScheduleCand recordedBefore = recorded;
    EXPECT_EQ(gGiveCopies(recorded, problem, nullptr, handed).size(), 1u);
    EXPECT_EQ(recorded, recordedBefore);

    // An earlier date whose refusal nothing can release ends the giving before later dates.
    TzFactoryScheduleCand twoDates =
        Candidate({Timeline(L"M1", {{L"K1", Day({}, {Refused(3, L"", kLater)})}}, kLater), Timeline(L"M2", {{L"K1", Day({L"a1"})}}, kLater),
                   Timeline(L"M1", {{L"K1", Day({}, {Refused(2)})}})});
    const TzFactoryScheduleCand twoDatesBefore = twoDates;
    // The refusals come back in timeline order, so both[0] is kLater's, held by a1 on M2, and
    // both[1] is kDate's. The giving goes by date instead: kDate's refusal has no holder, so a1 is
    // not released for kLater either.
    const std::vector<TzCopyRefusal> both = gGiveCopies(twoDates, problem, nullptr, handed);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_TRUE(both[0].holder.has_value());
    EXPECT_EQ(both[1].reasonCode, L"mold_copy_in_transfer");
    EXPECT_EQ(twoDates, twoDatesBefore);
    EXPECT_TRUE(handed.empty());
}

// A refusal that the stored candidate has at the same position is dropped as long as the plan asks
// for no more copies there. The stored plan asks for 2, so 1 and 2 are tolerated and 3 is not.
// Without a stored candidate even 1 is reported.
TEST(GiveCopies, ToleratesAStoredCandidatesOwnRefusalForNoMoreCopies) {
    const TzProblem problem = Problem();
    auto withCopies = [](std::int32_t qty) {
        // The refused shot is the same for each quantity. What differs is the plan's load of M1/K1
        // in cycle 3, so the comparison rests on machineDays and not on the timeline.
        TzFactoryScheduleCand candidate = Candidate({Timeline(L"M1", {{L"K1", Day({}, {Refused(3)})}})});
        TzMachineDay day;
        day.date = kDate;
        day.machineId = L"M1";
        TzArmLoad load;
        load.armId = L"K1";
        load.moldQtys = {{L"MA", qty, {}, false}};
        day.cycleSlots.push_back({3, {load}});
        candidate.machineDays.push_back(day);
        return candidate;
    };
    const TzFactoryScheduleCand stored = withCopies(2);
    std::vector<TzCrewRelease> handed;
    for (const std::int32_t qty : {1, 2}) {
        TzFactoryScheduleCand candidate = withCopies(qty);
        EXPECT_TRUE(gGiveCopies(candidate, problem, &stored, handed).empty()) << qty;
    }
    TzFactoryScheduleCand more = withCopies(3);
    EXPECT_EQ(gGiveCopies(more, problem, &stored, handed).size(), 1u);
    TzFactoryScheduleCand unfollowed = withCopies(1);
    EXPECT_EQ(gGiveCopies(unfollowed, problem, nullptr, handed).size(), 1u);
}

// Two ring machines; M2's carriers hold copies of MA that M1/K1 asks for.
struct Giving : ring_fixture::TzRingFixture {
    Giving() {
        AddMachine(L"M2");
        problem.moldTransferMinutes = TzMoldTransferMinutes{5, TzTimingBasis::Measured};
    }
    // Takes one copy out of use by its instance id, which narrows what an any-copy load can get.
    // Call it before Give, which builds the views from the problem.
    void Unavailable(const std::wstring& id) {
        problem.factory.moldManager[problem.factory.moldManager.giTqMold(id)].qAvailable = false;
    }
    // The refresh has to come first, because refusals are read from the timelines and these must
    // reflect the loads and sightings set before. No stored candidate is passed, so no refusal is
    // tolerated as an old one.
    std::vector<TzCopyRefusal> Give(std::vector<TzCrewRelease>& handed) {
        oRefreshScheduleViews(candidate, problem);
        return gGiveCopies(candidate, problem, nullptr, handed);
    }
};

// Asks for one copy of MA and accepts just the given one.
TzMoldQty Named(const std::wstring& id) { return {L"MA", 1, {id}, false}; }

// In the first block a1 sits on M2/K1 without a load, so it is released after cycle 0, before the
// shift. In the second M2/K1 loads it in cycles 1 and 2, so the release comes after cycle 2. The
// fixture's date is written out in full because this file has a kDate of its own.
TEST(GiveCopies, ReleasesAHeldCopyBeforeTheShiftOrAfterTheHoldersLastLoad) {
    {
        Giving f;
        f.See(L"K1", {L"a1"}, ring_fixture::kDate, L"M2");
        f.Load(L"K1", 3, {Named(L"a1")});
        std::vector<TzCrewRelease> handed;
        EXPECT_TRUE(f.Give(handed).empty());
        const TzCrewRelease before{ring_fixture::kDate, L"M2", L"K1", L"a1", 0};
        EXPECT_EQ(handed, std::vector{before});
        // The candidate must keep the same release that was handed back, or the plan would not
        // contain the removal it relies on.
        EXPECT_EQ(f.candidate.crewReleases, std::vector{before});
    }
    {
        Giving f;
        f.Load(L"K1", 1, {Named(L"a1")}, ring_fixture::kDate, L"M2");
        f.Load(L"K1", 2, {Named(L"a1")}, ring_fixture::kDate, L"M2");
        f.Load(L"K1", 4, {Named(L"a1")});
        // The release is planned and handed back; the projection then stops at the copy's
        // transfer from the other machine, so what is left is a late copy.
        std::vector<TzCrewRelease> handed;
        const std::vector<TzCopyRefusal> left = f.Give(handed);
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0].reasonCode, L"copy_arrives_late");
        EXPECT_EQ(left[0].cycleIndex, 4);
        EXPECT_EQ(handed, (std::vector<TzCrewRelease>{{ring_fixture::kDate, L"M2", L"K1", L"a1", 2}}));
    }
}

// With a3 and a4 out of use, the load in cycle 4 can be met by a1 or a2, both on M2. K1 needs a1
// through cycle 2, while K2 has no load and can give a2 before the shift. Cycle 0 is earlier than
// cycle 2, so a2 is released although K1 comes first by id.
TEST(GiveCopies, TheHolderWhoseLastLoadIsEarlierGivesTheCopy) {
    Giving f;
    f.Unavailable(L"a3");
    f.Unavailable(L"a4");
    f.Load(L"K1", 1, {Named(L"a1")}, ring_fixture::kDate, L"M2");
    f.Load(L"K1", 2, {Named(L"a1")}, ring_fixture::kDate, L"M2");
    f.See(L"K2", {L"a2"}, ring_fixture::kDate, L"M2");
    f.Load(L"K1", 4, {ring_fixture::AnyOf(L"MA", 1)});
    std::vector<TzCrewRelease> handed;
    EXPECT_TRUE(f.Give(handed).empty());
    EXPECT_EQ(handed, (std::vector<TzCrewRelease>{{ring_fixture::kDate, L"M2", L"K2", L"a2", 0}}));
}

}  // namespace
}  // namespace copy_refusals_test
