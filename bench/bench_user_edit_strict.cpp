// The strict assessment of an edited layout of 64 native molds, 32 on each spider of a straight
// arm: once with every mold clear of the others and of the edges, once with every mold of a
// side stacked on one place, so that the pair findings overflow the ledger. Target: under 1 ms.
// And of 2,000 and 20,000 native molds piled on one spot of the upper spider, a finding for
// every pair (about 200 million for 20,000): target under 5 s for 20,000, in a few megabytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "factory/layout_geometry.h"
#include "layout/edit/user_edit_prepare.h"
#include "layout/edit/user_edit_strict.h"

namespace {

using namespace zarncli;

struct TqStrictBenchScene {
    TqUserEditTransactionInput input;
    TqLayoutResult projection;
    TqGeometryEvaluation evaluation;
};

// 100 mm boxes on a 2000 mm spider, a 6 x 6 grid of 200 mm pitch per side less its corners.
TqStrictBenchScene gScene(bool qStacked) {
    TqStrictBenchScene scene;
    TqArmSpec& arm = scene.input.arm;
    arm.armType = TqArmType::Straight;
    arm.straightSpiderDiameterUm = 2000000;
    arm.spiderDiameterUm = 2000000;
    arm.rotationEnvelopeDiameterUm = 4000000;
    arm.centerDeadHeightUm = 400000;
    arm.maxLoadWeightKg = 5000;
    scene.input.rules.moldToMoldClearanceMinUm = 20000;
    scene.projection.spiderRadiusUm = 1000000;
    scene.projection.sphereRadiusUm = 2000000;
    scene.projection.centerGapUm = 400000;
    std::int32_t index = 0;
    for (bool qUpper : {true, false}) {
        for (int row = 0; row < 6; ++row) {
            for (int column = 0; column < 6; ++column) {
                if ((row == 0 || row == 5) && (column == 0 || column == 5)) continue;
                TqMold mold;
                mold.footprintXUm = 100000;
                mold.footprintZUm = 100000;
                mold.heightUm = 150000;
                mold.weightKg = 25;
                scene.input.targetMolds.push_back(mold);
                scene.input.runtimeBindings.push_back({"copy-" + std::to_string(100 + index), "box", "", index + 1});
                scene.input.targetFactoryIndexes.push_back(index);
                TqFootprintRect rect;
                rect.moldIndex = index++;
                rect.xUm = qStacked ? 0 : (column - 2) * 200000 - 100000;
                rect.yUm = qStacked ? 0 : (row - 2) * 200000 - 100000;
                rect.wUm = 100000;
                rect.hUm = 100000;
                (qUpper ? scene.projection.upperPlacedRects : scene.projection.lowerPlacedRects).push_back(rect);
            }
        }
    }
    oSyncDualPlacedRects(scene.projection);
    return scene;
}

void oBenchStrictAssessment(benchmark::State& state) {
    const bool qStacked = state.range(0) != 0;
    const TqStrictBenchScene scene = gScene(qStacked);
    const TqUserEditStrictAssessment first =
        gTqUserEditStrictAssessment(scene.input, scene.projection, scene.evaluation);
    if ((first.status == TqUserEditStrictStatus::Valid) == qStacked || first.assessmentFingerprint.empty()) {
        throw std::logic_error("the benchmark layout is not the one described");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(gTqUserEditStrictAssessment(scene.input, scene.projection, scene.evaluation));
    }
    state.counters["violations"] = static_cast<double>(first.violationCountLowerBound);
}
BENCHMARK(oBenchStrictAssessment)->ArgName("stacked")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// range(0) molds of the 64-mold scene's kind, each bound to an instance of its own, all at the
// centre of the upper spider.
TqStrictBenchScene gPile(std::int32_t count) {
    TqStrictBenchScene scene = gScene(true);
    const TqMold mold = scene.input.targetMolds.front();
    scene.input.targetMolds.assign(static_cast<std::size_t>(count), mold);
    scene.input.runtimeBindings.clear();
    scene.input.targetFactoryIndexes.clear();
    scene.projection.upperPlacedRects.clear();
    scene.projection.lowerPlacedRects.clear();
    for (std::int32_t index = 0; index < count; ++index) {
        scene.input.runtimeBindings.push_back({"copy-" + std::to_string(100 + index), "box", "", index + 1});
        scene.input.targetFactoryIndexes.push_back(index);
        scene.projection.upperPlacedRects.push_back({index, 0, 0, 100000, 100000, 0, false});
    }
    scene.input.arm.maxLoadWeightKg = 0;
    oSyncDualPlacedRects(scene.projection);
    return scene;
}

void oBenchPiledStrictAssessment(benchmark::State& state) {
    const TqStrictBenchScene scene = gPile(static_cast<std::int32_t>(state.range(0)));
    std::int32_t findings = 0;
    for (auto _ : state) {
        const TqUserEditStrictAssessment assessment =
            gTqUserEditStrictAssessment(scene.input, scene.projection, scene.evaluation);
        findings = assessment.violationCountLowerBound;
        benchmark::DoNotOptimize(findings);
    }
    const std::int64_t count = state.range(0);
    if (findings != count * (count - 1) / 2) throw std::logic_error("the pile did not make a finding of every pair");
    state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(oBenchPiledStrictAssessment)->ArgName("molds")->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
