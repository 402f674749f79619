// Scenarios 11 and 12 of the timeline suite: a service phase without a route, which is reported
// but still timed; where a day stops when its service cannot be timed (an allocation that served
// no copy, a copy another carrier still holds or that arrives too late from another machine);
// what a day after an undrained one can continue; and a pre-cooling station that times its own
// phase.
#include <algorithm>
#include <string>
#include <vector>

#include "scheduler/plans/copy_allocation.h"
#include "scheduler/timing/calendar.h"
#include "scheduler/timing/carried_openings.h"
#include "scheduler/timing/timeline_dates.h"
#include "scheduler/timing/timeline_projection.h"
#include "selfcheck/schedule/fixtures/mold_copy_fixtures.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"
#include "selfcheck/schedule/timeline/timeline_fixtures.h"
#include "selfcheck/schedule/timeline/timeline_scenarios.h"
#include "selfcheck/schedule/timing/timing_expect.h"
#include "selfcheck/schedule/timing/timing_fixtures.h"
#include "selfcheck/schedule/timing/timing_scenarios.h"

namespace zarncli {
namespace {

TzDurationWindow gTimelineStopWindow(std::int32_t minimum, std::int32_t target, std::int32_t maximum) {
    return {minimum, target, maximum, TzTimingBasis::Standard};
}

// Charging and demolding of 1 minute, mounting and unmounting of none.
void oTimelineStopQuickService(TzMoldCycleTimes& times) {
    times.chargeAndClose = gTimelineStopWindow(1, 1, 1);
    times.demolding = gTimelineStopWindow(1, 1, 1);
    times.mounting = gTimelineStopWindow(0, 0, 0);
    times.unmounting = gTimelineStopWindow(0, 0, 0);
}

// The cold four-station ring with its third station made a pre-cooling station between the
// one oven and the cooler, every index 1 minute, and M1 timed 1, 2, 3, 4, 1 with free mounts.
TzProblem gTimelinePreCoolingProblem() {
    TzProblem problem = gTimelineTestProblem(4, false);
    TzMachineTopology& topology = gTimelineTestAt(problem.machineTopologies, 0);
    TzStationInstance& third = gTimelineTestAt(topology.stationInstances, 2);
    third.stationId = L"PRECOOL";
    third.capabilities = {TzStationCapability::PreCool};
    gTimelineTestAt(topology.transitions, 1).toStationId = L"PRECOOL";
    gTimelineTestAt(topology.transitions, 2).fromStationId = L"PRECOOL";
    gTimelineTestAt(gTimelineTestAt(problem.machineDayConfigs, 0).carrierOpeningStates, 2).stationId = L"PRECOOL";
    for (TzProcessRouteRule& rule : topology.processRouteRules)
        if (rule.phase == TzCyclePhase::Heating) rule.steps = {{L"OVEN-1", 1000}};
    topology.processRouteRules.push_back({TzCyclePhase::PreCooling, TzRouteMode::OrderedSplit, {{L"PRECOOL", 1000}}});
    for (TzTransition& transition : topology.transitions) transition.duration = gTimelineStopWindow(1, 1, 1);
    TzMoldCycleTimes& times = gTimelineTestAt(problem.moldCycleRecipes, 0).cycleTimes;
    oTimelineStopQuickService(times);
    times.heating = gTimelineStopWindow(2, 2, 2);
    times.preCooling = gTimelineStopWindow(3, 3, 3);
    times.cooling = gTimelineStopWindow(4, 4, 4);
    return problem;
}

// A and B exchange their opening stations.
void oTimelineHandoffSwapOpenings(TzProblem& problem) {
    std::vector<TzCarrierOpeningState>& openings = gTimelineTestAt(problem.machineDayConfigs, 0).carrierOpeningStates;
    std::swap(gTimelineTestAt(openings, 0).stationId, gTimelineTestAt(openings, 1).stationId);
}

// The hand-off fixture: molds M1, M2 and M3 of one copy each, timed 1 minute a phase (heating
// and cooling up to 3), indexes of 1 minute, A opening at OVEN and B at SERVICE.
TzProblem gTimelineHandoffProblem() {
    TzProblem problem = gTimelineTestProblem(3, false);
    TqMoldManager& molds = problem.factory.moldManager;
    molds.oClear();
    for (const wchar_t* moldId : {L"M1", L"M2", L"M3"}) {
        TqMold mold;
        mold.name = moldId;
        mold.instanceId = std::wstring(moldId) + L"-01";
        molds.oAdd(mold);
    }
    TzMoldCycleRecipe recipe = gTimelineTestAt(problem.moldCycleRecipes, 0);
    oTimelineStopQuickService(recipe.cycleTimes);
    recipe.cycleTimes.heating = gTimelineStopWindow(1, 1, 3);
    recipe.cycleTimes.cooling = gTimelineStopWindow(1, 1, 3);
    problem.moldCycleRecipes.clear();
    for (const wchar_t* moldId : {L"M1", L"M2", L"M3"}) {
        recipe.moldId = moldId;
        problem.moldCycleRecipes.push_back(recipe);
    }
    for (TzTransition& transition : gTimelineTestAt(problem.machineTopologies, 0).transitions)
        transition.duration = gTimelineStopWindow(1, 1, 1);
    oTimelineHandoffSwapOpenings(problem);
    return problem;
}

void oTimelineHandoffLoad(TzFactoryScheduleCand& candidate, const wchar_t* machineId, std::int32_t cycle,
                          const wchar_t* moldId, const wchar_t* armId, const wchar_t* date = kTimelineTestDate) {
    oTimingTestLoad(candidate, machineId, cycle, {gTimingTestMolds(moldId, 1)}, date, armId);
}

bool qTimelineHandoffHasCode(const TzMachineTimeline& timeline, std::wstring_view code) {
    return std::any_of(timeline.diagnostics.begin(), timeline.diagnostics.end(),
                       [&](const TzTimingDiagnostic& finding) { return finding.code == code; });
}

}  // namespace

void oTimelineTestUnknownRouteScenario(TqCliErrorList& errors) {
    // Step 1: chargeAndClose has no route. Its item is still timed with the mold's 4 minutes at
    // the loading station, and the visit reports the missing route without stopping the walk:
    // dwells of 18 (C's cooling), 18, 18 and A's terminal demolding of 7, three moves of 2.
    TzProblem problem = gTimelineTestProblem(3, true);
    std::erase_if(gTimelineTestAt(problem.machineTopologies, 0).processRouteRules,
                  [](const TzProcessRouteRule& rule) { return rule.phase == TzCyclePhase::ChargeAndClose; });
    TzFactoryScheduleCand candidate;
    oTimelineTestLoads(candidate, problem, 1, false);
    const TzMachineTimeline unrouted = gTimelineTestFirstTimeline(problem, candidate);
    oExpectTimelineEnd(unrouted, 67, errors);
    oExpectTimingFinding(unrouted.diagnostics, L"TIMING_ROUTE_MISSING",
                         L"scheduled|timing-test|2026-09-07|X|A|1|M1-01|chargeAndClose",
                         TzTimingDiagnosticSeverity::Error, errors);

    // Step 2: the day projected from an allocation whose last shot of A served nothing.
    problem = gTimelineTestProblem(3, true);
    const TzCarriedOpenings openings = gReconcileTimelineOpenings(problem, problem.firstDate, TzCarriedOpenings{});
    TzCopyAllocation allocation = gAllocateMoldCopiesForDate(problem, candidate, kTimelineTestDate, openings);
    TzCarrierDayAllocation& carrierDay =
        gTimelineTestAt(allocation.carrierDays, TzCarrierDayKey{kTimelineTestDate, L"X", L"A"});
    TzAllocatedShot& lastShot = gTimelineTestAt(carrierDay.shots, carrierDay.shots.size() - 1);
    lastShot.status = TzTimelineStatus::Incomplete;
    lastShot.retained.clear();
    lastShot.removed.clear();
    lastShot.added.clear();
    const TzMachineTimeline unserved = gProjectMachineTimeline(
        problem, candidate, gTimelineTestAt(problem.machineDayConfigs, 0), &gTimelineTestAt(candidate.machineDays, 0),
        allocation, openings, TzCalendarInstant{kTimelineTestDate, 480});
    oExpectTimelineEnd(unserved, 7, errors);
    oExpectTimingFinding(unserved.diagnostics, L"TIMELINE_SERVICE_UNKNOWN", lastShot.shotId + L"|service|allocation",
                         TzTimingDiagnosticSeverity::Note, errors);

    // Step 3: B waits at OVEN for a heating of unknown length, so not even the first dwell ends.
    gTimelineTestAt(problem.moldCycleRecipes, 0).cycleTimes.heating = {-1, -1, -1, TzTimingBasis::None};
    const TzMachineTimeline unbounded = gTimelineTestFirstTimeline(problem, candidate);
    oExpectTimelineEnd(unbounded, 0, errors);
    oExpectInt(L"unknown thermal has no dwell", static_cast<std::int64_t>(unbounded.dwells.size()), 0, errors);

    // Step 4: the next date observes nothing, so it cannot pick up the undrained day.
    TzMachineDayConfig next = gTimelineTestAt(problem.machineDayConfigs, 0);
    next.date = L"2026-09-08";
    next.carrierOpeningStates.clear();
    problem.machineDayConfigs.push_back(next);
    const std::vector<TzMachineTimeline> dates = gProjectCandidateTimelines(problem, candidate);
    const TzMachineTimeline& continuation = gTimelineTestAt(dates, 1);
    oExpectBool(L"unfinished continuation needs observation",
                continuation.status == TzTimelineStatus::Incomplete && continuation.projectedShots.empty(), true,
                errors);

    // Step 5: chargeAndClose 1, four moves of 1, heating 2, pre-cooling 3, cooling 4, demolding 1.
    const TzProblem preCooling = gTimelinePreCoolingProblem();
    TzFactoryScheduleCand preCoolingCandidate;
    oTimelineTestLoads(preCoolingCandidate, preCooling, 1, false);
    const TzMachineTimeline exposed = gTimelineTestFirstTimeline(preCooling, preCoolingCandidate);
    oExpectTimelineEnd(exposed, 15, errors);
    oExpectInt(L"explicit pre-cooling exposure",
               gTimelineTestAt(gTimelineTestAt(exposed.projectedShots, 0).exposures, 1).actualMinutes, 3, errors);
}

void oTimelineCopyHandoffScenario(TqCliErrorList& errors) {
    // Step 1: on one machine, B's claim of M1-01 while A still holds it is refused at admission.
    TzProblem problem = gTimelineHandoffProblem();
    TzFactoryScheduleCand sameMachine;
    oTimelineHandoffLoad(sameMachine, L"X", 1, L"M1", L"A");
    oTimelineHandoffLoad(sameMachine, L"X", 2, L"M2", L"A");
    oTimelineHandoffLoad(sameMachine, L"X", 1, L"M3", L"B");
    oTimelineHandoffLoad(sameMachine, L"X", 2, L"M1", L"B");
    const TzMachineTimeline held = gTimelineTestFirstTimeline(problem, sameMachine);
    oExpectText(L"held same-machine copy stops at admission", held.stopCode, L"TIMELINE_SERVICE_UNKNOWN", errors);
    oExpectBool(L"held copy has no release or arrival time",
                held.stopTransfer.has_value() && held.stopTransfer->copy == L"M1-01" &&
                    !held.stopTransfer->releaseMinute.has_value() && !held.stopTransfer->arrivalMinute.has_value(),
                true, errors);
    oExpectBool(L"refused claim creates no physical overlap",
                !qTimelineHandoffHasCode(held, L"TIMELINE_INSTANCE_OVERLAP"), true, errors);

    // Step 2: machine Y takes M1-01 on the same date, before X can hand it over.
    oTimelineHandoffSwapOpenings(problem);
    TzMachineDayConfig machineY = gTimelineTestAt(problem.machineDayConfigs, 0);
    machineY.machineId = L"Y";
    problem.machineDayConfigs.push_back(machineY);
    for (const TzCarrierOpeningState& opening : machineY.carrierOpeningStates)
        oTestSeenCopies(problem, machineY, opening.carrierId, {});
    TzMachineTopology topologyY = gTimelineTestAt(problem.machineTopologies, 0);
    topologyY.machineId = L"Y";
    problem.machineTopologies.push_back(topologyY);
    TzFactoryScheduleCand twoMachines;
    oTimelineHandoffLoad(twoMachines, L"X", 1, L"M1", L"A");
    oTimelineHandoffLoad(twoMachines, L"X", 2, L"M2", L"A");
    oTimelineHandoffLoad(twoMachines, L"Y", 2, L"M1", L"A");
    for (const TzMachineTimeline& timeline : gProjectCandidateTimelines(problem, twoMachines)) {
        oExpectBool(L"same-date claims use admission, not a clock note",
                    !qTimelineHandoffHasCode(timeline, L"TIMELINE_CROSS_MACHINE_CLOCK_UNVERIFIED"), true, errors);
        if (timeline.machineId == L"X") {
            oExpectBool(L"donor completes", timeline.qDrained, true, errors);
            continue;
        }
        oExpectText(L"early cross-machine mount is refused", timeline.stopCode, L"TIMELINE_SERVICE_UNKNOWN", errors);
        const auto& transfer = timeline.stopTransfer;
        oExpectBool(L"refusal follows the clock",
                    transfer.has_value() && transfer->arrivalMinute.has_value() &&
                        transfer->mountBeginMinute.has_value() &&
                        *transfer->arrivalMinute > *transfer->mountBeginMinute,
                    true, errors);
    }

    // Step 3: Y takes M1-01 the next day; X holds it for a heating of 1441 minutes, so both days
    // drain and both note the overlap of X's shot with Y's mount.
    const std::int64_t start = gTimelineAbsoluteMinute(TzCalendarInstant{kTimelineTestDate, 480});
    problem.lastDate = L"2026-09-08";
    TzMachineDayConfig& configY = gTimelineTestAt(problem.machineDayConfigs, problem.machineDayConfigs.size() - 1);
    configY.date = L"2026-09-08";
    oTestForgetCopies(problem, kTimelineTestDate, L"Y", L"");
    for (const TzCarrierOpeningState& opening : configY.carrierOpeningStates)
        oTestSeenCopies(problem, configY, opening.carrierId, {});
    gTimelineTestAt(problem.moldCycleRecipes, 0).cycleTimes.heating = gTimelineStopWindow(1441, 1441, 1443);
    TzFactoryScheduleCand twoDates;
    oTimelineHandoffLoad(twoDates, L"X", 1, L"M1", L"A");
    oTimelineHandoffLoad(twoDates, L"X", 2, L"M2", L"A");
    oTimelineHandoffLoad(twoDates, L"Y", 1, L"M1", L"A", L"2026-09-08");
    const std::wstring reference = L"X|Y|M1-01|" + std::to_wstring(start + 1440) + L"|" + std::to_wstring(start + 1447);
    for (const TzMachineTimeline& timeline : gProjectCandidateTimelines(problem, twoDates)) {
        oExpectBool(L"cross-date handoff remains drained", timeline.qDrained, true, errors);
        oExpectTimingFinding(timeline.diagnostics, L"TIMELINE_CROSS_MACHINE_CLOCK_UNVERIFIED", reference,
                             TzTimingDiagnosticSeverity::Note, errors);
    }
}

}  // namespace zarncli
