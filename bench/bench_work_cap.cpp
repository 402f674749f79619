// The work cap of a deterministic search: how many counted steps realistic requests use and
// how long a pathological request runs before the cap stops it. A sweep stands in for one
// portfolio solve: every pack order with and without polar rings through the greedy core and
// the geometry policy, under one deadline, for the sample boxes, 20 and 40 mixed boxes. The
// pathological requests are 400 copies of a 100 mm box through one greedy core run, and whole
// solves at the case limits: 7 placeable copies among 99,993 that fit nowhere (on a straight
// arm and on an offset arm with ten riser heights), 100,000 small boxes, 30,000 mixed copies,
// and spiders crowded by 700 boxes or 3,000 chips that all fit, each in the fast and the deep
// search (target: 30 s of CPU each, the work steps reported).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "devtools/layout_sample.h"
#include "factory/arm_specs.h"
#include "factory/factory.h"
#include "factory/layout_request.h"
#include "factory/mold.h"
#include "layout/core/greedy_core.h"
#include "layout/entry/layout_solver.h"
#include "layout/evaluation/geometry_policy.h"
#include "layout/memo/layout_memo.h"
#include "layout/options/layout_options.h"
#include "layout/packing/pack_records.h"
#include "layout/packing/shape_gates.h"
#include "layout_state/layout_thread_state.h"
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

// ---- whole solves at the case limits ---------------------------------------------------------

enum TqPathology : int {
    kFewAmongUnplaceableStraight = 0,
    kFewAmongUnplaceableOffset = 1,
    kManySmallBoxes = 2,
    kThirtyThousandMixed = 3,
    kSevenHundredBoxes = 4,
    kThreeThousandChips = 5,
};

// An offset arm as the layout cases describe one, with ten riser heights to try.
TqArmSpec gTenRiserOffsetArm() {
    TqArmSpec arm;
    arm.model = L"Offset-1800";
    arm.armType = TqArmType::OffsetArm;
    arm.offsetArmSpiderDiameterUm = 1800000;
    arm.spiderDiameterUm = 1800000;
    arm.offsetArmVertDiameterUm = 3150000;
    arm.offsetArmHorzDiameterUm = 3150000;
    arm.offsetArmSpiderYOffsetUm = 300000;
    for (std::int64_t riserMm = 50; riserMm <= 500; riserMm += 50) arm.offsetArmRiserHeightsUm.push_back(riserMm * 1000);
    arm.spiders = arm.gDefaultSpiders();
    return arm;
}

TqMold gNamedBox(const wchar_t* name, std::int64_t xMm, std::int64_t zMm, std::int64_t heightMm, double kg) {
    TqMold mold = zarntest::gBoxMold(xMm * 1000, zMm * 1000, heightMm * 1000, kg);
    mold.name = name;
    return mold;
}

// Adds `copies` factory molds of one mold (at most 1000 each, as a case allows) to the request.
void oAddCopies(TqFactory& factory, TqLayoutRequest& request, const TqMold& mold, int copies) {
    for (int copy = 0; copy < copies; ++copy) request.addITqMolds.push_back(factory.moldManager.oAdd(mold));
}

TqLayoutRequest gPathologicalRequest(TqFactory& factory, TqPathology pathology) {
    factory.oClear();
    const bool qOffset = pathology == kFewAmongUnplaceableOffset;
    TqMachine machine;
    machine.machineId = L"Machine";
    machine.arms.push_back({L"A", 0, factory.armSpecMaster.oAdd(qOffset ? gTenRiserOffsetArm() : zarncli::gSampleLayout().arm)});
    TqLayoutRequest request;
    request.arm = {factory.machineManager.oAdd(machine), 0};
    switch (pathology) {
        case kFewAmongUnplaceableStraight:
        case kFewAmongUnplaceableOffset:
            oAddCopies(factory, request, gNamedBox(L"Fits", 300, 260, 200, 20), 7);
            // Wider than any spider: every copy is unplaced with the envelope reason.
            for (int row = 0; row < 100; ++row) {
                const std::int64_t sideMm = 3000 + 10 * row;
                oAddCopies(factory, request, gNamedBox(L"Wide", sideMm, sideMm - 200, 300, 50), row < 99 ? 1000 : 993);
            }
            break;
        case kManySmallBoxes:
            for (int row = 0; row < 100; ++row) {
                oAddCopies(factory, request, gNamedBox(L"Small", 100 + row % 7, 100, 100, 5), 1000);
            }
            break;
        case kThirtyThousandMixed:
            for (int row = 0; row < 30; ++row) {
                oAddCopies(factory, request,
                           gNamedBox(L"Mixed", 260 + (row * 37) % 300, 220 + (row * 53) % 260, 180 + (row * 29) % 220,
                                      20.0 + (row * 7) % 40),
                           1000);
            }
            break;
        case kSevenHundredBoxes: oAddCopies(factory, request, gNamedBox(L"Small", 100, 100, 100, 5), 700); break;
        case kThreeThousandChips:
            for (int row = 0; row < 3; ++row) oAddCopies(factory, request, gNamedBox(L"Chip", 40, 40, 40, 1), 1000);
            break;
    }
    return request;
}

// range(0): the pathology; range(1): the search mode. One deterministic solve with the memo
// off; the counters give its work steps against the cap.
void BM_PathologicalSolve(benchmark::State& state) {
    TqFactory factory;
    const TqLayoutRequest request = gPathologicalRequest(factory, static_cast<TqPathology>(state.range(0)));
    TqSolverSettings settings;
    settings.qIsChinese = false;
    settings.searchProfile.mode = static_cast<TqSearchMode>(state.range(1));
    oSetLayoutMemoBudget(0, 4);
    const TqLayoutSolver solver(factory);
    std::uint64_t steps = 0;
    std::int32_t placed = 0;
    for (auto _ : state) {
        const std::uint64_t before = tqlayout::gLayoutWorkStepCount;
        const TqLayoutResult result = solver.gSolve(request, &settings);
        steps = tqlayout::gLayoutWorkStepCount - before;
        placed = result.placedCount;
        benchmark::DoNotOptimize(placed);
    }
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["capShare"] = static_cast<double>(steps) / static_cast<double>(tqlayout::kLayoutSearchWorkCapSteps);
    state.counters["placed"] = placed;
    state.counters["requested"] = static_cast<double>(request.addITqMolds.size());
}
BENCHMARK(BM_PathologicalSolve)
    ->ArgNames({"case", "mode"})
    ->ArgsProduct({{kFewAmongUnplaceableStraight, kFewAmongUnplaceableOffset, kManySmallBoxes, kThirtyThousandMixed,
                    kSevenHundredBoxes, kThreeThousandChips},
                   {static_cast<int>(TqSearchMode::fast), static_cast<int>(TqSearchMode::deep)}})
    ->Unit(benchmark::kSecond)
    ->MeasureProcessCPUTime()
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
