// The shape-aware stage on the molds its tests use: a staircase L placed into the notch of one
// at the spider centre (the stage alone: slides, point contacts, the first feasible check), and
// the greedy core nesting two small imported Ls that their footprints cannot place.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "devtools/q4_fixtures.h"
#include "layout/core/greedy_core.h"
#include "layout/packing/pack_rects.h"
#include "layout/shape/shape_aware_stage.h"
#include "support/layout_fixtures.h"

namespace {

void BM_StaircaseLIntoTheNotch(benchmark::State& state) {
    const std::vector<TqMold> molds = {zarncli::gQ4PerformanceRecoveryFixture().molds[0]};
    const TqArmSpec arm = zarntest::gUniformOffsetArm(3200.0);
    const std::int64_t spiderRadius = 1600000;
    const tqlayout::TqPackRect rect = tqlayout::gPackRectFromMold(0, molds, arm, spiderRadius);
    std::size_t placed = 0;
    for (auto _ : state) {
        tqlayout::TqPackBin bin;
        tqlayout::oAddPlacedRect(bin, rect, {0, 0, 1400000, 1800000, 0, 0.0, false});
        std::vector<tqlayout::TqPackRect> rects = {rect};
        bool qStopped = false;
        tqlayout::qTryPlaceShapeAwareRectsSingle(bin, rects, molds, arm, spiderRadius, zarntest::gClearanceRules(),
                                                 nullptr, &qStopped);
        placed = bin.placed.size();
        benchmark::DoNotOptimize(placed);
    }
    state.counters["placed"] = static_cast<double>(placed);
}
BENCHMARK(BM_StaircaseLIntoTheNotch)->Unit(benchmark::kMillisecond);

void BM_CoreNestsTwoLs(benchmark::State& state) {
    const auto asset = std::make_shared<const zarncli::TqGeometryAsset>(zarntest::gImportedLAsset());
    const std::vector<TqMold> molds = {zarntest::gAssetMold(asset)};
    const TqArmSpec arm = zarntest::gUniformOffsetArm(370.0);
    TqLayoutOptions options;
    options.ruleProfile = zarntest::gClearanceRules();
    std::int32_t placed = 0;
    for (auto _ : state) {
        const TqLayoutResult result = tqlayout::gSolveGreedyRoundPackCore(
            molds, {2}, arm, nullptr, tqlayout::TqPackOrderMode::Tightness, options, nullptr);
        placed = static_cast<std::int32_t>(result.placedRects.size());
        benchmark::DoNotOptimize(placed);
    }
    state.counters["placed"] = placed;
}
BENCHMARK(BM_CoreNestsTwoLs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
