// The timing steps the beam and the date walker run most: the thermal assessment of a
// three-mold load (every proposed load is assessed), the reconciliation of the carried
// openings of one date of the large generated problem, and the ring model of a six-station
// synchronized machine with heating, pre-cooling and cooling routes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "scheduler/problem/problem_reader.h"
#include "scheduler/timing/carried_openings.h"
#include "scheduler/timing/load_thermal.h"
#include "scheduler/timing/ring_checks.h"
#include "support/scheduler_problem_documents.h"

namespace {

const std::wstring kDate = L"2026-01-11";

TzDurationWindow gWindow(std::int32_t minimum, std::int32_t target, std::int32_t maximum) {
    return {minimum, target, maximum, TzTimingBasis::Measured};
}

// Three molds with recipes (one with a pre-cooling window), machine overrides for two of them
// and a configured machine day, so every step of the recipe resolution runs.
TzProblem gThermalProblem() {
    TzProblem problem;
    std::vector<TqMold> copies;
    for (const wchar_t* moldId : {L"MA", L"MB", L"MC"}) {
        TqMold copy;
        copy.name = moldId;
        copy.instanceId = std::wstring(moldId) + L"#1";
        copy.heatMinutes = 24;
        copies.push_back(copy);
        TzMoldCycleRecipe recipe;
        recipe.moldId = moldId;
        recipe.standing = TzProcessStanding::Approved;
        recipe.cycleTimes.heating = gWindow(18, 22, 30);
        recipe.cycleTimes.cooling = gWindow(15, 20, 28);
        problem.moldCycleRecipes.push_back(recipe);
    }
    problem.factory.moldManager.oSetMolds(copies);
    problem.moldCycleRecipes[1].cycleTimes.preCooling = gWindow(3, 5, 8);
    for (const wchar_t* moldId : {L"MA", L"MC"}) {
        TzMachineMoldCycleOverride override;
        override.machineId = L"M1";
        override.moldId = moldId;
        override.cycleTimes.heating = gWindow(20, 26, 29);
        override.standing = TzProcessStanding::ObservedOnly;
        problem.machineMoldCycleOverrides.push_back(override);
    }
    problem.scheduleRuleProfile.practicedCountsAsApproved = true;
    TzMachineDayConfig config;
    config.date = kDate;
    config.machineId = L"M1";
    config.nominalCycleMinutes = 60;
    problem.machineDayConfigs.push_back(config);
    return problem;
}

void BM_AssessLoadThermalWindows(benchmark::State& state) {
    const TzProblem problem = gThermalProblem();
    const std::vector<TzMoldQty> load = {{L"MC", 1, {}, false}, {L"MA", 2, {}, false}, {L"MB", 1, {}, false}};
    for (auto _ : state) {
        TzLoadThermalAssessment assessment = gAssessLoadThermalWindows(problem, L"M1", load, kDate);
        benchmark::DoNotOptimize(assessment);
    }
    state.SetItemsProcessed(state.iterations());
}

// The large problem (20 machines x 4 arms x 60 dates) with a "seen" mold-copies line for every
// arm on every date: the generated log sights copies only on a machine the plan does not
// configure, so the sightings the floor would report are added here. The copies seen move
// from arm to arm between dates, so a reconciliation also takes copies off other carriers.
TzProblem gLargeProblemWithSightings() {
    TzProblem problem = zarncli::gSchedulerProblemFromJsonText(gSchedulerProblemDocument(gLargeProblemDocumentSize()));
    std::vector<TzMoldCopiesLine>& lines = problem.moldCopyLocations.moldCopiesLines;
    std::int32_t carrier = 0;
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
        for (const TzMachineArm& arm : config.arms) {
            const std::int32_t date = static_cast<std::int32_t>(&config - problem.machineDayConfigs.data()) / 20;
            const std::wstring mold = L"MOLD-" + std::to_wstring(10000 + (carrier++ % 80 + 7 * date) % 400).substr(1);
            lines.push_back(
                {config.machineId, arm.armId, L"seen", config.date, {{mold + L"#1", mold}, {mold + L"#2", mold}}});
        }
    }
    return problem;
}

void BM_ReconcileTimelineOpenings(benchmark::State& state) {
    const TzProblem problem = gLargeProblemWithSightings();
    const std::wstring previous = L"2026-01-10";
    const TzCarriedOpenings carried =
        gReconcileTimelineOpenings(problem, previous, gMoldCopyOpenings(problem, previous, true));
    std::size_t disagreements = 0;
    for (auto _ : state) {
        TzCarriedOpenings openings = gReconcileTimelineOpenings(problem, kDate, carried);
        disagreements = openings.diagnostics.size();
        benchmark::DoNotOptimize(openings);
    }
    state.counters["carriers"] = static_cast<double>(carried.carriers.size());
    state.counters["disagreements"] = static_cast<double>(disagreements);
}

TzTransition gEdge(const wchar_t* from, const wchar_t* to) {
    TzTransition transition;
    transition.transitionId = std::wstring(from) + L">" + to;
    transition.fromStationId = from;
    transition.toStationId = to;
    transition.duration = {-1, 2, -1, TzTimingBasis::Measured};
    transition.movementResourceIds = {L"INDEXER"};
    transition.coupledMoveId = L"index";
    return transition;
}

TzProcessRouteRule gRule(TzCyclePhase phase, std::vector<TzProcessRouteStep> steps) {
    return {phase, TzRouteMode::OrderedSplit, std::move(steps)};
}

void BM_SynchronizedRing(benchmark::State& state) {
    TzMachineTopology topology;
    topology.machineId = L"1800-M03";
    topology.dispatchMode = TzDispatchMode::SynchronizedIndex;
    topology.carrierIds = {L"A4", L"A2", L"A3", L"A1", L"A6", L"A5"};
    const std::vector<const wchar_t*> ring = {L"LOAD-1", L"HEAT-1", L"HEAT-2", L"PRECOOL-1", L"COOL-1", L"UNLOAD-1"};
    for (std::size_t i = 0; i < ring.size(); ++i)
        topology.transitions.push_back(gEdge(ring[i], ring[(i + 1) % ring.size()]));
    topology.processRouteRules = {
        gRule(TzCyclePhase::Heating, {{L"HEAT-1", 400}, {L"HEAT-2", 600}}),
        gRule(TzCyclePhase::PreCooling, {{L"PRECOOL-1", 1000}}),
        gRule(TzCyclePhase::Cooling, {{L"COOL-1", 1000}}),
        gRule(TzCyclePhase::Demolding, {{L"UNLOAD-1", 1000}}),
        gRule(TzCyclePhase::Unmounting, {{L"UNLOAD-1", 1000}}),
        gRule(TzCyclePhase::Mounting, {{L"LOAD-1", 1000}}),
        gRule(TzCyclePhase::ChargeAndClose, {{L"LOAD-1", 1000}}),
    };
    std::size_t findings = 0;
    for (auto _ : state) {
        TzMachineTimeline timeline;
        timeline.date = kDate;
        timeline.machineId = topology.machineId;
        TzSynchronizedRing model = gSynchronizedRing(timeline, topology, true);
        findings = timeline.diagnostics.size();
        benchmark::DoNotOptimize(model);
    }
    state.counters["findings"] = static_cast<double>(findings);
}

}  // namespace

BENCHMARK(BM_AssessLoadThermalWindows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReconcileTimelineOpenings)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SynchronizedRing)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
