// The four setup-count suites, each whole (the walked count solves and reopens every case of
// the library), and the walk of one reopened candidate alone. Run in a copy of the case library.
#include <benchmark/benchmark.h>

#include <vector>

#include "devtools/layout_cases.h"
#include "devtools/schedule_cases.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "selfcheck/schedule/setup_counts/netting_residual_suite.h"
#include "selfcheck/schedule/setup_counts/setup_boundary_witness_suite.h"
#include "selfcheck/schedule/setup_counts/setup_count_unit_suite.h"
#include "selfcheck/schedule/setup_counts/walked_setup_count_suite.h"
#include "selfcheck/schedule/setup_counts/walked_setup_counts.h"
#include "suite_scenario_bench.h"

namespace {

template <std::vector<zarncli::TqCliScheduleTestResult> (*Suite)()>
void BM_SetupCountSuite(benchmark::State& state) {
    TqBenchQuietWideOut quiet;
    for (auto _ : state) {
        const std::vector<zarncli::TqCliScheduleTestResult> results = Suite();
        for (const zarncli::TqCliScheduleTestResult& result : results)
            if (!result.ok) state.SkipWithError("a section failed");
        benchmark::DoNotOptimize(results.data());
    }
}
BENCHMARK(BM_SetupCountSuite<zarncli::gScheduleSetupCountUnitTests>)
    ->Name("SetupCountSuites/unit")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetupCountSuite<zarncli::gScheduleSetupBoundaryWitnessTests>)
    ->Name("SetupCountSuites/boundary-witness")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetupCountSuite<zarncli::gScheduleWalkedSetupCountTests>)
    ->Name("SetupCountSuites/walked-library")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetupCountSuite<zarncli::gScheduleNettingResidualTests>)
    ->Name("SetupCountSuites/netting-residual")
    ->Unit(benchmark::kMillisecond);

// The reopened stopped ring day: four arms, a stopped projection, one load on each of three.
void BM_WalkOneCandidate(benchmark::State& state) {
    const zarncli::TqCliScheduleCase ring =
        zarncli::gScheduleCasesFromPath(zarncli::gDefaultScheduleCasesPath() + L"/k1c1_ring_unknown_charge.json")
            .at(0);
    const TzFactoryScheduleCand candidate =
        gLoadScheduleFromStoredPlan(ring.problem, ring.plan, false, ring.problem.productionLog)
            .factoryScheduleCands.at(0);
    for (auto _ : state) benchmark::DoNotOptimize(zarncli::gWalkedSetupCounts(candidate));
}
BENCHMARK(BM_WalkOneCandidate)->Name("WalkedSetupCounts/k1c1-ring-unknown-charge")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return gRunBenchmarksInCaseLibraryCopy(argc, argv); }
