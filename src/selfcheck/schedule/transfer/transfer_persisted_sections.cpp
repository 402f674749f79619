// Sections 5 to 7 of the transfer suite: what a reopened stored plan does with the crew
// releases saved with it. A release whose owner opening cannot be verified stays in order, is
// never executed and is reported, and its copy stays with its reconciled owner; a release that
// names an undeclared owner, or that the observed facts contradict, refuses the plan, while one
// dated outside the plan is only dropped; an owner without a configuration stays allowed; and an
// opening carried from the previous date keeps an owner eligible on the next.
#include <stdexcept>
#include <string>
#include <vector>

#include "scheduler/plans/copy_allocation.h"
#include "scheduler/plans/log_facts.h"
#include "scheduler/plans/mold_copy_locations.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/timing/carried_openings.h"
#include "selfcheck/schedule/fixtures/mold_copy_fixtures.h"
#include "selfcheck/schedule/fixtures/oracle_bound_fixtures.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"
#include "selfcheck/schedule/transfer/transfer_sections.h"
#include "selfcheck/schedule/transfer/transfer_utilities.h"

namespace zarncli {
namespace {

// Loads stored schedule cases, alters a local copy of the problem or of the saved releases,
// reopens the plan and compares the outcome with expected values. The checks read either a
// reopened candidate or, through gTransferReopenWithOwnLog, the raw result that carries a refusal;
// the direct calls to the allocation work on openings edited by hand instead. Mismatches go into
// the shared error list, so later checks still run, while a missing precondition throws. Any edit
// to the problem has to come before the reopening or derivation that reads it.
constexpr const wchar_t* kTransferCarriedOwnerCase = L"k1c2_transfer_carried_owner.json";
constexpr std::size_t kTransferUnexecutedTailLength = 25;

// Takes away everything that could verify an owner's opening: the machine days' opening
// observations and every mold-copies line of the production log.
void oTransferForgetOpenings(TzProblem& problem) {
    // The problem is changed in place, so callers pass their own copy of the case. Clearing the
    // observations alone would leave the production log as a second source for what a carrier
    // holds, hence both steps.
    for (TzMachineDayConfig& config : problem.machineDayConfigs) config.carrierOpeningStates.clear();
    oTestForgetCopies(problem, L"", L"", L"");
}

// Returns the raw result so that a caller can inspect a refusal. The log comes from the same case,
// so edits that a variant made to the problem's log take part in the reopening.
TzResult gTransferReopenWithOwnLog(const TqCliScheduleCase& scheduleCase) {
    return gLoadScheduleFromStoredPlan(scheduleCase.problem, scheduleCase.plan, false,
                                       scheduleCase.problem.productionLog);
}

TzCarrierDayKey gTransferReleaseCarrierDay(const TzCrewRelease& release) {
    return {release.date, release.machineId, release.carrierId};
}

// A copy comes from a holder when the shot lists an earlier holding of it.
bool qTransferCopyFromHolder(const TzAllocatedShot& shot, const TzMoldCopy& copy) {
    // Entries of kind 0 are passed over even when they name this copy, so a shot that lists only
    // such entries has no holder for it.
    for (const TzCopyHolding& holding : shot.copyHolders) {
        if (holding.kind != 0 && holding.copy.instanceId == copy.instanceId) return true;
    }
    return false;
}

// Scans the loads of the shots on all carrier days and stops at the first that takes the copy
// without a holder. One such load is enough, even if another shot takes the same copy from a
// holder.
bool qTransferClaimedFromStock(const TzCopyAllocation& allocation, const std::wstring& instanceId) {
    for (const auto& [key, day] : allocation.carrierDays) {
        for (const TzAllocatedShot& shot : day.shots) {
            for (const TzMoldCopy& copy : shot.loadCopies) {
                if (copy.instanceId == instanceId && !qTransferCopyFromHolder(shot, copy)) return true;
            }
        }
    }
    return false;
}

// A match needs the code, the full reference and the closing words of the message together. For
// copy M2-1 on carrier B of machine Z the reference is the date followed by |Z|B|M2-1.
bool qTransferUnexecutedIssue(const std::vector<TzDiagnostic>& diagnostics, const TzCrewRelease& release) {
    const std::wstring reference =
        release.date + L"|" + release.machineId + L"|" + release.carrierId + L"|" + release.moldInstanceId;
    const std::wstring tail = L"it has not been executed.";
    for (const TzDiagnostic& diagnostic : diagnostics) {
        if (diagnostic.code != L"CREW_RELEASE_UNVERIFIED" || diagnostic.ref != reference) continue;
        const std::wstring& message = diagnostic.message;
        // The size test comes first because the subtraction is unsigned: for a message of 10
        // characters it would wrap to a huge position and compare would throw std::out_of_range.
        // The length 25 belongs to the text of tail, and the two have to change together.
        if (message.size() >= kTransferUnexecutedTailLength &&
            message.compare(message.size() - kTransferUnexecutedTailLength, kTransferUnexecutedTailLength, tail) == 0)
            return true;
    }
    return false;
}

// Compares position by position, so the same copies in another order count as different. Two empty
// lists are equal.
bool qTransferSameMountedCopies(const std::vector<TzMoldCopy>& a, const std::vector<TzMoldCopy>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].instanceId != b[i].instanceId || a[i].moldId != b[i].moldId) return false;
    }
    return true;
}

