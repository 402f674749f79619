// The layout solver judged on whole cases. The heading-table gate of `layout q4-perf` on the
// off-centre L and the staircase fixtures: five samples per heading table, every solve within
// 15 s, the four-heading p95 at most twice the two-heading one, stable fingerprints, reconciled
// counters, and for the staircase the half turn probed, never budget-stopped and the certified
// nest recovered. Packing quality: equal round molds against the best-known packings of n equal
// circles in a circle, and the mixed boxes of the sample scaled to 20 and 40 copies with their
// utilisation and balance.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "devtools/layout_sample.h"
#include "devtools/q4_report.h"
#include "factory/factory.h"
#include "layout/entry/layout_solver.h"
#include "layout/entry/tq_solver.h"
#include "layout/memo/layout_memo.h"
#include "support/pack_fixtures.h"

namespace {

// Both heading tables of the fixture, judged by the gates of `layout q4-perf`.
void oQ4Gate(benchmark::State& state, zarncli::TqQ4PerformanceFixture (*fixtureOf)()) {
    oSetLayoutMemoBudget(0, 4);
    zarncli::TqQ4PerformanceFixtureResult result;
    result.fixture = fixtureOf();
    for (auto _ : state) {
        result.twoHeadings = zarncli::gRunQ4PerformanceTable(result.fixture, false);
        result.fourHeadings = zarncli::gRunQ4PerformanceTable(result.fixture, true);
    }
    zarncli::oEvaluateQ4PerformanceFixture(result);
    const zarncli::TqQ4PerformanceSummary& two = result.twoHeadings.summary;
    const zarncli::TqQ4PerformanceSummary& four = result.fourHeadings.summary;
    state.counters["p95TwoMs"] = two.solveP95Ms;
    state.counters["p95FourMs"] = four.solveP95Ms;
    state.counters["p95Ratio"] = two.solveP95Ms > 0 ? four.solveP95Ms / two.solveP95Ms : 0.0;
    state.counters["maxWallMs"] = std::max(two.wallMaxMs, four.wallMaxMs);
    state.counters["stable"] = two.qHashesStable && four.qHashesStable;
    state.counters["reconciled"] = two.qCounterMapsReconcile && four.qCounterMapsReconcile;
    state.counters["recovery180"] = result.qRecovery180Healthy;
    state.counters["placedTwo"] = result.twoHeadings.runs.empty() ? 0 : result.twoHeadings.runs.back().placedCount;
    state.counters["placedFour"] = result.fourHeadings.runs.empty() ? 0 : result.fourHeadings.runs.back().placedCount;
    state.counters["passed"] = result.qPassed;
}

void BM_Q4GateOffCentreL(benchmark::State& state) { oQ4Gate(state, zarncli::gQ4OrdinarySelectorFixture); }
void BM_Q4GateStaircase(benchmark::State& state) { oQ4Gate(state, zarncli::gQ4PerformanceRecoveryFixture); }
BENCHMARK(BM_Q4GateOffCentreL)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Q4GateStaircase)->Iterations(1)->Unit(benchmark::kMillisecond);

// One machine arm in a fresh factory and a request that adds every copy.
TqLayoutRequest gArmRequest(TqFactory& factory, const TqArmSpec& arm, const std::vector<TqMold>& molds,
                            const std::vector<int>& quantities) {
    factory.oClear();
    TqLayoutRequest request;
    TqMachine machine;
    machine.machineId = L"BenchMachine";
    machine.arms.push_back({L"A", 0, factory.armSpecMaster.oAdd(arm)});
    request.arm = {factory.machineManager.oAdd(machine), 0};
    for (std::size_t i = 0; i < molds.size(); ++i) {
        for (int copy = 0; copy < quantities[i]; ++copy)
            request.addITqMolds.push_back(factory.moldManager.oAdd(molds[i]));
    }
    return request;
}

// Best-known radius of the smallest circle holding n unit circles.
double gBestKnownContainerRadius(int n) {
    switch (n) {
        case 3: return 2.1547;
        case 4: return 2.4142;
        case 5: return 2.7013;
        case 6:
        case 7: return 3.0;
        case 8: return 3.3048;
        case 9: return 3.6131;
        case 11: return 3.9238;
        case 19: return 4.8637;
        default: return 0.0;
    }
}

