// The packing engine's hot decisions: choosing a placement on a spider holding 0 to 20 boxes
// under three pack orders, refining one bin of 10 rects, and one dual balance call on 8 + 8.
#include <benchmark/benchmark.h>

#include <vector>

#include "factory/arm_specs.h"
#include "factory/mold.h"
#include "layout/packing/candidate_choice.h"
#include "layout/packing/dual_balance.h"
#include "layout/packing/pack_rects.h"
#include "layout_state/layout_thread_state.h"

namespace tqlayout {
namespace {

// Times three packing calls on one arm and one set of four molds: a placement choice, the
// refinement of a bin and a balance attempt between two bins. Each benchmark sets the global mold
// clearance first, so that filling the bins through gFilledBin and the timed loop run under the
// same value. That clearance is shared by the whole process, so each benchmark sets it to 0 at its
// end.
constexpr std::int64_t kSpider = 1500000;

TqArmSpec gArm() {
    TqArmSpec arm;
    arm.armType = TqArmType::Straight;
    // Agrees with kSpider, which the packing calls take as a radius beside the arm: 2 * 1500000
    // gives a diameter of 3000000.
    arm.spiderDiameterUm = 2 * kSpider;
    arm.rotationEnvelopeDiameterUm = 4000000;
    arm.centerDeadHeightUm = 300000;
    return arm;
}

std::vector<TqMold> gMolds() {
    std::vector<TqMold> molds;
    for (int i = 0; i < 4; ++i) {
        TqMold m;
        m.footprintXUm = 180000 + 40000 * i;
        m.footprintZUm = 150000 + 20000 * i;
        m.heightUm = 200000;
        m.weightKg = 10.0 + 7.0 * i;
        molds.push_back(m);
    }
    return molds;
}

// A bin of `count` boxes placed by the chooser itself.
TqPackBin gFilledBin(int count, const std::vector<TqMold>& molds, const TqArmSpec& arm, int salt) {
    TqPackBin bin;
    for (int i = 0; i < count; ++i) {
        // The salt shifts the cycle of four molds: salt 0 deals 0, 1, 2, 3, 0 and salt 3 deals 3,
        // 0, 1, 2, 3.
        const TqPackRect rect = gPackRectFromMold((i + salt) % 4, molds, arm, kSpider);
        TqPlacedCand cand;
        // A box that gets no place is skipped and the loop goes on, so the bin can end with fewer
        // than `count` boxes.
        if (qChooseBestCand(cand, rect, bin.placed, molds, rect.fitRadiusUm, arm, kSpider, TqPackOrderMode::Tightness,
                            true, nullptr) == kChooseChosen) {
            oAddPlacedRect(bin, rect, cand);
        }
    }
    return bin;
}

void BM_Choose(benchmark::State& state) {
    gMinimumMoldToMoldClearanceUm = 20000;
    const TqArmSpec arm = gArm();
    const std::vector<TqMold> molds = gMolds();
    const TqPackBin bin = gFilledBin(static_cast<int>(state.range(0)), molds, arm, 0);
    // The mode affects the timed choice alone: gFilledBin packs by Tightness, so every mode meets
    // the same bin.
    const auto mode = static_cast<TqPackOrderMode>(state.range(1));
    const TqPackRect rect = gPackRectFromMold(1, molds, arm, kSpider);
    for (auto _ : state) {
        TqPlacedCand cand;
        benchmark::DoNotOptimize(
            qChooseBestCand(cand, rect, bin.placed, molds, rect.fitRadiusUm, arm, kSpider, mode, true, nullptr));
        benchmark::DoNotOptimize(cand);
    }
    state.counters["placed"] = static_cast<double>(bin.placed.size());
    gMinimumMoldToMoldClearanceUm = 0;
}
BENCHMARK(BM_Choose)
    ->ArgsProduct({{0, 5, 10, 20}, {0, 10, 12}})
    ->ArgNames({"placed", "mode"})
    ->Unit(benchmark::kMicrosecond);

void BM_RefineBin(benchmark::State& state) {
    gMinimumMoldToMoldClearanceUm = 20000;
    const TqArmSpec arm = gArm();
    const std::vector<TqMold> molds = gMolds();
    const TqPackBin bin = gFilledBin(10, molds, arm, 0);
    for (auto _ : state) {
        // Refinement works on the bin in place, so each round starts from a fresh copy, whose cost
        // is part of the time.
        TqPackBin copy = bin;
        oRefineBin(copy, molds, arm, kSpider);
        benchmark::DoNotOptimize(copy.placed.data());
    }
    gMinimumMoldToMoldClearanceUm = 0;
}
BENCHMARK(BM_RefineBin)->Unit(benchmark::kMillisecond);

void BM_DualBalance(benchmark::State& state) {
    gMinimumMoldToMoldClearanceUm = 20000;
    const TqArmSpec arm = gArm();
    const std::vector<TqMold> molds = gMolds();
    const TqPackBin upper = gFilledBin(8, molds, arm, 0);
    // Both bins are offered two boxes of each mold, but salt 3 offers them in another order.
    TqPackBin lower = gFilledBin(8, molds, arm, 3);
    lower.qUpper = false;
    bool qMoved = false;
    for (auto _ : state) {
        TqPackBin u = upper;
        TqPackBin l = lower;
        qMoved = qTryImproveDualPositionBalance(u, l, molds, arm, kSpider, nullptr);
        benchmark::DoNotOptimize(qMoved);
    }
    state.counters["moved"] = qMoved ? 1 : 0;
    gMinimumMoldToMoldClearanceUm = 0;
}
BENCHMARK(BM_DualBalance)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tqlayout

BENCHMARK_MAIN();