void oTransferCheckUnverifiableRelease(bool qWithoutTopologies, TqCliErrorList& errors) {
    TqCliScheduleCase scheduleCase = gTransferTestCase(kTransferClosedMachineCase);
    // The release is read from the plan, which stays as saved; only the problem loses facts. The
    // checks below can therefore compare the reopened candidate with the plan directly.
    const TzCrewRelease release = gTransferTestFirstCrewRelease(scheduleCase.plan.crewReleases);
    TzProblem& problem = scheduleCase.problem;
    if (qWithoutTopologies) problem.machineTopologies.clear();
    oTransferForgetOpenings(problem);
    const TzFactoryScheduleCand candidate = gTransferTestReopened(scheduleCase);
    oExpectBool(L"unverifiable decision retained in order",
                qTransferTestSameCrewReleases(candidate.crewReleases, scheduleCase.plan.crewReleases), true, errors);
    // Keeping a release and executing it are separate: the candidate still lists it, while the
    // machine's timeline must show neither a crew release nor a change of ownership.
    const TzMachineTimeline& owner = gTransferTestTimeline(candidate, L"Z");
    oExpectBool(L"unverifiable decision never executes",
                owner.crewReleases.empty() && owner.ownershipTransitions.empty(), true, errors);
    oExpectBool(L"unverifiable release has an outstanding issue", qTransferUnexecutedIssue(candidate.diagnostics, release),
                true, errors);
    // The context is built from the problem that has already lost its openings, so the allocation
    // lacks the same facts as the reopening. The allocation is a reference into the context, which
    // has to outlive it.
    const TzTimelineDateContext context = gOracleTestContext(problem, candidate, problem.firstDate);
    const TzCopyAllocation& allocation = context.copyAllocation;
    // The release's carrier day must end with 0 mounted copies. Placing the copy there would take
    // the saved release itself as proof of who held it.
    oExpectInt(L"no owner is invented for the saved release",
               static_cast<std::int64_t>(
                   gTimelineTestAt(allocation.carrierDays, gTransferReleaseCarrierDay(release)).mountedAtEnd.size()),
               0, errors);
    oExpectBool(L"unobserved copy is claimed from stock", qTransferClaimedFromStock(allocation, L"M2-1"), true, errors);
}

// The saved releases of a case whose openings are known, reopened once per way of breaking them.
void oTransferCheckSavedReleaseVariants(TqCliErrorList& errors) {
    const TqCliScheduleCase original = gTransferTestCase(kTransferClosedMachineCase);
    const TzCrewRelease release = gTransferTestFirstCrewRelease(original.plan.crewReleases);
    // Calls change for each opening state of the release's owner on each configured day. The loop
    // walks a copy of the configurations because change may edit the problem meanwhile; config and
    // state stay valid, but show the values from before the edits.
    const auto ownerCarriers = [&](TzProblem& problem, const auto& change) {
        for (const TzMachineDayConfig& config : std::vector<TzMachineDayConfig>(problem.machineDayConfigs)) {
            if (config.machineId != release.machineId) continue;
            for (const TzCarrierOpeningState& state : config.carrierOpeningStates) {
                if (state.carrierId == release.carrierId) change(problem, config, state);
            }
        }
    };
    // Each pass starts from a fresh copy of the original, so the breakages never add up. Five
    // variants keep the default label and expect a refusal; only case 1 replaces both.
    for (int variant = 0; variant < 6; ++variant) {
        TqCliScheduleCase c = original;
        TzCrewRelease& saved = gTimelineTestAt(c.plan.crewReleases, 0);
        const wchar_t* label = L"invalid or contradictory saved crew entry is rejected";
        bool qExpected = true;
        switch (variant) {
            // The same release saved twice must refuse the plan. The push may move the vector's
            // storage and leave saved dangling, so nothing later in this variant may read it.
            case 0: c.plan.crewReleases.push_back(saved); break;
            case 1:
                saved.date = L"2026-09-08";
                label = L"a saved mold removal outside the plan's dates is dropped";
                qExpected = false;
                break;
            // The owner stays correct and only the copy's identity changes, which shows that the
            // copy is checked as well as the carrier.
            case 2: saved.moldInstanceId = L"M2-99"; break;
            case 3:
                // The owner is now observed with no copies at all. Unlike a forgotten opening,
                // which leaves the release unverified, an empty observation contradicts it and
                // must refuse the plan.
                ownerCarriers(c.problem, [](TzProblem& problem, const TzMachineDayConfig& config,
                                            const TzCarrierOpeningState& state) {
                    oTestSeenCopies(problem, config, state.carrierId, {});
                });
                break;
            case 4: {
                // Here the saved release is left alone and the first carrier of the first day's
                // configuration is observed with M2-1; that observation must be enough to refuse
                // the plan.
                const TzMachineDayConfig first = gTransferTestFirstDayConfig(c.problem.machineDayConfigs);
                oTestSeenCopies(c.problem, first, gTimelineTestAt(first.carrierOpeningStates, 0).carrierId, {L"M2-1"});
                break;
            }
            default:
                // The mounted copies stay as observed and only the state of the owner's opening
                // shot changes, so the refusal has to come from that state. The loop edits the
                // configurations in place, since it neither adds nor removes any.
                for (TzMachineDayConfig& config : c.problem.machineDayConfigs) {
                    if (config.machineId != release.machineId) continue;
                    for (TzCarrierOpeningState& state : config.carrierOpeningStates) {
                        if (state.carrierId == release.carrierId)
                            state.openingShotState = TzOpeningShotState::ReadyForStationWork;
                    }
                }
                break;
        }
        oExpectBool(label, gTransferReopenWithOwnLog(c).qStoredPlanRejected, qExpected, errors);
    }
}

}  // namespace

