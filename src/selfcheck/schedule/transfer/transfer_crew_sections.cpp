// Sections 1 to 4 of the transfer suite: the crew's release of a copy from an idle or closed
// owner is decided from the reconciled opening of the owner's carrier, never from a machine day
// already built; a release is an ownership event at minute 0 of the owner's timeline; every copy
// the crew hands to a taker is stated once as an assumption with its own unmount estimate; and
// a stored plan without crew releases does not invent one.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "scheduler/plans/crew_releases.h"
#include "scheduler/plans/log_facts.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/timing/carried_openings.h"
#include "selfcheck/schedule/fixtures/mold_copy_fixtures.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"
#include "selfcheck/schedule/transfer/transfer_sections.h"
#include "selfcheck/schedule/transfer/transfer_utilities.h"

namespace zarncli {
namespace {

// Checks when the crew may take a copy off an owner's carrier, and what such a release leaves in
// timelines, diagnostics and the reopened document. The first section asks qCrewReleaseEligible
// directly, with openings, candidate and built days made by hand; the others edit a case in
// memory, reopen its stored plan and read the projected timelines. A failed check goes into the
// caller's error list and the section continues, while a missing prerequisite throws. Several
// edits stay in the case for the steps after them, so the order of steps within a section matters.
constexpr const wchar_t* kTransferIdleOwnerCase = L"k1c2_transfer_idle_owner.json";

bool qTransferStartsWith(const std::wstring& text, const std::wstring& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool qTransferContains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

// Strips the observed openings from each machine-day, so that a later reconciliation has to take a
// carrier's state from the carry it is given.
void oTransferEmptyOpeningObservations(TzProblem& problem) {
    for (TzMachineDayConfig& config : problem.machineDayConfigs) config.carrierOpeningStates.clear();
}

// The owner carrier observed empty on the first day, the taker observed holding both released
// copies on the last, and a second release of M4-1 from the closed owner's arm A.
void oTransferObserveClosedOwnerHandOver(TqCliScheduleCase& scheduleCase) {
    TzProblem& problem = scheduleCase.problem;
    // These are copies, not references, so they keep the observations as they stood before
    // oTestSeenCopies is handed the problem.
    const TzMachineDayConfig first = gTransferTestFirstDayConfig(problem.machineDayConfigs);
    const TzMachineDayConfig last = gTransferTestLastDayConfig(problem.machineDayConfigs);
    const TzCarrierOpeningState owner = gTransferTestLastOpeningObservation(first.carrierOpeningStates);
    oTestSeenCopies(problem, first, owner.carrierId, {});
    // Has to precede the front() call below, which is undefined on an empty vector.
    oTransferTestRequireOpeningObservations(last.carrierOpeningStates);
    oTestSeenCopies(problem, last, last.carrierOpeningStates.front().carrierId, {L"M2-1", L"M4-1"});
    // Appended at the back: the ownership section reads the last release on Z as the one of M4-1,
    // whose unmount time it makes unknown.
    scheduleCase.plan.crewReleases.push_back({L"2026-09-07", L"Z", L"A", L"M4-1", 0});
}

// Resets the unmounting window in each recipe of the given mold. Other molds keep theirs, so a
// test can have one copy with an estimate beside one without.
void oTransferUnsetUnmounting(TzProblem& problem, const std::wstring& moldId) {
    for (TzMoldCycleRecipe& recipe : problem.moldCycleRecipes) {
        if (recipe.moldId == moldId) recipe.cycleTimes.unmounting = TzDurationWindow{};
    }
}

}  // namespace

// Starts from a release that is allowed and then alters one input at a time: the openings, the
// built days, the candidate's loads, the machine's availability and finally the carry. A changed
// answer can therefore be put down to that one input.
void oTransferTestCrewEligibility(TqCliErrorList& errors) {
    const TqCliScheduleCase scheduleCase = gTransferTestCase(kTransferIdleOwnerCase);
    const TzProblem& problem = scheduleCase.problem;
    const TzCrewRelease release = gTransferTestFirstCrewRelease(scheduleCase.plan.crewReleases);
    const TzFactoryScheduleCand idleCandidate;
    const std::vector<TzMachineDay> noDays;
    // Reconciles from an empty carry, so the state comes from the problem's own data. Each call
    // builds new openings, which keeps a change made for one check out of the next.
    const auto reconciled = [&] { return gReconcileTimelineOpenings(problem, release.date, TzCarriedOpenings{}); };
    const auto opening = [](TzCarriedOpenings& openings, const wchar_t* carrierId) -> TzCarriedOpening& {
        return gTimelineTestAt(openings.carriers, TzCarrierKey{L"X", carrierId});
    };
    // Each change applies alone, to openings made afresh.
    const auto check = [&](const wchar_t* label, const std::function<void(TzCarriedOpenings&)>& change,
                           bool expected) {
        TzCarriedOpenings openings = reconciled();
        change(openings);
        oExpectBool(label, qCrewReleaseEligible(problem, idleCandidate, openings, release, noDays), expected, errors);
    };
    // The unchanged baseline must be eligible, otherwise the refusals below would prove nothing.
    check(L"idle at service", [](TzCarriedOpenings&) {}, true);
    check(L"the station no longer matters", [&](TzCarriedOpenings& o) { opening(o, L"B").stationId = L"COOLER"; }, true);
    // The same shot id is put on carrier A here and on B, the releasing carrier, in the next
    // check. Only the one on B refuses the release.
    check(L"another carrier's active shot no longer matters",
          [&](TzCarriedOpenings& o) { opening(o, L"A").activeShotId = L"opening-shot"; }, true);
    check(L"owner with an active opening shot",
          [&](TzCarriedOpenings& o) { opening(o, L"B").activeShotId = L"opening-shot"; }, false);
    // Unknown is treated like occupied: clearing the flag is enough to refuse, even though no
    // active shot id is set.
    check(L"owner with an unknown active state",
          [&](TzCarriedOpenings& o) { opening(o, L"B").activeShotKnown = false; }, false);
    check(L"owner with an unknown mounted set", [&](TzCarriedOpenings& o) { opening(o, L"B").mountedKnown = false; },
          false);

    const TzCarriedOpenings openings = reconciled();
    // The day has no cycle slots and no loads. Its date and machine alone match the release, and
    // that is enough to refuse it once the day counts as built.
    TzMachineDay builtDay;
    builtDay.date = release.date;
    builtDay.machineId = release.machineId;
    const std::vector<TzMachineDay> built = {builtDay};
    oExpectBool(L"built machine idle carrier", qCrewReleaseEligible(problem, idleCandidate, openings, release, built),
                false, errors);

    // The load sits in the candidate, on the releasing arm and on the release date, while noDays
    // is passed as the built days. The refusal thus comes from the planned load and not from the
    // built-day rule checked above.
    TzFactoryScheduleCand loaded;
    TzMachineDay loadedDay = builtDay;
    TzArmLoad load;
    load.armId = release.carrierId;
    load.moldQtys.push_back({L"M2", 1, {}, false});
    loadedDay.cycleSlots.push_back({1, {load}});
    loaded.machineDays.push_back(loadedDay);
    oExpectBool(L"owner carrying a load of the date",
                qCrewReleaseEligible(problem, loaded, openings, release, noDays), false, errors);

    // Passes the same built day that caused a refusal above. With the machine-day unavailable the
    // answer turns to true, so the order in which days are built has no influence on a closed
    // owner.
    TzProblem closed = problem;
    gTransferTestFirstDayConfig(closed.machineDayConfigs).qAvailable = false;
    oExpectBool(L"closed machine-day whatever the build order",
                qCrewReleaseEligible(closed, idleCandidate, openings, release, built), true, errors);

    // With the observations removed from this copy of the problem, the carried opening below is
    // what can make the release eligible.
    TzProblem unobserved = problem;
    oTransferEmptyOpeningObservations(unobserved);
    oTestForgetCopies(unobserved, L"", L"", L"");
    TzCarriedOpenings carried;
    carried.date = release.date;
    // A reference to a newly inserted entry, so the assignments below fill the carry itself.
    // Mounted set and active shot are both marked known, since either one unknown refuses the
    // release.
    TzCarriedOpening& owner = carried.carriers[{release.machineId, release.carrierId}];
    owner.mountedKnown = true;
    owner.activeShotKnown = true;
    owner.continuationAvailable = true;
    owner.mountedCopies.push_back({release.moldInstanceId, L"M2"});
    owner.stationId = L"SERVICE";
    oExpectBool(L"carried known opening",
                qCrewReleaseEligible(unobserved, idleCandidate,
                                     gReconcileTimelineOpenings(unobserved, release.date, carried), release, noDays),
                true, errors);
    // The rest of the entry stays as it was, including the two known flags and the mounted copy.
    // Losing the continuation alone makes the carried state unusable.
    gTimelineTestAt(carried.carriers, TzCarrierKey{release.machineId, release.carrierId}).continuationAvailable = false;
    oExpectBool(L"broken carry is unknown",
                qCrewReleaseEligible(unobserved, idleCandidate,
                                     gReconcileTimelineOpenings(unobserved, release.date, carried), release, noDays),
                false, errors);
}

// Follows a release through the reopened plan: first the idle owner's events, lane, dwells and
// ending state, then a closed owner with two releases, and last the same pair with one unmount
// time unknown.
void oTransferTestOwnershipEvent(TqCliErrorList& errors) {
    const TzFactoryScheduleCand candidate = gTransferTestReopened(gTransferTestCase(kTransferIdleOwnerCase));
    const TzMachineTimeline& owner = gTransferTestTimeline(candidate, L"X");
    // Starts false, so a timeline without a crew transition fails. The first transition with the
    // crew prefix decides, and it must be a release (claim false) of carrier B at minute 0.
    bool qEvent = false;
    for (const TzOwnershipTransition& transition : owner.ownershipTransitions) {
        if (!qTransferStartsWith(transition.serviceVisitId, L"crew|")) continue;
        qEvent = !transition.claim && transition.minuteOffset == 0 && transition.carrierId == L"B";
        break;
    }
    oExpectBool(L"the release is an event at minute 0", qEvent, true, errors);
    // Two flags are needed: without qLane a missing lane for B would look the same as a lane free
    // of crew work.
    bool qLane = false;
    bool qNoCrewInterval = false;
    for (const TzTimelineLane& lane : owner.lanes) {
        if (lane.carrierId != L"B") continue;
        qLane = true;
        qNoCrewInterval = true;
        for (const TzTimelineInterval& interval : lane.intervals) {
            if (interval.kind == TzTimelineIntervalKind::Work || interval.copy) qNoCrewInterval = false;
        }
        break;
    }
    oExpectBool(L"the owner's lane has no crew interval", qLane && qNoCrewInterval, true, errors);
    // The first dwell runs from offset 2 to 18. Crew time placed ahead of production would push
    // both numbers up.
    oExpectBool(L"production starts at the origin without a prefix",
                !owner.dwells.empty() && owner.dwells.front().beginOffset == 2 && owner.dwells.front().endOffset == 18,
                true, errors);
    // Stays false when B has no ending state, so absence is not mistaken for an empty carrier.
    bool qEndingEmpty = false;
    for (const TzEndingCarrierState& state : owner.endingCarrierStates) {
        if (state.carrierId != L"B") continue;
        qEndingEmpty = state.mountedMoldInstanceIds.empty();
        break;
    }
    oExpectBool(L"the ending state shows the removal", qEndingEmpty, true, errors);

    TqCliScheduleCase closedOwner = gTransferTestCase(kTransferClosedMachineCase);
    oTransferObserveClosedOwnerHandOver(closedOwner);
    const TzProblem& problem = closedOwner.problem;
    const TzFactoryScheduleCand candidate2 = gTransferTestReopened(closedOwner);
    const std::int64_t dayStart = gTransferTestDayStartMinute(problem, L"2026-09-07");
    oExpectInt(L"both releases are recorded",
               static_cast<std::int64_t>(gTransferTestTimeline(candidate2, L"Z").crewReleases.size()), 2, errors);
    // Both releases must carry the day's start minute. If the crew's work were queued, the second
    // copy would be released later than dayStart by the first one's unmount time.
    bool qUndelayed = true;
    for (const TzCopyTransfer& transfer : gTransferTestTimeline(candidate2, L"X").transfers) {
        if (!transfer.releaseMinute || *transfer.releaseMinute != dayStart) qUndelayed = false;
    }
    oExpectBool(L"a second release never delays the first", qUndelayed, true, errors);
    // Equality is checked on the whole release list after a round trip through the published
    // document, so a reordering fails as well as a loss.
    const TzResult published = gTransferTestPublishAndReopen(problem, candidate2);
    oExpectBool(L"document preserves order",
                qTransferTestSameCrewReleases(gTransferTestReopenedCandidate(published).crewReleases,
                                              candidate2.crewReleases),
                true, errors);

    // `problem` refers to this same object, so the publication above has to come first, while M4
    // still has its unmounting window.
    oTransferUnsetUnmounting(closedOwner.problem, L"M4");
    const TzFactoryScheduleCand candidate3 = gTransferTestReopened(closedOwner);
    const std::vector<TzCrewReleaseEvent>& ownerReleases = gTransferTestTimeline(candidate3, L"Z").crewReleases;
    oExpectInt(L"an unknown unmount target does not prevent the release",
               static_cast<std::int64_t>(ownerReleases.size()), 2, errors);
    // The count check above records a mismatch and goes on, so this guard is what keeps back() off
    // an empty vector.
    if (ownerReleases.empty()) throw std::runtime_error("no crew releases");
    // An unknown unmount time is stored as -1, not as 0, and X still receives both copies.
    oExpectBool(L"the unknown target is recorded as unknown",
                ownerReleases.back().unmountMinutes == -1 &&
                    gTransferTestTimeline(candidate3, L"X").transfers.size() == 2,
                true, errors);
}

// Reads the messages on the taking machine X, not on the owner Z. Pass 0 expects 5 minutes for
// both copies; pass 1 removes M4's window and expects an unknown time for M4-1, with M2-1 still at
// 5 minutes.
void oTransferTestAssumptionIssues(TqCliErrorList& errors) {
    TqCliScheduleCase scheduleCase = gTransferTestCase(kTransferClosedMachineCase);
    oTransferObserveClosedOwnerHandOver(scheduleCase);
    for (int pass = 0; pass < 2; ++pass) {
        // The change stays in the case, so the pass with both estimates has to run first.
        if (pass == 1) oTransferUnsetUnmounting(scheduleCase.problem, L"M4");
        const TzFactoryScheduleCand candidate = gTransferTestReopened(scheduleCase);
        std::vector<std::wstring> messages;
        for (const TzMachineDayClock& clock : candidate.clocks) {
            if (clock.machineId != L"X") continue;
            for (const TzDiagnostic& diagnostic : clock.diagnostics) {
                if (diagnostic.code == L"CREW_RELEASE_ASSUMED") messages.push_back(diagnostic.message);
            }
        }
        oExpectInt(L"the taking machine-day lists every released copy", static_cast<std::int64_t>(messages.size()), 2,
                   errors);
        const std::wstring secondNeed = pass == 0 ? L"an estimated 5 minutes" : L"an unknown time";
        // The size test guards the indexing. The messages are also expected in release order, M2-1
        // before M4-1.
        oExpectBool(L"each copy states its own estimate",
                    messages.size() == 2 && qTransferContains(messages[0], L"M2-1") &&
                        qTransferContains(messages[0], L"an estimated 5 minutes") && qTransferContains(messages[1], L"M4-1") &&
                        qTransferContains(messages[1], secondNeed),
                    true, errors);
    }
}

void oTransferTestNoDerivedCrewDecision(TqCliErrorList& errors) {
    TqCliScheduleCase scheduleCase = gTransferTestCase(kTransferIdleOwnerCase);
    // This is the case whose release the eligibility section finds allowed. Removing it from the
    // stored plan shows that reopening does not add a release merely because one would be
    // possible.
    scheduleCase.plan.crewReleases.clear();
    const TzFactoryScheduleCand candidate = gTransferTestReopened(scheduleCase);
    const TzMachineTimeline& owner = gTransferTestTimeline(candidate, L"X");
    oExpectBool(L"no persisted operation", candidate.crewReleases.empty() && owner.crewReleases.empty(), true, errors);
    // The timeline stops on a transfer that has no release minute: the copy it needs is still
    // held, and no time is known at which it comes free.
    oExpectBool(L"idle copy stays held",
                !owner.qDrained && owner.stopTransfer.has_value() && !owner.stopTransfer->releaseMinute, true, errors);
}

}  // namespace zarncli
