// The work cap of a deterministic search: how many counted steps realistic requests use and
// how long a pathological request runs before the cap stops it. A sweep stands in for one
// portfolio solve: every pack order with and without polar rings through the greedy core and
// the geometry policy, under one deadline, for the sample boxes, 20 and 40 mixed boxes. The
// pathological request is 400 copies of a 100 mm box through one greedy core run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "devtools/layout_sample.h"
#include "factory/arm_specs.h"
#include "factory/mold.h"
#include "layout/core/greedy_core.h"
#include "layout/evaluation/geometry_policy.h"
#include "layout/options/layout_options.h"
#include "layout/packing/pack_records.h"
#include "layout/packing/shape_gates.h"
#include "support/pack_fixtures.h"

namespace {


TqLayoutOptions gOptions(TqSearchMode mode) {
    TqLayoutOptions options;
    options.qCn = false;
    options.searchProfile.mode = mode;
    return tqlayout::gOptionsWithSearchDefaults(options);
}

// range(0): 0 the sample, otherwise the count of mixed boxes; range(1): the search mode.
void BM_SweepWork(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<int> quantities =
        n == 0 ? std::vector<int>{2, 2, 3} : std::vector<int>{n / 3, n / 3, n - 2 * (n / 3)};
    const zarncli::TqCliSampleLayout sample = zarncli::gSampleLayout();
    const std::vector<TqMold>& molds = sample.molds;
    const TqArmSpec& arm = sample.arm;
    const TqLayoutOptions options = gOptions(static_cast<TqSearchMode>(state.range(1)));
    std::uint64_t steps = 0;
    std::uint64_t largestRun = 0;
    for (auto _ : state) {
        const tqlayout::TqSearchDeadline deadline = tqlayout::gSearchDeadline(options);
        largestRun = 0;
        for (int order = 0; order < 16; ++order) {
            for (const bool qPolar : {false, true}) {
                TqLayoutOptions run = options;
                run.searchProfile.qUsePolarRings = qPolar;
                const std::uint64_t before = tqlayout::gSearchWorkSteps(deadline);
                TqLayoutResult result = tqlayout::gSolveGreedyRoundPackCore(
                    molds, quantities, arm, nullptr, static_cast<tqlayout::TqPackOrderMode>(order), run, &deadline);
                oApplyLayoutGeometryPolicy(result, molds, arm, run.ruleProfile, &quantities,
                                           tqlayout::qGeometrySearchDeadlineExpired, &deadline, false, false);
                largestRun = std::max(largestRun, tqlayout::gSearchWorkSteps(deadline) - before);
            }
        }
        steps = tqlayout::gSearchWorkSteps(deadline);
        benchmark::DoNotOptimize(steps);
    }
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["largestRun"] = static_cast<double>(largestRun);
    state.counters["capShare"] = static_cast<double>(steps) / static_cast<double>(tqlayout::kLayoutSearchWorkCapSteps);
}
BENCHMARK(BM_SweepWork)->ArgsProduct({{0, 20, 40}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FourHundredBoxesCapped(benchmark::State& state) {
    TqMold small = zarntest::gBoxMold(100000, 100000, 100000, 5);
    small.name = L"Small";
    const std::vector<TqMold> molds = {small};
    const std::vector<int> quantities = {400};
    const TqArmSpec arm = zarncli::gSampleLayout().arm;
    const TqLayoutOptions options = gOptions(TqSearchMode::fast);
    std::uint64_t steps = 0;
    std::int32_t placed = 0;
    for (auto _ : state) {
        const tqlayout::TqSearchDeadline deadline = tqlayout::gSearchDeadline(options);
        const TqLayoutResult result = tqlayout::gSolveGreedyRoundPackCore(
            molds, quantities, arm, nullptr, tqlayout::TqPackOrderMode::Tightness, options, &deadline);
        steps = tqlayout::gSearchWorkSteps(deadline);
        placed = result.placedCount;
        benchmark::DoNotOptimize(placed);
    }
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["placed"] = placed;
}
BENCHMARK(BM_FourHundredBoxesCapped)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