void oTransferTestPersistedCrewReleases(TqCliErrorList& errors) {
    oTransferCheckUnverifiableRelease(false, errors);
    oTransferCheckUnverifiableRelease(true, errors);

    const TqCliScheduleCase scheduleCase = gTransferTestCase(kTransferClosedMachineCase);
    const TzProblem& problem = scheduleCase.problem;
    const TzCrewRelease release = gTransferTestFirstCrewRelease(scheduleCase.plan.crewReleases);
    // Only the releases are filled in, so the allocations below get no other planned work from
    // this candidate.
    TzFactoryScheduleCand saved;
    saved.crewReleases = scheduleCase.plan.crewReleases;
    const std::wstring& date = problem.firstDate;
    const TzCarrierKey ownerKey{release.machineId, release.carrierId};

    // Reconciling with empty carried openings leaves the problem's own facts as the source. One
    // flag is then cleared by hand, which isolates that single unknown; a reopening could not
    // separate the two flags so directly.
    TzCarriedOpenings openings = gReconcileTimelineOpenings(problem, date, TzCarriedOpenings{});
    gTimelineTestAt(openings.carriers, ownerKey).mountedKnown = false;
    const TzCopyAllocation unknownMounted = gAllocateMoldCopiesForDate(problem, saved, date, openings);
    oExpectBool(L"unknown mounted set cannot execute crew work", unknownMounted.openingReleases.empty(), true, errors);

    // The openings are reconciled again to restore mountedKnown, so that only the active shot is
    // unknown in this second case.
    openings = gReconcileTimelineOpenings(problem, date, TzCarriedOpenings{});
    gTimelineTestAt(openings.carriers, ownerKey).activeShotKnown = false;
    const TzCopyAllocation unknownActive = gAllocateMoldCopiesForDate(problem, saved, date, openings);
    oExpectBool(L"unknown active state cannot execute crew work", unknownActive.openingReleases.empty(), true, errors);
    // The release is not executed, so the copies at the end of the day must equal those the
    // opening started with, in the same order. An allocation that dropped the copy without
    // executing the release would fail here.
    oExpectBool(L"unverifiable operation preserves a reconciled mounted copy",
                qTransferSameMountedCopies(gTimelineTestAt(unknownActive.carrierDays, gTransferReleaseCarrierDay(release)).mountedAtEnd,
                                   gTimelineTestAt(openings.carriers, ownerKey).mountedCopies),
                true, errors);

    TzProblem withoutTopologies = problem;
    withoutTopologies.machineTopologies.clear();
    const TzCarriedOpenings openings2 = gReconcileTimelineOpenings(withoutTopologies, date, TzCarriedOpenings{});
    // Exactly 1 release executes although the topologies are gone. Together with the unverifiable
    // checks above, this shows that the missing opening is what holds a release back, not the
    // missing topology.
    oExpectInt(L"a known opening without a topology still executes",
               static_cast<std::int64_t>(
                   gAllocateMoldCopiesForDate(withoutTopologies, saved, date, openings2).openingReleases.size()),
               1, errors);

    oTransferCheckSavedReleaseVariants(errors);
}

