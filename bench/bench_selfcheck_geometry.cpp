// The geometry fixtures the suites build many times: the two synthetic archives, the square frame
// and asymmetric L surface, and one dense pair evaluation (targets: 20 ms each for the first three,
// 50 ms for the evaluation).
#include <benchmark/benchmark.h>

#include "selfcheck/geometry/dense_evaluation.h"
#include "selfcheck/geometry/square_frame_surface.h"
#include "selfcheck/geometry/synthetic_archives.h"

namespace {

using namespace zarncli;

void BM_FifteenDegreeArchive(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(gGeometryPackageV3FifteenDegreeFixture(false));
}
BENCHMARK(BM_FifteenDegreeArchive)->Unit(benchmark::kMillisecond);

void BM_VersionOneArchive(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            gGeometryPackageFixture(false, kTqSyntheticBoxValidation, true, true, "zarn.geometry.asset.v3"));
    }
}
BENCHMARK(BM_VersionOneArchive)->Unit(benchmark::kMillisecond);

void BM_SquareFrameSurface(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(gQ4SquareFrameAsymmetricLSurface(true));
}
BENCHMARK(BM_SquareFrameSurface)->Unit(benchmark::kMillisecond);

void BM_DenseEvaluation(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(gDenseGeometryEvaluation(300, 0, true, false));
}
BENCHMARK(BM_DenseEvaluation)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
