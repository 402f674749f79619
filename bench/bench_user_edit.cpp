// The user-edit chain on layouts of realistic size. Each block below measures one step and
// states its target.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "factory/factory.h"
#include "factory/layout_request.h"
#include "factory/layout_result.h"
#include "layout/edit/user_edit_baseline.h"
#include "layout/edit/user_edit_transaction.h"
#include "support/user_edit_cases.h"

namespace {

using namespace zarncli;

// ---- Building the solver baseline document ----------------------------------------------
// Target: a baseline of 64 bindings, with its three fingerprints, under 1 ms.

struct TqBaselineBenchCase {
    TqFactory factory;
    TqLayoutRequest request;
    std::vector<TqUserEditInstanceBinding> bindings;
    TqLayoutResult layout;
};

// Native boxes of five mold types on a straight 3000 mm arm: 28 on each spider in a 200 mm
// grid, the last 8 unplaced. The builder checks identities and indexes, not overlaps, so the
// grid needs no solve.
TqBaselineBenchCase gBaselineBenchCase(int bindingCount) {
    TqBaselineBenchCase c;
    TqArmSpec arm;
    arm.straightSpiderDiameterUm = 3000000;
    arm.rotationEnvelopeDiameterUm = 4000000;
    arm.centerDeadHeightUm = 1200000;
    arm.maxLoadWeightKg = 2500;
    arm.spiders = arm.gDefaultSpiders();
    TqMachine machine;
    machine.arms.push_back({L"A", 0, c.factory.armSpecMaster.oAdd(arm)});
    c.request.arm = {c.factory.machineManager.oAdd(machine), 0};
    c.layout.requestedCount = bindingCount;
    const int placedPerSide = (bindingCount - 8) / 2;
    for (int i = 0; i < bindingCount; ++i) {
        TqMold mold;
        mold.footprintXUm = 150000 + 10000 * (i % 5);
        mold.footprintZUm = 150000;
        mold.heightUm = 250000;
        mold.weightKg = 20;
        mold.qCircleFootprint = i % 5 == 4;
        if (mold.qCircleFootprint) mold.footprintZUm = mold.footprintXUm;
        c.request.addITqMolds.push_back(c.factory.moldManager.oAdd(mold));
        c.bindings.push_back({"copy-" + std::to_string(1000 + 7919 * i % 1000), "mold-type-" + std::to_string(i % 5),
                              "physical-" + std::to_string(i), i / 5 + 1});
        const int slot = i % placedPerSide;
        TqFootprintRect rect{
            i, 200000 * (slot % 6) - 500000, 200000 * (slot / 6) - 500000, mold.footprintXUm, mold.footprintZUm,
            0, mold.qCircleFootprint};
        if (i < placedPerSide) {
            c.layout.upperPlacedRects.push_back(rect);
        } else if (i < 2 * placedPerSide) {
            c.layout.lowerPlacedRects.push_back(rect);
        } else {
            c.layout.unplacedRectIndexes.push_back(i);
        }
    }
    c.layout.placedRects = c.layout.upperPlacedRects;
    c.layout.placedRects.insert(c.layout.placedRects.end(), c.layout.lowerPlacedRects.begin(),
                                c.layout.lowerPlacedRects.end());
    c.layout.placedCount = 2 * placedPerSide;
    return c;
}

void BM_SolverBaselineDocument(benchmark::State& state) {
    const TqBaselineBenchCase c = gBaselineBenchCase(static_cast<int>(state.range(0)));
    const TqLayoutRuleProfile rules;
    for (auto _ : state) {
        TqUserEditBuildResult result = gBuildTqUserEditSolverBaselineDocument("bench-document", c.bindings, c.layout,
                                                                              c.factory, c.request, rules, {}, 0);
        if (result.error != TqUserEditBuildError::None) throw std::logic_error("the benchmark baseline was refused");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_SolverBaselineDocument)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

// ---- end of the solver baseline document ---------------------------------------------------

// ---- Edit transaction ------------------------------------------------------------------------
// Target: a SetPose preview or apply over 16 native molds under 3 ms median.

// One placed mold turned by a quarter turn in place: the preview, or the apply carrying the
// preview's fingerprint, which recomputes the whole proposal before it commits.
void BM_SetPoseTransaction(benchmark::State& state) {
    const zarntest::TqUserEditCase c = zarntest::gNativeUserEditCase(static_cast<int>(state.range(0)));
    TqUserEditTransactionInput input = zarntest::gUserEditTransactionInput(c);
    input.operation.kind = TqUserEditOperationKind::SetPose;
    for (const TqUserEditInstance& instance : c.baseline.instances) {
        if (!instance.pose) continue;
        input.operation.editInstanceId = instance.editInstanceId;
        input.operation.pose = *instance.pose;
        input.operation.pose->xUm += 1000;
        break;
    }
    if (state.range(1) != 0) {
        input.expectedProposalFingerprint = gTqUserEditTransaction(input).proposalFingerprint;
    }
    for (auto _ : state) {
        const TqUserEditTransactionResult result = gTqUserEditTransaction(input);
        if (result.transactionError != TqUserEditTransactionError::None) {
            throw std::logic_error("the benchmark edit was refused");
        }
        benchmark::DoNotOptimize(result.proposalFingerprint.data());
    }
}
BENCHMARK(BM_SetPoseTransaction)
    ->ArgNames({"molds", "apply"})
    ->Args({16, 0})
    ->Args({16, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// ---- end of the edit transaction ---------------------------------------------------------------

}  // namespace

BENCHMARK_MAIN();
