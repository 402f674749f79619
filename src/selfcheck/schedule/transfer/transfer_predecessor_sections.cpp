// Sections 16 to 18 of the transfer suite: an earlier day's regression is blamed on the arm whose
// shot added or removed a copy of the mold, else on the first arm in configured order, without
// shot end times; replaying a cycle whose latest shot is refused keeps the surviving crew
// decisions in their order through publication and reopening, as events at the owner's origin;
// and the predecessor admissions of copies: a first use from stock needs no transfer, a second
// use waits for its production predecessor, a release on the same machine is admitted with zero
// transfer minutes, and a circular claim that no release frees gets no invented time.
#include <stdexcept>
#include <string>
#include <vector>

#include "scheduler/solve/arm_cycle_bounds.h"
#include "selfcheck/schedule/fixtures/mold_copy_fixtures.h"
#include "selfcheck/schedule/fixtures/oracle_bound_fixtures.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"
#include "selfcheck/schedule/transfer/transfer_sections.h"
#include "selfcheck/schedule/transfer/transfer_utilities.h"

namespace zarncli {
namespace {

// Builds small allocations and single beam cycles by hand, or reopens stored cases, and checks
// which arm is blamed, which releases survive and when copies become available. The attribution
// check needs no solving, only an allocation and a cycle slot whose keys agree. The replay check
// follows one cycle from the beam through finalization, publication and reopening, comparing the
// releases with one expected list at both ends. The admission checks read the transfers and the
// stop transfer of reopened timelines.
constexpr std::int32_t kTransferReplayWindowEnd = 610;
constexpr std::int64_t kTransferLateReleaseMinutes = 11;

// The source cycle is fixed at 1 and has to agree with the cycleIndex of the slot under test, so
// that the shot can be tied to that slot's load.
TzAllocatedShot gTransferRemovingShot(const TzMachineDayConfig& config, const wchar_t* instanceId) {
    TzAllocatedShot shot;
    shot.sourceCycle = TzSourceCycle{config.date, 1};
    shot.removed.push_back({instanceId, L"M2"});
    return shot;
}

// A stop counts as unreleased only if it names a transfer but has neither a release nor an arrival
// minute, and no other transfer was admitted on the timeline. An absent stop gives false.
bool qTransferUnreleasedStop(const TzMachineTimeline& timeline) {
    return timeline.stopTransfer && !timeline.stopTransfer->releaseMinute && !timeline.stopTransfer->arrivalMinute &&
           timeline.transfers.empty();
}

}  // namespace

void oTransferTestRegressionAttribution(TqCliErrorList& errors) {
    TqCliScheduleCase scheduleCase = gTransferTestCase(L"k1c2_transfer_rebinding_incomplete.json");
    const TzMachineDayConfig config = gTransferTestFirstDayConfig(scheduleCase.problem.machineDayConfigs);
    TzCopyAllocation allocation;
    TzCycleSlot slot;
    slot.cycleIndex = 1;
    // Walks the arms in configured order, so the slot's loads keep that order. B and C each get
    // one shot that removes a copy of M2, M2-1 and M2-3, which makes both of them candidates for
    // the blame.
    for (const TzMachineArm& arm : config.arms) {
        if (arm.armId != L"B" && arm.armId != L"C") continue;
        TzArmLoad load;
        load.armId = arm.armId;
        slot.armLoads.push_back(load);
        allocation.carrierDays[{config.date, config.machineId, arm.armId}].shots.push_back(
            gTransferRemovingShot(config, arm.armId == L"B" ? L"M2-1" : L"M2-3"));
    }
    oExpectText(L"both match uses configured B", gEarlierDayRefusedArm(config, allocation, slot, L"M2"), L"B", errors);
    // The reference is to the allocation itself, so clearing it changes what the next calls see. B
    // keeps its load and its shot but no longer touches M2, which leaves C as the only match.
    TzCarrierDayAllocation& onB =
        gTimelineTestAt(allocation.carrierDays, TzCarrierDayKey{config.date, config.machineId, L"B"});
    if (onB.shots.empty()) throw std::runtime_error("no shots on B");
    onB.shots.front().removed.clear();
    oExpectText(L"matching C wins over earlier B", gEarlierDayRefusedArm(config, allocation, slot, L"M2"), L"C", errors);
    // Neither arm touches this mold, so the configured order decides again, although C still has a
    // matching removal for M2.
    oExpectText(L"no matching mold falls back to B", gEarlierDayRefusedArm(config, allocation, slot, L"absent"), L"B",
                errors);
    oExpectText(L"a stop without a mold falls back to B", gEarlierDayRefusedArm(config, allocation, slot, L""), L"B",
                errors);
}

void oTransferTestSurvivingReplay(TqCliErrorList& errors) {
    TqCliScheduleCase scheduleCase = gTransferTestCase(kTransferClosedMachineCase);
    TzProblem& problem = scheduleCase.problem;
    const TzMachineDayConfig config = gTransferTestFirstDayConfig(problem.machineDayConfigs);
    // Carriers other than A open empty, so they have to obtain their copies from elsewhere. The
    // loop runs over config, a separate copy, which makes editing the problem inside it harmless.
    for (const TzCarrierOpeningState& state : config.carrierOpeningStates) {
        if (state.carrierId != L"A") oTestSeenCopies(problem, config, state.carrierId, {});
    }
    const TzMachineDayConfig last = gTransferTestLastDayConfig(problem.machineDayConfigs);
    // One carrier holds all three copies that the cycle needs, so each of the three arms depends
    // on a crew release from the same owner.
    oTestSeenCopies(problem, last, gTimelineTestAt(last.carrierOpeningStates, 0).carrierId,
                    {L"M2-1", L"M3-1", L"M4-1"});
    // The window end and the observations must be in place before the carry and the beam are
    // built, because both are derived from the problem.
    problem.editPolicy.machineDayEndMinute = kTransferReplayWindowEnd;

    const TzTimelineCarry carry = gTransferTestWalkCarry(problem);
    const TzBeamState beam = gBoundTestInitial(problem, config);
    TzCycleBuildState state = gBoundTestCycle(problem, config, beam, 1, {{L"A", L"M2"}, {L"B", L"M3"}, {L"C", L"M4"}});
    std::vector<TzArmLoadCandidate> refusals;
    oTransferTestFinalize(state, beam, problem, config, {}, carry, refusals);
    // Arm C is to be refused, so the release of M4-1 must vanish while those for A and B stay in
    // the order M2-1, M3-1. A replay that rebuilt the list in another order would fail the
    // comparison.
    const std::vector<TzCrewRelease> expected = {{config.date, L"Z", L"A", L"M2-1", 0},
                                                 {config.date, L"Z", L"A", L"M3-1", 0}};
    bool qRefused = false;
    // Both the arm and the reason must match; a refusal of C for another reason would not show
    // that the window removed the latest shot.
    for (const TzArmLoadCandidate& candidate : refusals) {
        if (candidate.armId == L"C" && candidate.reasonCode == L"window_exceeded") qRefused = true;
    }
    oExpectBool(L"latest shot refused", qRefused, true, errors);
    oExpectBool(L"surviving decisions retain their relative order",
                qTransferTestSameCrewReleases(state.beamState.machineDayCand.crewReleases, expected), true, errors);
    const TzFactoryScheduleCand surviving =
        gTransferTestBranchCandidate(problem, L"surviving-crew", config, state.beamState.machineDayCand);
    const TzResult reopened = gTransferTestPublishAndReopen(problem, surviving);
    oExpectBool(L"surviving sequence reopens",
                qTransferTestSameCrewReleases(gTransferTestReopenedCandidate(reopened).crewReleases, expected), true,
                errors);
    // The releases happen at the opening, so their minute is the start of the owner's day rather
    // than a time that depends on the replayed shots. Transfers of other holder kinds are not
    // examined.
    const std::int64_t origin = gTransferTestDayStartMinute(problem, config.date);
    bool qAtOrigin = true;
    for (const TzCopyTransfer& transfer : gTransferTestTimeline(surviving, L"X").transfers) {
        if (transfer.holderKind == 2 && (!transfer.releaseMinute || *transfer.releaseMinute != origin)) qAtOrigin = false;
    }
    oExpectBool(L"both surviving releases stay events at the owner's origin", qAtOrigin, true, errors);
}

void oTransferTestPredecessorAdmissions(TqCliErrorList& errors) {
    const TzFactoryScheduleCand stock = gTransferTestReopened(gTransferTestCase(L"k1c2_transfer_stock_reuse.json"));
    oExpectBool(L"first stock mount has no transfer", gTransferTestTimeline(stock, L"X").transfers.empty(), true, errors);
    const auto& late = gTransferTestTimeline(stock, L"Y").stopTransfer;
    // The optionals are tested before they are read. If mounting were to begin at minute 600, the
    // predecessor would have to release the copy at 611, a difference of 11.
    oExpectBool(L"second stock use is late against its production predecessor",
                late && late->releaseMinute && late->mountBeginMinute &&
                    *late->releaseMinute - *late->mountBeginMinute == kTransferLateReleaseMinutes,
                true, errors);

    const TzFactoryScheduleCand sameMachine =
        gTransferTestReopened(gTransferTestCase(L"k1c2_transfer_same_machine.json"));
    const std::vector<TzCopyTransfer>& transfers = gTransferTestTimeline(sameMachine, L"X").transfers;
    // The transfer time must be present and equal to 0; an absent value would mean unknown, which
    // is not the same as no travel on the same machine.
    oExpectBool(L"same-machine executed release is admitted",
                transfers.size() == 1 && transfers.front().transferMinutes && *transfers.front().transferMinutes == 0,
                true, errors);

    const TzFactoryScheduleCand circular = gTransferTestReopened(gTransferTestCase(L"k1c2_transfer_circular.json"));
    oExpectBool(L"unreleased circular claim has no fabricated time",
                qTransferUnreleasedStop(gTransferTestTimeline(circular, L"X")), true, errors);
    const TzFactoryScheduleCand cycle = gTransferTestReopened(gTransferTestCase(L"k1c2_transfer_cycle.json"));
    const TzMachineTimeline& cycleTimeline = gTransferTestTimeline(cycle, L"X");
    // This case also requires that the timeline did not drain, since the claim that is never
    // released must stop the machine's work.
    oExpectBool(L"unreleased circular claim has no fabricated time",
                !cycleTimeline.qDrained && qTransferUnreleasedStop(cycleTimeline), true, errors);
}

}  // namespace zarncli
