// Sections 13 to 15 of the transfer suite, over the bounded cycle of the machine-day beam and
// the publication of a schedule: a crew decision taken for a cycle that the window then refuses
// leaves no release behind; a copy late for an arm's first occupied cycle closes the arm while a
// copy late for a later visit only leaves that pass empty; and a protected day keeps the copies
// it names, without rebinding, and reopens drained.
#include <stdexcept>
#include <string>
#include <vector>

#include "scheduler/solve/schedule_solve.h"
#include "selfcheck/schedule/fixtures/oracle_bound_fixtures.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"
#include "selfcheck/schedule/transfer/transfer_sections.h"
#include "selfcheck/schedule/transfer/transfer_utilities.h"

namespace zarncli {
namespace {

// Finalizes one or two hand-built beam cycles, or solves a whole problem, and inspects the
// releases, arm bounds and copies that result. In the beam checks the edited problem yields the
// carry and the initial beam, a cycle is built on that beam, and finalization then updates the
// cycle state and collects refusals. Later cycles must start from the beam state of the finalized
// one. Two of the sections also publish their candidate and reopen it, so that the stored form is
// held to the same result.
constexpr const wchar_t* kTransferAutomaticCase = L"k1c2_transfer_automatic.json";
constexpr std::int32_t kTransferRollbackWindowEnd = 540;
constexpr std::int32_t kTransferLateMinutes = 75;
constexpr std::int64_t kTransferLateArrivalMinutes = 51;

bool qTransferRefusedWith(const std::vector<TzArmLoadCandidate>& candidates, const std::wstring& reasonCode) {
    for (const TzArmLoadCandidate& candidate : candidates) {
        if (candidate.reasonCode == reasonCode) return true;
    }
    return false;
}

// The donor day of the second part of section 14: arm C keeps its loads up to cycle 5, every
// other arm up to cycle 6, and the day reads as applied.
TzMachineDay gTransferTrimmedDonorDay() {
    // The donor is reopened from its own case and only its first machine day is used. The day is
    // copied, so the trimming below leaves the candidate alone.
    const TzFactoryScheduleCand donor = gTransferTestReopened(gTransferTestCase(L"k1c2_transfer_cross_machine.json"));
    if (donor.machineDays.empty()) throw std::runtime_error("no donor machine-days");
    TzMachineDay day = donor.machineDays.front();
    for (TzCycleSlot& slot : day.cycleSlots) {
        // In cycle 6 arm C loses its load while the others keep theirs; from cycle 7 on all loads
        // go. The slots themselves stay, possibly empty, so the cycle numbering is unchanged.
        std::erase_if(slot.armLoads, [&](const TzArmLoad& load) {
            return slot.cycleIndex > (load.armId == L"C" ? 5 : 6);
        });
    }
    // The state is set by hand after the trimming, because the shortened day did not come from a
    // solve that would have applied the limits.
    day.boundReading.state = TzBoundReadingState::Applied;
    return day;
}

void oTransferCheckLateFirstCycle(TqCliErrorList& errors, std::vector<TzArmLoadCandidate>& refusals) {
    TqCliScheduleCase scheduleCase = gTransferTestCase(kTransferAutomaticCase);
    TzProblem& problem = scheduleCase.problem;
    oTransferTestRequireTransferMinutes(problem.moldTransferMinutes);
    // The longer default has to be set before the carry and the finalization read the problem. The
    // preceding call guards the dereference.
    problem.moldTransferMinutes->defaultMinutes = kTransferLateMinutes;
    const TzMachineDayConfig config = gTransferTestFirstDayConfig(problem.machineDayConfigs);
    const TzTimelineCarry carry = gTransferTestWalkCarry(problem);
    const TzBeamState beam = gBoundTestInitial(problem, config);
    // The cycle is number 3 on an initial beam, so cycles 1 and 2 hold no loads and this is the
    // first occupied cycle of arm A.
    TzCycleBuildState state = gBoundTestCycle(problem, config, beam, 3, {{L"A", L"M2"}});
    oTransferTestFinalize(state, beam, problem, config, {}, carry, refusals);
    // Guards the front() on the next line, which would be undefined for an empty list.
    oTransferTestRequireArmCycleBounds(state.beamState.machineDayCand.armCycleBounds);
    const TzArmCycleBound& bound = state.beamState.machineDayCand.armCycleBounds.front();
    // The copy is late in cycle 3, so the arm is closed from there and the limit is 3 - 1 = 2,
    // even though no load was placed in the first two cycles.
    oExpectBool(L"a late first occupied cycle closes the arm (conservative, decision 4)",
                bound.cyclesBound == TzCyclesBound::LateCopy && bound.cycleLimit == 2, true, errors);
}

void oTransferCheckLaterLateVisit(TqCliErrorList& errors, std::vector<TzArmLoadCandidate>& refusals) {
    TqCliScheduleCase skipCase = gTransferTestCase(L"k1c2_transfer_automatic_skip.json");
    TzProblem& problem = skipCase.problem;
    // The trimmed donor day is handed to both finalizations as the earlier day, so the two cycles
    // are judged against the same releases of copies.
    const std::vector<TzMachineDay> earlier = {gTransferTrimmedDonorDay()};
    const TzMachineDayConfig config = gTransferTestLastDayConfig(problem.machineDayConfigs);
    TzBeamState beam = gBoundTestInitial(problem, config);
    // Arm A first gets M5, a different mold from the one tested, so that it already has an
    // occupied cycle when M2 arrives late.
    TzCycleBuildState first = gBoundTestCycle(problem, config, beam, 1, {{L"A", L"M5"}, {L"B", L"M6"}, {L"C", L"M7"}});
    const TzTimelineCarry carry = gTransferTestWalkCarry(problem);
    oTransferTestFinalize(first, beam, problem, config, earlier, carry, refusals);
    // The second cycle must continue from the finalized first one. Starting again from the initial
    // beam would make cycle 2 the first occupied cycle and bring back the closing rule.
    beam = first.beamState;
    TzCycleBuildState second = gBoundTestCycle(problem, config, beam, 2, {{L"A", L"M2"}, {L"B", L"M6"}, {L"C", L"M7"}});
    oTransferTestFinalize(second, beam, problem, config, earlier, carry, refusals);
    const TzMachineDayCand& candidate = second.beamState.machineDayCand;
    oTransferTestRequireArmCycleBounds(candidate.armCycleBounds);
    const TzArmCycleBound& bound = candidate.armCycleBounds.front();
    // Looks for a load of arm A in the last slot only; loads of B and C may remain. Having no
    // slots is an error in the setup and throws.
    const auto qLastPassEmpty = [&] {
        if (candidate.cycleSlots.empty()) throw std::runtime_error("no cycle slots");
        for (const TzArmLoad& load : candidate.cycleSlots.back().armLoads) {
            if (load.armId == L"A") return false;
        }
        return true;
    };
    // LateCopy is reported here as well, so the limit is what tells the two outcomes apart: it
    // stays at the configured number of cycles, and only the pass itself loses its load.
    oExpectBool(L"later late copy preserves arm limit",
                bound.cyclesBound == TzCyclesBound::LateCopy && bound.cycleLimit == config.cycleSlotCount &&
                    qLastPassEmpty(),
                true, errors);
    const auto& witness = bound.transfer;
    // The bound must also carry the transfer that caused it. With a mount due at minute 600, for
    // instance, the copy would arrive at 651, a difference of 51.
    oExpectBool(L"late arrival named",
                witness && witness->arrivalMinute && witness->mountBeginMinute &&
                    *witness->arrivalMinute - *witness->mountBeginMinute == kTransferLateArrivalMinutes,
                true, errors);
}

}  // namespace

void oTransferTestWindowRollback(TqCliErrorList& errors) {
    TqCliScheduleCase scheduleCase = gTransferTestCase(kTransferAutomaticCase);
    TzProblem& problem = scheduleCase.problem;
    // Shortens the day before anything is derived from the problem, so that the only load of the
    // cycle is refused by the window after its crew release was decided.
    problem.editPolicy.machineDayEndMinute = kTransferRollbackWindowEnd;
    const TzMachineDayConfig config = gTransferTestFirstDayConfig(problem.machineDayConfigs);
    const TzTimelineCarry carry = gTransferTestWalkCarry(problem);
    const TzBeamState beam = gBoundTestInitial(problem, config);
    TzCycleBuildState state = gBoundTestCycle(problem, config, beam, 1, {{L"A", L"M2"}});
    std::vector<TzArmLoadCandidate> refusals;
    oTransferTestFinalize(state, beam, problem, config, {}, carry, refusals);
    oExpectBool(L"window refusal removes current claim", qTransferRefusedWith(refusals, L"window_exceeded"), true, errors);
    // The refused load was the only user of the release. If the release stayed in the candidate,
    // the crew would remove a mold for a shot that no longer exists.
    oExpectBool(L"branch has no orphan crew", state.beamState.machineDayCand.crewReleases.empty(), true, errors);
    const TzFactoryScheduleCand rollback =
        gTransferTestBranchCandidate(problem, L"rollback", config, state.beamState.machineDayCand);
    // The same check is repeated on the published candidate and after reopening, since either step
    // could bring a release back from other data.
    const TzResult reopened = gTransferTestPublishAndReopen(problem, rollback);
    oExpectBool(L"publication and reopening have no orphan crew",
                rollback.crewReleases.empty() && gTransferTestReopenedCandidate(reopened).crewReleases.empty(), true,
                errors);
}

void oTransferTestLateCycles(TqCliErrorList& errors) {
    std::vector<TzArmLoadCandidate> refusals;
    oTransferCheckLateFirstCycle(errors, refusals);
    oTransferCheckLaterLateVisit(errors, refusals);
}

void oTransferTestProtectedDay(TqCliErrorList& errors) {
    // Both cases go through a full solve, not a hand-built cycle, so the protection is tested
    // together with the search that might rebind copies.
    for (const wchar_t* fileName : {L"k1c2_transfer_rebinding.json", L"k1c2_transfer_rebinding_incomplete.json"}) {
        const TqCliScheduleCase scheduleCase = gTransferTestCase(fileName);
        const TzProblem& problem = scheduleCase.problem;
        const TzResult result = gSolveSchedule(problem, nullptr);
        bool qRegressed = false;
        for (const TzArmLoadCandidate& candidate : result.candidates) {
            // Only rejected candidates count; an accepted one does not set the flag whatever
            // reason it carries.
            if (!candidate.accepted && candidate.reasonCode == L"earlier_day_regressed") qRegressed = true;
        }
        oExpectBool(L"no regression from rebinding", !qRegressed, true, errors);
        if (result.factoryScheduleCands.empty()) throw std::runtime_error("no published candidates");
        const TzFactoryScheduleCand& candidate = result.factoryScheduleCands.front();
        const TzMachineTimeline& timeline = gTransferTestTimeline(candidate, L"B");
        if (timeline.projectedShots.empty()) throw std::runtime_error("no projected shots on B");
        const TzProjectedArmShot& shot = timeline.projectedShots.front();
        // The key combines the timeline's date and machine with the carrier of the first projected
        // shot, so the allocation looked up belongs to the shot being checked.
        const TzCarrierDayAllocation& allocation = gTimelineTestAt(
            timeline.carrierAllocations, TzCarrierDayKey{timeline.date, timeline.machineId, shot.carrierId});
        // Starts as false, so a shot without a counterpart in the allocation fails the check. The
        // matching shot must leave exactly one copy mounted, M2-2; another copy of the same mold
        // would mean that the day was rebound.
        bool qRestored = false;
        for (const TzAllocatedShot& allocated : allocation.shots) {
            if (allocated.shotId != shot.shotId) continue;
            qRestored = allocated.mountedAfter.size() == 1 && allocated.mountedAfter.front().instanceId == L"M2-2";
        }
        oExpectBool(L"protected stock identity restored", qRestored, true, errors);
        // Reopening tests the stored form: the copies saved with the protected day must be enough
        // for machine B to drain again.
        const TzResult reopened = gTransferTestPublishAndReopen(problem, candidate);
        oExpectBool(L"protected publication reopens drained",
                    gTransferTestTimeline(gTransferTestReopenedCandidate(reopened), L"B").qDrained, true, errors);
    }
}

}  // namespace zarncli
