// The schedule timeline suite, whole and scenario by scenario, with its standard output lines
// dropped.
#include <benchmark/benchmark.h>

#include <vector>

#include "selfcheck/schedule/timeline/timeline_scenarios.h"
#include "selfcheck/schedule/timeline/timeline_suite.h"
#include "suite_scenario_bench.h"

namespace {

// Measures one call of the complete timeline suite and, under names of their own, nine single
// scenarios, so a slower suite can be traced to a scenario. The output guard is built once before
// the loop, which keeps its setup out of the timing while it covers every iteration. A record that
// is not ok marks the run as an error; SkipWithError does not leave a range-for loop, so the
// remaining records and iterations still run.
void BM_TimelineSuite(benchmark::State& state) {
    TqBenchQuietWideOut quiet;
    for (auto _ : state) {
        const std::vector<zarncli::TqCliScheduleTestResult> results = zarncli::gScheduleTimelineTests();
        for (const zarncli::TqCliScheduleTestResult& result : results)
            if (!result.ok) state.SkipWithError("a scenario failed");
        benchmark::DoNotOptimize(results.data());
    }
}
BENCHMARK(BM_TimelineSuite)->Name("TimelineSuite/whole")->Unit(benchmark::kMicrosecond);

// The scenario is a template argument, so each registration instantiates its own benchmark
// function. The shared prefix lets --benchmark_filter=TimelineScenario/ pick these without the
// whole suite.
BENCHMARK(BM_SuiteScenario<zarncli::oTimelineTestColdDayScenario>)->Name("TimelineScenario/1-cold-day")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SuiteScenario<zarncli::oTimelineTestBalancedPipelineScenario>)->Name("TimelineScenario/2-balanced-pipeline")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SuiteScenario<zarncli::oTimelineTestUnbalancedPipelineScenario>)->Name("TimelineScenario/3-unbalanced-pipeline")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SuiteScenario<zarncli::oTimelineTestTwoOvenScenario>)->Name("TimelineScenario/4-two-ovens")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SuiteScenario<zarncli::oTimelineTestOpeningOnlyScenario>)->Name("TimelineScenario/5-opening-only")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SuiteScenario<zarncli::oTimelineTestEmptyPassScenario>)->Name("TimelineScenario/6-empty-passes")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SuiteScenario<zarncli::oTimelineTestDrainedCarryScenario>)->Name("TimelineScenario/7-drained-carry")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SuiteScenario<zarncli::oTimelineTestCalendarOriginScenario>)->Name("TimelineScenario/8-calendar-origins")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SuiteScenario<zarncli::oTimelineTestUnknownServiceScenario>)->Name("TimelineScenario/9-unknown-service")->Unit(benchmark::kMicrosecond);

}  // namespace

// Expands to main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