// 2(n + 2) drums of 200 mm on a straight arm whose fit radius is the spider radius, set 0.2 %
// above the best-known container radius of n such drums.
void BM_EqualCircles(benchmark::State& state) {
    oSetLayoutMemoBudget(0, 4);
    const int n = static_cast<int>(state.range(0));
    const std::int64_t diameterUm = 200000;
    const auto radiusUm = static_cast<std::int64_t>(std::llround(100000.0 * gBestKnownContainerRadius(n) * 1.002));
    TqArmSpec arm;
    arm.model = L"Circles";
    arm.armType = TqArmType::Straight;
    arm.straightSpiderDiameterUm = 2 * radiusUm;
    arm.spiderDiameterUm = 2 * radiusUm;
    arm.rotationEnvelopeDiameterUm = 20 * radiusUm;
    arm.centerDeadHeightUm = 0;
    arm.spiders = arm.gDefaultSpiders();
    TqMold drum = zarntest::gBoxMold(200000, 200000, 100000, 10);
    drum.name = L"Drum";
    drum.footprintXUm = drum.footprintZUm = diameterUm;
    drum.qCircleFootprint = true;
    TqFactory factory;
    const TqLayoutRequest request = gArmRequest(factory, arm, {drum}, {2 * (n + 2)});
    TqSolverSettings settings;
    settings.searchProfile.mode = TqSearchMode::balanced;
    settings.searchProfile.qUsePolarRings = true;
    settings.ruleProfile.moldToMoldClearanceMinUm = 0;
    settings.ruleProfile.moldToMoldClearanceTargetUm = 0;
    TqLayoutResult result;
    for (auto _ : state) result = TqLayoutSolver(factory).gSolve(request, &settings);
    state.counters["n"] = n;
    state.counters["upper"] = static_cast<double>(result.upperPlacedRects.size());
    state.counters["lower"] = static_cast<double>(result.lowerPlacedRects.size());
    state.counters["shortfall"] =
        n - static_cast<double>(std::min(result.upperPlacedRects.size(), result.lowerPlacedRects.size()));
}
BENCHMARK(BM_EqualCircles)
    ->ArgName("n")
    ->Arg(3)
    ->Arg(4)
    ->Arg(5)
    ->Arg(6)
    ->Arg(7)
    ->Arg(8)
    ->Arg(9)
    ->Arg(11)
    ->Arg(19)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The sample's three boxes in its 2 : 2 : 3 proportion, 20 or 40 copies, on the sample arm.
void BM_MixedSample(benchmark::State& state) {
    oSetLayoutMemoBudget(0, 4);
    const int copies = static_cast<int>(state.range(0));
    const std::vector<int> quantities = copies == 20 ? std::vector<int>{6, 6, 8} : std::vector<int>{11, 11, 18};
    const zarncli::TqCliSampleLayout sample = zarncli::gSampleLayout();
    const std::vector<TqMold>& molds = sample.molds;
    const TqArmSpec& arm = sample.arm;
    TqFactory factory;
    const TqLayoutRequest request = gArmRequest(factory, arm, molds, quantities);
    TqSolverSettings settings;
    settings.searchProfile.mode = static_cast<TqSearchMode>(state.range(1));
    TqLayoutResult result;
    for (auto _ : state) result = TqLayoutSolver(factory).gSolve(request, &settings);
    const double radiusMm = static_cast<double>(arm.gSpiderDiameterUm()) / 2000.0;
    const double spiderMm2 = std::numbers::pi * radiusMm * radiusMm;
    double askedMm2 = 0;
    for (std::size_t i = 0; i < molds.size(); ++i)
        askedMm2 += quantities[i] * (molds[i].footprintXUm / 1000.0) * (molds[i].footprintZUm / 1000.0);
    state.counters["placed"] = result.placedCount;
    state.counters["requested"] = result.requestedCount;
    state.counters["upperUtil"] = result.upperAreaMm2 / spiderMm2;
    state.counters["lowerUtil"] = result.lowerAreaMm2 / spiderMm2;
    state.counters["areaBound"] = std::min(1.0, askedMm2 / (2 * spiderMm2));
    state.counters["cogOffsetMm"] = result.centerOfGravityOffsetMm;
    state.counters["cogHMm"] = result.centerOfGravityHMm;
}
BENCHMARK(BM_MixedSample)
    ->ArgNames({"copies", "mode"})
    ->ArgsProduct({{20, 40}, {0, 1, 2}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
