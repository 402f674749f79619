// The schedule preview suite, whole and its sample-dispatch section alone, with their standard
// output lines dropped, and one preview parity check of the k1b3_lock_clock.json move (M1's run
// from X/A cycle 1 to X/B cycle 4 over the reopened stored plan): the two sessions of each
// snapshot, the delta's two, the exact check and the apply, and the day identities.
// Run from inside the checkout: the case folder is sought upward from the working folder.
#include <benchmark/benchmark.h>

#include <vector>

#include "devtools/layout_cases.h"
#include "devtools/schedule_cases.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "selfcheck/schedule/preview/preview_parity.h"
#include "selfcheck/schedule/preview/preview_suite.h"
#include "selfcheck/schedule/preview/sample_dispatch_cutoffs.h"
#include "service/schedule/schedule_preview.h"
#include "schedule_suite_bench.h"
#include "suite_scenario_bench.h"

namespace {

BENCHMARK(BM_ScheduleSuiteWhole<zarncli::gSchedulePreviewTests>)->Name("PreviewSuite/whole")->Unit(benchmark::kMillisecond);

void BM_SampleDispatchCutoffs(benchmark::State& state) {
    TqBenchQuietWideOut quiet;
    for (auto _ : state) {
        zarncli::TqCliScheduleTestResult result;
        zarncli::oCheckSampleDispatchCutoffs(result);
        if (!result.errors.empty()) state.SkipWithError("the section failed a check");
        benchmark::DoNotOptimize(result.errors.data());
    }
}
BENCHMARK(BM_SampleDispatchCutoffs)->Name("PreviewSuite/3-sample-dispatch")->Unit(benchmark::kMillisecond);

void BM_PreviewParityLockClock(benchmark::State& state) {
    const zarncli::TqCliScheduleCase lockClock =
        zarncli::gScheduleCasesFromPath(zarncli::gDefaultScheduleCasesPath() + L"/k1b3_lock_clock.json").at(0);
    const TzProblem& problem = lockClock.problem;
    const TzFactoryScheduleCand candidate =
        gLoadScheduleFromStoredPlan(problem, lockClock.plan, false, problem.productionLog).factoryScheduleCands.at(0);
    zarncli::TqServeScheduleOperation operation;
    operation.type = zarncli::TqServeScheduleOperationType::RunMove;
    operation.move = {L"2026-09-07", L"X", L"A", L"2026-09-07", L"X", L"B", L"M1", 1, 4, 3, 1};
    TzFactoryScheduleCand previewed;
    const TzScheduleEditResult preview =
        zarncli::gServePreviewScheduleOperation(candidate, problem, operation, previewed, false);
    for (auto _ : state) {
        zarncli::TqCliScheduleTestResult result;
        std::int64_t machineDays = 0;
        std::int64_t cycles = 0;
        std::int64_t refused = 0;
        zarncli::oCheckPreviewParity(problem, candidate, operation, false, preview, result, machineDays, cycles, refused,
                                     &previewed);
        if (!result.errors.empty() || machineDays != 1) state.SkipWithError("the parity check failed");
        benchmark::DoNotOptimize(result.errors.data());
    }
}
BENCHMARK(BM_PreviewParityLockClock)->Name("PreviewParity/k1b3-lock-clock-move")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
