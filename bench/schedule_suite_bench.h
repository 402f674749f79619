#pragma once
// The benchmark of one whole built-in schedule suite: the suite run with standard output
// silenced, failing the run when any of its records fails.
#include <benchmark/benchmark.h>

#include <vector>

#include "selfcheck/schedule/runner/schedule_test_result.h"
#include "suite_scenario_bench.h"

template <std::vector<zarncli::TqCliScheduleTestResult> (*Suite)()>
void BM_ScheduleSuiteWhole(benchmark::State& state) {
    TqBenchQuietWideOut quiet;
    for (auto _ : state) {
        const std::vector<zarncli::TqCliScheduleTestResult> results = Suite();
        for (const zarncli::TqCliScheduleTestResult& result : results)
            if (!result.ok) state.SkipWithError("a section failed");
        benchmark::DoNotOptimize(results.data());
    }
}
