// The geometry sub-suites that `layout test` runs through the geometry contract entry, and the
// two free-angle checks the contract suite hands a section's error list (targets, one core:
// voxel span parity under 1 s; the exact-angle self-test, 75 evaluations, under 150 ms; the
// imported-angle contract under 1 s; all of them together under 2 s).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "selfcheck/geometry/analytic_primitive_check.h"
#include "selfcheck/geometry/arbitrary_exact_geometry.h"
#include "selfcheck/geometry/boundary_suites.h"
#include "selfcheck/geometry/imported_angle_contract.h"
#include "selfcheck/geometry/native_noop_section.h"
#include "selfcheck/geometry/stage1_exact_shape_test.h"
#include "selfcheck/geometry/voxel_span_parity.h"
#include "support/exact_geometry_inputs.h"

namespace {

using namespace zarncli;

// Turns a failed section into a benchmark error, so that the time of a broken section is not
// reported as a valid figure. It does not leave the caller's loop.
void oExpectPassed(benchmark::State& state, const TqCliLayoutTestResult& result) {
    if (!result.qPassed) state.SkipWithError("a section failed");
}

// Both checks report by appending to the list, and an empty list means they passed. The list is
// new on each call, so texts from one pass cannot fail the next.
void oRunFreeAngleChecks(benchmark::State& state, const zarntest::TqExactGeometryInputs& in) {
    std::vector<std::wstring> errors;
    oCheckArbitraryAnalyticPrimitive(errors);
    oCheckArbitraryExactGeometry(errors, in.generated, in.rect, in.result, in.arm, in.rules, in.native, in.imported);
    if (!errors.empty()) state.SkipWithError("a free-angle check appended a text");
}

void BM_VoxelSpanParity(benchmark::State& state) {
    for (auto _ : state) oExpectPassed(state, gVoxelSpanParityTest());
}
BENCHMARK(BM_VoxelSpanParity)->Unit(benchmark::kMillisecond);

void BM_NativeNoOp(benchmark::State& state) {
    for (auto _ : state) oExpectPassed(state, gNativeGeometryNoOpTest());
}
BENCHMARK(BM_NativeNoOp)->Unit(benchmark::kMillisecond);

void BM_ExactAngleSelfTest(benchmark::State& state) {
    for (auto _ : state) {
        const TqExactAngleGeometrySelfTestResult result = gTqExactAngleGeometrySelfTest();
        // An empty failure list is not enough: the count of mixed passes must be exactly 22 as
        // well, so a self-test that skipped some cases does not count as passed. A change to its
        // cases means changing this number.
        if (!result.failures.empty() || result.mixedPassCount != 22) state.SkipWithError("the self-test failed");
    }
}
BENCHMARK(BM_ExactAngleSelfTest)->Unit(benchmark::kMillisecond);

void BM_ImportedAnglePreparationContract(benchmark::State& state) {
    for (auto _ : state) oExpectPassed(state, gImportedAnglePreparationContractTest());
}
BENCHMARK(BM_ImportedAnglePreparationContract)->Unit(benchmark::kMillisecond);

void BM_BoundarySections(benchmark::State& state) {
    for (auto _ : state) {
        // The two boundary sections share one figure, so a slowdown here does not tell which of
        // them caused it.
        oExpectPassed(state, gVoxelDilationBoundaryTest());
        oExpectPassed(state, gOffsetArmEnvelopeConservatismTest());
    }
}
BENCHMARK(BM_BoundarySections)->Unit(benchmark::kMillisecond);

void BM_FreeAngleChecks(benchmark::State& state) {
    // The inputs are made once before the loop and only read by the checks through a const
    // reference, so preparing them is not part of the measured time.
    const zarntest::TqExactGeometryInputs in = zarntest::gExactGeometrySuiteInputs();
    for (auto _ : state) oRunFreeAngleChecks(state, in);
}
BENCHMARK(BM_FreeAngleChecks)->Unit(benchmark::kMillisecond);

// Everything above in one pass, as the contract suite will run it.
void BM_SubSuitesAndChecksTogether(benchmark::State& state) {
    const zarntest::TqExactGeometryInputs in = zarntest::gExactGeometrySuiteInputs();
    for (auto _ : state) {
        oExpectPassed(state, gNativeGeometryNoOpTest());
        // This section has no benchmark of its own, and the exact-angle self-test timed above is
        // not called directly here. The figure is therefore not simply the sum of the others.
        oExpectPassed(state, gStage1ExactShapeArmMatrixTest());
        oExpectPassed(state, gImportedAnglePreparationContractTest());
        oExpectPassed(state, gVoxelSpanParityTest());
        oExpectPassed(state, gVoxelDilationBoundaryTest());
        oExpectPassed(state, gOffsetArmEnvelopeConservatismTest());
        // Uses the inputs prepared before the loop, as BM_FreeAngleChecks does, so the total
        // leaves out their preparation too.
        oRunFreeAngleChecks(state, in);
    }
}
BENCHMARK(BM_SubSuitesAndChecksTogether)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
