// Single greedy core runs on the straight 2600 mm sample arm: the three-box sample under each
// pack order, growing numbers of identical and mixed boxes, round molds with polar rings, and
// a balanced search whose leftovers go through assignment improvement and ejection.
#include <benchmark/benchmark.h>

#include <vector>

#include "devtools/layout_sample.h"
#include "factory/arm_specs.h"
#include "factory/mold.h"
#include "layout/core/greedy_core.h"
#include "layout/packing/pack_records.h"
#include "support/pack_fixtures.h"

namespace {

using tqlayout::TqPackOrderMode;


TqLayoutOptions gFastOptions() {
    TqLayoutOptions options;
    options.qCn = false;
    return options;
}

void oRun(benchmark::State& state, const std::vector<TqMold>& molds, const std::vector<int>& quantities,
          TqPackOrderMode mode, const TqLayoutOptions& options) {
    const TqArmSpec arm = zarncli::gSampleLayout().arm;
    std::int32_t placed = 0;
    for (auto _ : state) {
        const TqLayoutResult result =
            tqlayout::gSolveGreedyRoundPackCore(molds, quantities, arm, nullptr, mode, options, nullptr);
        placed = result.placedCount;
        benchmark::DoNotOptimize(placed);
    }
    state.counters["placed"] = placed;
}

void BM_SampleCore(benchmark::State& state) {
    oRun(state, zarncli::gSampleLayout().molds, {2, 2, 3}, static_cast<TqPackOrderMode>(state.range(0)), gFastOptions());
}
BENCHMARK(BM_SampleCore)->DenseRange(0, 15)->Unit(benchmark::kMillisecond);

// range(0): box count; range(1): 0 identical Box C copies, 1 mixed thirds of the sample boxes.
void BM_Boxes(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool qMixed = state.range(1) == 1;
    const std::vector<int> quantities =
        qMixed ? std::vector<int>{n / 3, n / 3, n - 2 * (n / 3)} : std::vector<int>{0, 0, n};
    oRun(state, zarncli::gSampleLayout().molds, quantities, TqPackOrderMode::Tightness, gFastOptions());
}
BENCHMARK(BM_Boxes)->ArgsProduct({{10, 20, 40}, {0, 1}})->Unit(benchmark::kMillisecond);

// The same with load-only set: where everything fits no refinement runs, so the difference
// to BM_Boxes is the refinement's share.
void BM_BoxesLoadOnly(benchmark::State& state) {
    TqLayoutOptions options = gFastOptions();
    options.searchProfile.qLoadOnly = true;
    const int n = static_cast<int>(state.range(0));
    oRun(state, zarncli::gSampleLayout().molds, {n / 3, n / 3, n - 2 * (n / 3)}, TqPackOrderMode::Tightness, options);
}
BENCHMARK(BM_BoxesLoadOnly)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_RoundPolarRings(benchmark::State& state) {
    TqMold round = zarntest::gBoxMold(420000, 420000, 300000, 30);
    round.name = L"Round";
    round.qCircleFootprint = true;
    TqLayoutOptions options = gFastOptions();
    options.searchProfile.qUsePolarRings = true;
    oRun(state, {round}, {12}, TqPackOrderMode::Tightness, options);
}
BENCHMARK(BM_RoundPolarRings)->Unit(benchmark::kMillisecond);

// Balanced mode with more boxes than fit: assignment improvement and ejection both run.
void BM_BalancedEjection(benchmark::State& state) {
    TqLayoutOptions options = gFastOptions();
    options.searchProfile.mode = TqSearchMode::balanced;
    options.searchProfile.timeBudgetMs = 60;
    const int n = static_cast<int>(state.range(0));
    oRun(state, zarncli::gSampleLayout().molds, {n / 3, n / 3, n - 2 * (n / 3)}, TqPackOrderMode::Tightness, options);
}
BENCHMARK(BM_BalancedEjection)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
