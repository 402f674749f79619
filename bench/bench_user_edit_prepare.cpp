// What every edit transaction runs before its operation, on documents of 16 and 64 native molds
// split over the two spiders of a straight arm: preparing the base document (canonical form,
// stored fingerprint, projection, rebuild with its three fingerprints), and the proposal
// fingerprint over the prepared projection. They are the fixed share of a preview or apply,
// which must stay under 3 ms at 16 molds.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "layout/edit/user_edit_build.h"
#include "layout/edit/user_edit_prepare.h"
#include "layout/edit/user_edit_proposal.h"

namespace {

using namespace zarncli;

// Molds of 300 x 200 mm in rows 400 mm apart on a 4000 mm spider, alternately upper and lower;
// every eighth one is left off the arm.
TqUserEditTransactionInput gInput(int moldCount) {
    TqUserEditTransactionInput input;
    input.arm.armType = TqArmType::Straight;
    input.arm.straightSpiderDiameterUm = 4000000;
    input.arm.spiderDiameterUm = 4000000;
    input.arm.rotationEnvelopeDiameterUm = 5000000;
    input.arm.centerDeadHeightUm = 500000;
    input.rules.moldToMoldClearanceMinUm = 20000;
    input.rules.moldToMoldClearanceTargetUm = 25000;
    TqLayoutResult layout;
    layout.requestedCount = moldCount;
    layout.clearanceMetrics.solveClearance = 20000;
    for (int i = 0; i < moldCount; ++i) {
        TqMold mold;
        mold.footprintXUm = 300000;
        mold.footprintZUm = 200000;
        mold.heightUm = 250000;
        mold.weightKg = 12;
        input.targetMolds.push_back(mold);
        input.targetFactoryIndexes.push_back(3 * i + 1);
        input.runtimeBindings.push_back(
            {"copy-" + std::to_string(i), "type-" + std::to_string(i % 4), "physical-" + std::to_string(i), i / 4 + 1});
        if (i % 8 == 7) {
            layout.unplacedRectIndexes.push_back(i);
            continue;
        }
        const int slot = i / 2;
        TqFootprintRect rect{i,    -1500000 + 400000 * (slot % 8), -1500000 + 400000 * (slot / 8), 300000, 200000, 0,
                             false};
        (i % 2 == 0 ? layout.upperPlacedRects : layout.lowerPlacedRects).push_back(rect);
    }
    layout.placedRects = layout.upperPlacedRects;
    layout.placedRects.insert(layout.placedRects.end(), layout.lowerPlacedRects.begin(), layout.lowerPlacedRects.end());
    layout.placedCount = static_cast<std::int32_t>(layout.placedRects.size());

    TqUserEditBuildInput build;
    build.documentId = "bench-document";
    build.runtimeBindings = input.runtimeBindings;
    TqUserEditBuildResult built = gBuildTqUserEditDocument(build, layout, input.targetMolds, input.arm, input.rules);
    if (built.error != TqUserEditBuildError::None) throw std::logic_error("benchmark document refused");
    input.baseDocument = std::move(built.document);
    if (gPrepareTqUserEditBase(input).transactionError != TqUserEditTransactionError::None) {
        throw std::logic_error("benchmark document does not prepare");
    }
    return input;
}

void BM_PrepareBase(benchmark::State& state) {
    const TqUserEditTransactionInput input = gInput(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(gPrepareTqUserEditBase(input));
}
BENCHMARK(BM_PrepareBase)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_ProposalFingerprint(benchmark::State& state) {
    const TqUserEditTransactionInput input = gInput(static_cast<int>(state.range(0)));
    const TqUserEditPreparedBase prepared = gPrepareTqUserEditBase(input);
    TqUserEditStrictAssessment assessment;
    assessment.assessmentFingerprint = "sha256:" + std::string(64, 'a');
    for (auto _ : state) {
        benchmark::DoNotOptimize(gTqUserEditProposalFingerprint(prepared.document, input.operation,
                                                                input.editingPermissions, prepared.document, assessment,
                                                                prepared.layoutProjection));
    }
}
BENCHMARK(BM_ProposalFingerprint)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
