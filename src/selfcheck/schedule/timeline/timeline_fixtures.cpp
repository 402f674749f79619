/*
 * Cuts a base timing problem down to one machine and one day, then rebuilds its stations, arms,
 * transitions and opening states in a single loop, so that entry k of those lists belongs
 * together. The problem has to be built first, because the loader walks the arms configured in it
 * to fill a candidate. A timeline projected from the two then goes to the end check, which adds
 * failures to the caller's error list instead of stopping the run.
 */
#include "selfcheck/schedule/timeline/timeline_fixtures.h"

#include <iostream>
#include <vector>

#include "selfcheck/schedule/fixtures/mold_copy_fixtures.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"
#include "selfcheck/schedule/timing/timing_fixtures.h"
#include "selfcheck/schedule/timing/timing_scenarios.h"

namespace zarncli {
namespace {

const std::vector<std::wstring>& gTimelineRingStations(std::int32_t stationCount) {
    // The lists are function statics, so the returned reference stays valid after the call.
    static const std::vector<std::wstring> three = {L"SERVICE", L"OVEN", L"COOLER"};
    static const std::vector<std::wstring> four = {L"SERVICE", L"OVEN-1", L"OVEN-2", L"COOLER"};
    return stationCount == 3 ? three : four;
}

// The first station serves the molds, the last cools them, the ones between heat.
std::vector<TzStationCapability> gTimelineRingCapabilities(std::int32_t k, std::int32_t stationCount) {
    // Tested before the cooling case, so in a ring of one station, where k is both first and last,
    // the station serves.
    if (k == 0) return {TzStationCapability::Load, TzStationCapability::Unload, TzStationCapability::ToolChange};
    if (k == stationCount - 1) return {TzStationCapability::Cool};
    return {TzStationCapability::Heat};
}

// The arm takes the carrier's id as its own. Since armIndex is 0 throughout, the id is what tells
// the arms apart, and the loader picks arm A by it.
TzMachineArm gTimelineRingArm(const std::wstring& carrierId) {
    TzMachineArm arm;
    arm.armId = carrierId;
    arm.armIndex = 0;
    arm.armType.clear();
    arm.qAvailable = true;
    return arm;
}

// Builds one step of the ring, for example SERVICE-TO-OVEN. The steps share one movement resource
// and one coupled move id, so they form a single index and must keep equal durations: a step with
// another target time is refused as TIMELINE_INDEX_MOVE_INCONSISTENT.
TzTransition gTimelineRingTransition(const std::wstring& from, const std::wstring& to) {
    TzTransition transition;
    transition.transitionId = from + L"-TO-" + to;
    transition.fromStationId = from;
    transition.toStationId = to;
    transition.duration = {2, 2, 2, TzTimingBasis::Standard};
    transition.movementResourceIds = {L"INDEX"};
    transition.coupledMoveId = L"TURRET";
    return transition;
}

}  // namespace

TzProblem gTimelineTestProblem(std::int32_t stationCount, bool warm) {
    TzProblem problem = gTimingTestProblem(stationCount);
    problem.lastDate = kTimelineTestDate;
    problem.firstDate = problem.lastDate;
    problem.editPolicy.machineDayStartMinute = 480;
    problem.editPolicy.machineDayEndMinute = 1080;
    // Keeps the first topology and the first day. Taking begin() + 1 relies on the base problem
    // having at least one of each.
    problem.machineTopologies.erase(problem.machineTopologies.begin() + 1, problem.machineTopologies.end());
    problem.machineDayConfigs.erase(problem.machineDayConfigs.begin() + 1, problem.machineDayConfigs.end());

    TzMachineDayConfig& config = gTimelineTestAt(problem.machineDayConfigs, 0);
    config.date = kTimelineTestDate;
    config.cycleSlotCount = 8;
    config.arms.clear();
    config.carrierOpeningStates.clear();
    oTestForgetCopies(problem, L"", L"", L"");

    // The process route rules are not cleared below: they come from the base problem, and the
    // four-station ring alone replaces its heating steps.
    TzMachineTopology& topology = gTimelineTestAt(problem.machineTopologies, 0);
    topology.carrierIds.clear();
    topology.stationInstances.clear();
    topology.transitions.clear();
    topology.movementResources = {{L"INDEX", 1}};

    const std::vector<std::wstring>& stations = gTimelineRingStations(stationCount);
    for (std::int32_t k = 0; k < stationCount; ++k) {
        const std::wstring carrierId(1, static_cast<wchar_t>(L'A' + k));
        const std::wstring& station = gTimelineTestAt(stations, static_cast<std::size_t>(k));
        // The modulo closes the ring: with three stations, k = 2 gives (2 + 1) % 3 = 0, the step
        // COOLER-TO-SERVICE.
        const std::wstring& next = gTimelineTestAt(stations, static_cast<std::size_t>((k + 1) % stationCount));
        config.arms.push_back(gTimelineRingArm(carrierId));
        topology.carrierIds.push_back(carrierId);
        topology.stationInstances.push_back({station, gTimelineRingCapabilities(k, stationCount), 1});
        topology.transitions.push_back(gTimelineRingTransition(station, next));
        TzOpeningShotState state = TzOpeningShotState::NoActiveShot;
        if (warm) state = k == 0 ? TzOpeningShotState::ReadyForService : TzOpeningShotState::ReadyForStationWork;
        config.carrierOpeningStates.push_back({carrierId, station, state});
        std::vector<std::wstring> seen;
        // Copy numbers count from 1 while k counts from 0, so A holds M1-01 and C holds M1-03.
        if (warm) seen.push_back(L"M1-0" + std::to_wstring(k + 1));
        oTestSeenCopies(problem, config, carrierId, seen);
    }
    topology.dispatchMode = TzDispatchMode::SynchronizedIndex;

    if (stationCount == 4) {
        for (TzProcessRouteRule& rule : topology.processRouteRules)
            if (rule.phase == TzCyclePhase::Heating) rule.steps = {{L"OVEN-1", 500}, {L"OVEN-2", 500}};
    }
    // Mounting, charging and demolding keep the times of the base problem, so the expected ends of
    // the scenarios depend on those as well.
    for (TzMoldCycleRecipe& recipe : problem.moldCycleRecipes) {
        recipe.cycleTimes.heating = {12, 12, 12, TzTimingBasis::Standard};
        recipe.cycleTimes.cooling = {18, 18, 18, TzTimingBasis::Standard};
    }
    return problem;
}

void oTimelineTestLoads(TzFactoryScheduleCand& candidate, const TzProblem& problem, std::int32_t cycles,
                        bool allArms) {
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
        for (const TzMachineArm& arm : config.arms) {
            // With three arms and two cycles this adds two loads, or six when allArms is set.
            if (!allArms && arm.armId != L"A") continue;
            for (std::int32_t cycle = 1; cycle <= cycles; ++cycle)
                oTimingTestLoad(candidate, config.machineId, cycle, {gTimingTestMolds(L"M1", 1)}, config.date,
                                arm.armId);
        }
    }
    // Runs after the loads because they are what puts machine days into a fresh candidate.
    for (TzMachineDay& day : candidate.machineDays) day.cycleSlotCount = 8;
}

void oExpectTimelineEnd(const TzMachineTimeline& timeline, std::int64_t expectedEnd, TqCliErrorList& errors) {
    // A timeline without an end fails both checks below, as -1 matches none of the ends the
    // scenarios expect.
    const std::int64_t actualEnd = timeline.endOffset.value_or(-1);
    oExpectBool(L"proved end", timeline.endOffset.has_value(), true, errors);
    oExpectInt(L"projected end", actualEnd, expectedEnd, errors);
    // Written as one text: the case runs may leave a number format of their own on the stream.
    std::wcout << L"  timeline: " + timeline.date + L"|" + timeline.machineId +
                      L", expectedEnd=" + std::to_wstring(expectedEnd) + L", actualEnd=" + std::to_wstring(actualEnd) +
                      L", dwells=" + std::to_wstring(timeline.dwells.size()) +
                      L", commonMoves=" + std::to_wstring(timeline.moves.size()) + L"\n";
}

}  // namespace zarncli
