// Heading trigonometry lookups per call, after the table has been built.
#include <benchmark/benchmark.h>

#include "geometry/certified_trig.h"

namespace {

// Steps through the whole turn with a stride that visits every quarter, so that no branch of
// the reduction is favoured.
constexpr int kStride = 7919;
constexpr int kTurn = 360000;

void BM_CertifiedAngleTrig(benchmark::State& state) {
    zarncli::TqCertifiedAngleTrig trig;
    benchmark::DoNotOptimize(zarncli::qTqCertifiedAngleTrig(0, trig));  // builds the table
    int angle = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zarncli::qTqCertifiedAngleTrig(angle, trig));
        benchmark::DoNotOptimize(trig);
        angle += kStride;
        if (angle >= kTurn) angle -= kTurn;
    }
}
BENCHMARK(BM_CertifiedAngleTrig);

void BM_CertifiedAngleFixedTrig(benchmark::State& state) {
    zarncli::TqCertifiedAngleFixedTrig trig;
    benchmark::DoNotOptimize(zarncli::qTqCertifiedAngleFixedTrig(0, trig));
    int angle = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zarncli::qTqCertifiedAngleFixedTrig(angle, trig));
        benchmark::DoNotOptimize(trig);
        angle += kStride;
        if (angle >= kTurn) angle -= kTurn;
    }
}
BENCHMARK(BM_CertifiedAngleFixedTrig);

}  // namespace

BENCHMARK_MAIN();
