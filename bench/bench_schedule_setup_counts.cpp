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
#include "schedule_suite_bench.h"
#include "suite_scenario_bench.h"

namespace {

BENCHMARK(BM_ScheduleSuiteWhole<zarncli::gScheduleSetupCountUnitTests>)
    ->Name("SetupCountSuites/unit")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScheduleSuiteWhole<zarncli::gScheduleSetupBoundaryWitnessTests>)
    ->Name("SetupCountSuites/boundary-witness")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScheduleSuiteWhole<zarncli::gScheduleWalkedSetupCountTests>)
    ->Name("SetupCountSuites/walked-library")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScheduleSuiteWhole<zarncli::gScheduleNettingResidualTests>)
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