void oTransferTestDeclaredOwner(TqCliErrorList& errors) {
    const TqCliScheduleCase original = gTransferTestCase(kTransferClosedMachineCase);
    const TzCrewRelease saved = gTransferTestFirstCrewRelease(original.plan.crewReleases);
    for (int variant = 0; variant < 2; ++variant) {
        TqCliScheduleCase c = original;
        // With the openings forgotten, the unaltered release would be kept as unverified, so a
        // refusal here can only come from the undeclared name. Variant 0 breaks the machine and
        // variant 1 the carrier.
        oTransferForgetOpenings(c.problem);
        TzCrewRelease& release = gTimelineTestAt(c.plan.crewReleases, 0);
        (variant == 0 ? release.machineId : release.carrierId) = L"absent";
        const TzResult result = gTransferReopenWithOwnLog(c);
        oExpectBool(L"an undeclared owner is refused", result.qStoredPlanRejected, true, errors);
        // The reason code is checked too, because another kind of rejection would also set the
        // flag.
        oExpectText(L"the refusal names the crew record", result.storedPlanRejection.reasonCode,
                    L"stored_crew_release_invalid", errors);
    }
    TqCliScheduleCase c = original;
    // Removes the owner machine's configurations for all days but leaves the rest of the problem,
    // including its topologies, as loaded.
    std::erase_if(c.problem.machineDayConfigs,
                  [&](const TzMachineDayConfig& config) { return config.machineId == saved.machineId; });
    // The copy locations are derived from the problem and have to be resolved again after the
    // configurations are gone; otherwise they would still describe the removed machine days.
    c.problem.moldCopyLocations = gResolveMoldCopyLocations(c.problem);
    const TzResult result = gTransferReopenWithOwnLog(c);
    oExpectBool(L"a declared owner without a configuration stays allowed",
                qTransferTestSameCrewReleases(gTransferTestReopenedCandidate(result).crewReleases, c.plan.crewReleases),
                true, errors);
}

void oTransferTestCarriedOwner(TqCliErrorList& errors) {
    const TqCliScheduleCase scheduleCase = gTransferTestCase(kTransferCarriedOwnerCase);
    const TzFactoryScheduleCand candidate = gTransferTestReopened(scheduleCase);
    const TzCrewRelease expected{L"2026-09-08", L"Z", L"B", L"M2-1", 0};
    oExpectBool(L"the carried owner is released on the second date",
                qTransferTestSameCrewReleases(candidate.crewReleases, {expected}), true, errors);
    // The search needs both date and machine, because the machine has to be examined on the second
    // date in particular. The pointer refers into candidate.timelines, which stays unchanged for
    // the rest of the method.
    const TzMachineTimeline* taker = nullptr;
    for (const TzMachineTimeline& timeline : candidate.timelines) {
        if (timeline.date == L"2026-09-08" && timeline.machineId == L"X") {
            taker = &timeline;
            break;
        }
    }
    if (taker == nullptr) throw std::runtime_error("no taker timeline on the second date");
    oExpectBool(L"the taker mounts the carried copy",
                taker->transfers.size() == 1 && taker->qDrained && taker->transfers.front().holderKind == 2, true,
                errors);
    // The solved releases must survive a round trip: the candidate is published, reopened, and
    // compared with itself rather than with the literal above.
    const TzResult published = gTransferTestPublishAndReopen(scheduleCase.problem, candidate);
    oExpectBool(L"publication and reopening agree",
                qTransferTestSameCrewReleases(gTransferTestReopenedCandidate(published).crewReleases,
                                              candidate.crewReleases),
                true, errors);

    // Resetting the M9 window to its default value breaks the carry between the two dates. The
    // plan must still open, because an opening that cannot be established is unknown, not
    // contradicted.
    TqCliScheduleCase broken = scheduleCase;
    for (TzMoldCycleRecipe& recipe : broken.problem.moldCycleRecipes) {
        if (recipe.moldId == L"M9") recipe.cycleTimes.chargeAndClose = TzDurationWindow{};
    }
    const TzResult reopened = gTransferReopenWithOwnLog(broken);
    // Throws instead of recording an error, since front() below would be undefined on an empty
    // list.
    if (reopened.qStoredPlanRejected || reopened.factoryScheduleCands.empty())
        throw std::runtime_error("a broken carry must still reopen");
    bool qUnverified = false;
    for (const TzDiagnostic& diagnostic : reopened.factoryScheduleCands.front().diagnostics) {
        if (diagnostic.code == L"CREW_RELEASE_UNVERIFIED") qUnverified = true;
    }
    oExpectBool(L"a broken carry reads as unverifiable", qUnverified, true, errors);
}

}  // namespace zarncli
