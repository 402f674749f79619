// Whole strategy-portfolio runs on the straight 2600 mm sample arm, deterministic (no deadline):
// the three-box sample in each search mode, and 20 and 40 mixed boxes, each reporting how many
// core runs the portfolio made and how many molds its best result placed.
#include <benchmark/benchmark.h>

#include <vector>

#include "factory/arm_specs.h"
#include "factory/mold.h"
#include "layout/layout_options.h"
#include "layout/result_ranking.h"
#include "layout/strategy_portfolio.h"
#include "sample_layout.h"

namespace {

// The sample's three boxes (2, 2 and 3 copies) or `copies` boxes of eight mixed sizes.
struct TqBenchRequest {
    std::vector<TqMold> molds;
    std::vector<int> quantities;
};

TqBenchRequest gRequest(int copies) {
    if (copies == 0) return {zarnbench::gSampleMolds(), {2, 2, 3}};
    TqBenchRequest request;
    for (int i = 0; i < 8; ++i) {
        request.molds.push_back(zarnbench::gBox(L"Mixed", 180 + 35 * i, 150 + 20 * (7 - i), 200 + 10 * i, 8 + 3 * i));
        request.quantities.push_back(copies / 8 + (i < copies % 8 ? 1 : 0));
    }
    return request;
}

void oPortfolio(benchmark::State& state) {
    const auto mode = static_cast<TqSearchMode>(state.range(0));
    const TqBenchRequest request = gRequest(static_cast<int>(state.range(1)));
    TqLayoutOptions options;
    options.qCn = false;
    options.searchProfile.mode = mode;
    options = tqlayout::gOptionsWithSearchDefaults(options);
    const TqArmSpec arm = zarnbench::gSampleArm();
    std::size_t runs = 0;
    std::int32_t placed = 0;
    for (auto _ : state) {
        TqLayoutCandidateBatch batch;
        gRunStrategyPortfolio(batch, request.molds, request.quantities, arm, {}, options, tqlayout::TqSearchDeadline{});
        runs = batch.results.size();
        placed = batch.results[gBestResultIndex(batch.results, batch.laneTags)].placedCount;
        benchmark::DoNotOptimize(placed);
    }
    state.counters["coreRuns"] = static_cast<double>(runs);
    state.counters["placed"] = placed;
}

// Mode (0 fast, 1 balanced, 2 deep), copies (0 for the sample).
BENCHMARK(oPortfolio)
    ->ArgNames({"mode", "copies"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({0, 20})
    ->Args({1, 20})
    ->Args({0, 40})
    ->Args({1, 40})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
