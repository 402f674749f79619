// Scenarios 7 and 8 of the timeline suite: what one date hands to the next, the carriers'
// mounted copies and the instant at which the machine is free again, and how a date's
// observations correct the openings carried into it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "scheduler/timing/carried_openings.h"
#include "scheduler/timing/timeline_dates.h"
#include "selfcheck/schedule/fixtures/mold_copy_fixtures.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"
#include "selfcheck/schedule/timeline/timeline_fixtures.h"
#include "selfcheck/schedule/timeline/timeline_scenarios.h"
#include "selfcheck/schedule/timing/timing_expect.h"
#include "selfcheck/schedule/timing/timing_scenarios.h"

namespace zarncli {
namespace {

// Removes the element at `index`, which must be there (std::out_of_range "vector" otherwise).
template <typename T>
void oTimelineCarryErase(std::vector<T>& list, std::size_t index) {
    gTimelineTestAt(list, index);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}

// The first configuration again under another date, without opening observations.
TzMachineDayConfig gTimelineCarryNextDay(const TzProblem& problem, const std::wstring& date) {
    TzMachineDayConfig next = gTimelineTestAt(problem.machineDayConfigs, 0);
    next.date = date;
    next.carrierOpeningStates.clear();
    return next;
}

// Carrier A of machine X carried in holding M1-01 at SERVICE, with no active shot.
TzCarriedOpenings gTimelineCarryOpenings() {
    TzCarriedOpening opening;
    opening.mountedKnown = true;
    opening.mountedCopies = {TzMoldCopy{L"M1-01", L"M1"}};
    opening.stationId = L"SERVICE";
    opening.activeShotKnown = true;
    opening.continuationAvailable = true;
    TzCarriedOpenings openings;
    openings.carriers[{L"X", L"A"}] = opening;
    return openings;
}

// On the problem of the carry part, whose first configuration is 2026-09-07.
void oTimelineCarryReconciliation(TzProblem& problem, TqCliErrorList& errors) {
    TzCarriedOpenings carried = gTimelineCarryOpenings();
    const TzCarrierKey carrierA = {L"X", L"A"};
    const TzCarrierKey carrierB = {L"X", L"B"};

    // The date observes B holding M1-01 and says nothing of A.
    TzMachineDayConfig& config = gTimelineTestAt(problem.machineDayConfigs, 0);
    oTimelineCarryErase(config.carrierOpeningStates, 0);
    oTestForgetCopies(problem, kTimelineTestDate, L"X", L"A");
    oTestSeenCopies(problem, config, L"B", {L"M1-01"});
    const TzCarriedOpenings observed = gReconcileTimelineOpenings(problem, kTimelineTestDate, carried);
    oExpectBool(L"observed B displaces carried A", gTimelineTestAt(observed.carriers, carrierA).mountedCopies.empty(),
                true, errors);
    oExpectTimingFinding(observed.diagnostics, L"TIMELINE_OPENING_DISAGREES",
                         std::wstring(kTimelineTestDate) + L"|X|A|mountedMoldInstanceIds",
                         TzTimingDiagnosticSeverity::Note, errors);

    std::reverse(problem.machineDayConfigs.begin(), problem.machineDayConfigs.end());
    for (TzMachineDayConfig& each : problem.machineDayConfigs) std::reverse(each.arms.begin(), each.arms.end());
    const TzCarriedOpenings reversed = gReconcileTimelineOpenings(problem, kTimelineTestDate, carried);
    oExpectBool(L"observation precedence independent of iteration",
                gTimelineTestAt(reversed.carriers, carrierA).mountedCopies.empty() &&
                    qTimingTestSameCopies(gTimelineTestAt(reversed.carriers, carrierB).mountedCopies,
                                          gTimelineTestAt(observed.carriers, carrierB).mountedCopies),
                true, errors);

    // A's carried opening starts no segment: its station and active shot are not known, so an
    // observation at OVEN with a shot in progress is no disagreement.
    problem = gTimelineTestProblem(3, false);
    gTimelineTestAt(carried.carriers, carrierA).continuationAvailable = false;
    TzMachineDayConfig& fresh = gTimelineTestAt(problem.machineDayConfigs, 0);
    TzCarrierOpeningState& openingA = gTimelineTestAt(fresh.carrierOpeningStates, 0);
    openingA.stationId = L"OVEN";
    openingA.openingShotState = TzOpeningShotState::ReadyForStationWork;
    oTestSeenCopies(problem, fresh, L"A", {L"M1-01"});
    const TzCarriedOpenings segment = gReconcileTimelineOpenings(problem, kTimelineTestDate, carried);
    oExpectInt(L"new segment does not compare unavailable station or active state",
               static_cast<std::int64_t>(segment.diagnostics.size()), 0, errors);
}

// One run of the calendar origin scenario with a heating of `heating` minutes.
void oTimelineCarryOrigins(std::int32_t heating, TqCliErrorList& errors) {
    TzProblem problem = gTimelineTestProblem(3, false);
    gTimelineTestAt(problem.moldCycleRecipes, 0).cycleTimes.heating = {heating, heating, heating,
                                                                       TzTimingBasis::Measured};
    problem.machineDayConfigs.push_back(gTimelineCarryNextDay(problem, L"2026-09-08"));
    problem.machineDayConfigs.push_back(gTimelineCarryNextDay(problem, L"2026-09-09"));
    TzFactoryScheduleCand candidate;
    oTimelineTestLoads(candidate, problem, 1, false);

    std::vector<TzMachineTimeline> timelines = gProjectCandidateTimelines(problem, candidate);
    gTimelineTestAt(timelines, 2);  // one timeline per configured date
    // Mounting 6, charging 4, heating, cooling 18, demolding 7 and three moves of 2.
    oExpectTimelineEnd(gTimelineTestAt(timelines, 0), std::int64_t{heating} + 41, errors);
    if (heating > 1999) return;  // where the following dates begin is not fixed for so long a day
    oExpectInt(L"next origin", gTimelineTestAt(timelines, 1).originMinuteOfDay, heating == 959 ? 480 : 540, errors);
    oExpectText(L"next source date", gTimelineTestAt(timelines, 1).date, L"2026-09-08", errors);
    if (heating == 1459)
        oExpectInt(L"accumulated shifted origin", gTimelineTestAt(timelines, 2).originMinuteOfDay, 594, errors);

    oTimelineCarryErase(problem.machineDayConfigs, 1);
    oTimelineCarryErase(candidate.machineDays, 1);
    timelines = gProjectCandidateTimelines(problem, candidate);
    oExpectInt(L"skipped date nominal origin", gTimelineTestAt(timelines, 1).originMinuteOfDay, 480, errors);
}

}  // namespace

void oTimelineTestDrainedCarryScenario(TqCliErrorList& errors) {
    TzProblem problem = gTimelineTestProblem(3, false);
    TzMachineDayConfig next = gTimelineCarryNextDay(problem, L"2026-09-08");
    problem.machineDayConfigs.push_back(next);
    TzFactoryScheduleCand candidate;
    oTimelineTestLoads(candidate, problem, 6, false);

    std::vector<TzMachineTimeline> timelines = gProjectCandidateTimelines(problem, candidate);
    const TzMachineTimeline& drainedDay = gTimelineTestAt(timelines, 0);
    const TzMachineTimeline& carriedDay = gTimelineTestAt(timelines, 1);
    oExpectTimelineEnd(drainedDay, 288, errors);
    oExpectTimelineEnd(carriedDay, 282, errors);
    oExpectInt(L"no second mount", static_cast<std::int64_t>(carriedDay.ownershipTransitions.size()), 0, errors);

    next.date = L"2026-09-09";
    next.qAvailable = false;
    problem.machineDayConfigs.push_back(next);
    timelines = gProjectCandidateTimelines(problem, candidate);
    const TzMachineTimeline& closed = gTimelineTestAt(timelines, 2);
    oExpectBool(L"closed record", closed.status == TzTimelineStatus::NotSupported && !closed.endOffset.has_value(),
                true, errors);

    next.date = L"2026-09-10";
    next.qAvailable = true;
    problem.machineDayConfigs.push_back(next);
    timelines = gProjectCandidateTimelines(problem, candidate);
    const TzCarrierDayAllocation& reopened =
        gTimelineTestAt(gTimelineTestAt(timelines, 3).carrierAllocations, TzCarrierDayKey{L"2026-09-10", L"X", L"A"});
    oExpectBool(L"closed passes mounted state", reopened.mountedKnown, true, errors);

    oTimelineCarryReconciliation(problem, errors);
}

void oTimelineTestCalendarOriginScenario(TqCliErrorList& errors) {
    for (const std::int32_t heating : {959, 1459, 2147483647}) oTimelineCarryOrigins(heating, errors);
}

}  // namespace zarncli
