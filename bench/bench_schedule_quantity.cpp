// The quantity checkpoint suite and the yield checkpoint suite, each whole, and their parts
// alone: the conversion table with the every-tenth sweep (about twelve million conversions), the
// strict root yield reading (seventy-six small problems read and validated), the job quantities
// with strict input, generation's whole-shot bound (about forty small solves, one of them of the
// case file k1b4_opening_mixed_job_order.json) and the whole-plan owner score. Run from inside
// the checkout: the case folder is sought upward from the working folder.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "selfcheck/schedule/quantity/quantity_checkpoint_suite.h"
#include "selfcheck/schedule/quantity/strict_root_yield.h"
#include "selfcheck/schedule/quantity/whole_plan_owners.h"
#include "selfcheck/schedule/quantity/yield_checkpoint_suite.h"
#include "schedule_suite_bench.h"
#include "suite_scenario_bench.h"

namespace {

void BM_WholePlanOwners(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<zarncli::TqCliScheduleTestResult> results;
        zarncli::oAddWholePlanOwnerResult(results, L"(c) whole-plan owner calculation and day forms");
        if (results.empty() || !results.front().ok) state.SkipWithError("the section failed");
        benchmark::DoNotOptimize(results.data());
    }
}

BENCHMARK(BM_ScheduleSuiteWhole<zarncli::gScheduleYieldCheckpointTests>)
    ->Name("YieldCheckpointSuite/whole")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuiteScenario<zarncli::oYieldConversionChecks>)
    ->Name("YieldCheckpointSuite/1-conversions-and-sweep")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuiteScenario<zarncli::oExpectStrictRootYield>)
    ->Name("YieldCheckpointSuite/3-strict-root-yield")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScheduleSuiteWhole<zarncli::gScheduleQuantityCheckpointTests>)
    ->Name("QuantityCheckpointSuite/whole")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuiteScenario<zarncli::oQuantityReachabilityChecks>)
    ->Name("QuantityCheckpointSuite/a-quantities-and-strict-input")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuiteScenario<zarncli::oWholeShotBoundChecks>)
    ->Name("QuantityCheckpointSuite/b-whole-shot-bound")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholePlanOwners)->Name("QuantityCheckpointSuite/c-whole-plan-owners")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return gRunBenchmarksInCaseLibraryCopy(argc, argv); }
