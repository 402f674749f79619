// The layout solver through its front door: the three-box sample on the straight 2600 mm arm
// in each search mode (deterministic, memo off, median of 50 solves), 20 and 40 mixed boxes,
// a memo hit against the cold solve it spares, and how far an armed 60 ms balanced search of
// 30 boxes runs past its deadline.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "devtools/layout_sample.h"
#include "factory/factory.h"
#include "layout/entry/layout_solver.h"
#include "layout/memo/layout_memo.h"
#include "layout/options/layout_options.h"
#include "layout_state/layout_thread_state.h"
#include "support/pack_fixtures.h"

namespace {

constexpr std::uint64_t kMemoBytes = std::uint64_t{1} << 28;

TqSolverSettings gSettings(TqSearchMode mode, bool qDeterministic = true) {
    TqSolverSettings settings;
    settings.searchProfile.mode = mode;
    settings.searchProfile.qDeterministic = qDeterministic;
    return settings;
}

// `count` boxes of differing sizes and weights on the sample arm, each requested once.
TqLayoutRequest gMixedRequest(TqFactory& factory, int count) {
    TqLayoutRequest request = zarncli::gSampleLayoutRequest(factory);
    request.addITqMolds.clear();
    for (int i = 0; i < count; ++i) {
        const std::int64_t xMm = 260 + (i * 37) % 300;
        const std::int64_t zMm = 220 + (i * 53) % 260;
        const std::int64_t heightMm = 180 + (i * 29) % 220;
        TqMold mixed = zarntest::gBoxMold(xMm * 1000, zMm * 1000, heightMm * 1000, 20.0 + (i * 7) % 40);
        mixed.name = L"Mixed";
        request.addITqMolds.push_back(factory.moldManager.oAdd(mixed));
    }
    return request;
}

void oSolveBench(benchmark::State& state, const TqFactory& factory, const TqLayoutRequest& request,
                 const TqSolverSettings& settings) {
    oSetLayoutMemoBudget(0, 4);
    const TqLayoutSolver solver(factory);
    std::int32_t placed = 0;
    std::uint64_t workSteps = 0;  // the work-cap steps one solve counts
    for (auto _ : state) {
        const std::uint64_t before = tqlayout::gLayoutWorkStepCount;
        const TqLayoutResult result = solver.gSolve(request, &settings);
        workSteps = tqlayout::gLayoutWorkStepCount - before;
        placed = result.placedCount;
        benchmark::DoNotOptimize(placed);
    }
    state.counters["placed"] = placed;
    state.counters["workSteps"] = static_cast<double>(workSteps);
    state.counters["capShare"] =
        static_cast<double>(workSteps) / static_cast<double>(tqlayout::kLayoutSearchWorkCapSteps);
    state.counters["requested"] = static_cast<double>(request.addITqMolds.size());
}

void BM_SampleSolve(benchmark::State& state) {
    TqFactory factory;
    const TqLayoutRequest request = zarncli::gSampleLayoutRequest(factory);
    oSolveBench(state, factory, request, gSettings(static_cast<TqSearchMode>(state.range(0))));
}
BENCHMARK(BM_SampleSolve)
    ->ArgName("mode")
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->Repetitions(50)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_MixedBoxesSolve(benchmark::State& state) {
    TqFactory factory;
    const TqLayoutRequest request = gMixedRequest(factory, static_cast<int>(state.range(0)));
    oSolveBench(state, factory, request, gSettings(static_cast<TqSearchMode>(state.range(1))));
}
BENCHMARK(BM_MixedBoxesSolve)
    ->ArgNames({"boxes", "mode"})
    ->ArgsProduct({{20, 40}, {0, 1, 2}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Cold: the memo is emptied before each solve, so each one solves and stores.
void BM_MemoColdSolve(benchmark::State& state) {
    TqFactory factory;
    const TqLayoutRequest request = zarncli::gSampleLayoutRequest(factory);
    const TqSolverSettings settings = gSettings(TqSearchMode::balanced);
    oSetLayoutMemoBudget(kMemoBytes, 4);
    const TqLayoutSolver solver(factory);
    for (auto _ : state) {
        state.PauseTiming();
        gLayoutMemo().oClear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(solver.gSolve(request, &settings));
    }
    oSetLayoutMemoBudget(0, 4);
}
BENCHMARK(BM_MemoColdSolve)->Iterations(20)->Unit(benchmark::kMicrosecond);

void BM_MemoWarmHit(benchmark::State& state) {
    TqFactory factory;
    const TqLayoutRequest request = zarncli::gSampleLayoutRequest(factory);
    const TqSolverSettings settings = gSettings(TqSearchMode::balanced);
    oSetLayoutMemoBudget(0, 4);
    oSetLayoutMemoBudget(kMemoBytes, 4);
    const TqLayoutSolver solver(factory);
    benchmark::DoNotOptimize(solver.gSolve(request, &settings));
    const std::uint64_t hitsBefore = gLayoutMemo().gCounters().resultHits;
    for (auto _ : state) benchmark::DoNotOptimize(solver.gSolve(request, &settings));
    state.counters["hits"] = static_cast<double>(gLayoutMemo().gCounters().resultHits - hitsBefore);
    oSetLayoutMemoBudget(0, 4);
}
BENCHMARK(BM_MemoWarmHit)->Unit(benchmark::kMicrosecond);

// A balanced search with the live 60 ms deadline; the counters give how long past the budget
// the solve returned, at the 95th percentile and at worst.
void BM_ArmedDeadlineOvershoot(benchmark::State& state) {
    TqFactory factory;
    const TqLayoutRequest request = gMixedRequest(factory, 30);
    const TqSolverSettings settings = gSettings(TqSearchMode::balanced, false);
    oSetLayoutMemoBudget(0, 4);
    const TqLayoutSolver solver(factory);
    std::vector<double> overshootMs;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(solver.gSolve(request, &settings));
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        overshootMs.push_back(elapsed.count() - 60.0);
    }
    std::ranges::sort(overshootMs);
    const std::size_t p95 = (overshootMs.size() * 95 + 99) / 100 - 1;
    state.counters["p95OvershootMs"] = overshootMs[std::min(p95, overshootMs.size() - 1)];
    state.counters["maxOvershootMs"] = overshootMs.back();
}
BENCHMARK(BM_ArmedDeadlineOvershoot)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
