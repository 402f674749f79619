// The whole solve of the small, medium and large generated problems (routes made projectable
// and valid) and of the medium one over twice its dates, with the layout memo cold (emptied
// before every solve) or warm (kept from the solve before), on one thread and on the solve's
// pool side by side. The medium and large problems run as one iteration. Reported per solve:
// the worker count, the machine days visited, machine-day searches, their proposals and layout
// questions, the states whose arm choices a search made again on its own thread, the dates
// projected to advance carries, the layout memo's solves and hits, the loads of the first
// candidate's stored plan, and the split of the time by stage (the searches' time summed over
// the threads that ran them).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "layout/memo/layout_memo.h"
#include "projectable_scheduler_problem.h"
#include "scheduler/plans/stored_plan.h"
#include "scheduler/problem/validate_problem.h"
#include "scheduler/solve/schedule_solve.h"

namespace {

constexpr std::uint64_t kMemoBytes = std::uint64_t{256} << 20;

const TzProblem& gSolveProblem(std::int64_t which) {
    static const TzProblem small = gSolvableProblem(gSmallProblemDocumentSize());
    static const TzProblem medium = gSolvableProblem(gMediumProblemDocumentSize());
    if (which == 0) return small;
    if (which == 1) return medium;
    if (which == 3) {
        static const TzProblem doubled = [] {
            TqProblemDocumentSize size = gMediumProblemDocumentSize();
            size.dates *= 2;
            return gSolvableProblem(size);
        }();
        return doubled;
    }
    static const TzProblem large = gSolvableProblem(gLargeProblemDocumentSize());
    return large;
}

// Arguments: the problem (0 small, 1 medium, 2 large, 3 medium over twice its dates), whether the
// memo stays warm, and the solve's worker count (1: the calling thread alone; 0: the pool's).
void BM_SolveSchedule(benchmark::State& state) {
    const TzProblem& problem = gSolveProblem(state.range(0));
    const bool qWarm = state.range(1) == 1;
    const std::int32_t workers = static_cast<std::int32_t>(state.range(2));
    std::vector<TzDiagnostic> validation;
    if (!qValidateProblem(problem, validation)) {
        for (std::size_t i = 0; i < validation.size() && i < 8; ++i)
            std::wcerr << validation[i].code << L" " << validation[i].ref << L" " << validation[i].message << L"\n";
        state.SkipWithError("the generated problem does not validate");
        return;
    }
    oSetLayoutMemoBudget(0, 4);
    oSetLayoutMemoBudget(kMemoBytes, 4);
    if (qWarm) benchmark::DoNotOptimize(gSolveSchedule(problem, nullptr, nullptr, workers));
    TzSolveProfile profile;
    std::uint64_t misses = 0, hits = 0;
    std::int64_t solves = 0, candidates = 0, planLoads = 0;
    for (auto _ : state) {
        if (!qWarm) {
            state.PauseTiming();
            oSetLayoutMemoBudget(0, 4);
            oSetLayoutMemoBudget(kMemoBytes, 4);
            state.ResumeTiming();
        }
        const TqLayoutMemoCounters before = gLayoutMemo().gCounters();
        const TzResult result = gSolveSchedule(problem, nullptr, &profile, workers);
        const TqLayoutMemoCounters after = gLayoutMemo().gCounters();
        misses += after.misses - before.misses;
        hits += after.resultHits + after.batchHits - before.resultHits - before.batchHits;
        candidates += static_cast<std::int64_t>(result.factoryScheduleCands.size());
        // The size of the plan a document would store for the first candidate, out of the timing.
        state.PauseTiming();
        if (!result.factoryScheduleCands.empty())
            planLoads += static_cast<std::int64_t>(gStoredPlan(result.factoryScheduleCands.front()).loads.size());
        state.ResumeTiming();
        ++solves;
        benchmark::DoNotOptimize(result);
    }
    oSetLayoutMemoBudget(0, 4);
    const auto perSolve = [&](double value) { return value / static_cast<double>(solves); };
    state.counters["workers"] = static_cast<double>(profile.workers);
    state.counters["machineDaysVisited"] = perSolve(static_cast<double>(profile.machineDaysVisited));
    state.counters["machineDayBeams"] = perSolve(static_cast<double>(profile.beam.machineDayBeams));
    state.counters["proposals"] = perSolve(static_cast<double>(profile.beam.proposals));
    state.counters["layoutQuestions"] = perSolve(static_cast<double>(profile.beam.layoutQuestions));
    state.counters["choicesMadeAgain"] = perSolve(static_cast<double>(profile.beam.choicesMadeAgain));
    state.counters["layoutSolves"] = perSolve(static_cast<double>(misses));
    state.counters["memoHits"] = perSolve(static_cast<double>(hits));
    state.counters["carryProjections"] = perSolve(static_cast<double>(profile.beam.carryProjections));
    state.counters["candidates"] = perSolve(static_cast<double>(candidates));
    state.counters["planLoads"] = perSolve(static_cast<double>(planLoads));
    state.counters["orderMs"] = perSolve(static_cast<double>(profile.orderUs) / 1000.0);
    state.counters["machineDayStepsMs"] = perSolve(static_cast<double>(profile.machineDayStepsUs) / 1000.0);
    state.counters["searchMs"] = perSolve(static_cast<double>(profile.beam.beamUs) / 1000.0);
    state.counters["carryMs"] = perSolve(static_cast<double>(profile.beam.carryUs) / 1000.0);
    state.counters["finalisationMs"] = perSolve(static_cast<double>(profile.finalisationUs) / 1000.0);
    state.counters["viewRefreshMs"] = perSolve(static_cast<double>(profile.viewRefreshUs) / 1000.0);
}

}  // namespace

BENCHMARK(BM_SolveSchedule)
    ->ArgNames({"problem", "warm", "workers"})
    ->Args({0, 0, 1})->Args({0, 0, 0})->Args({0, 1, 1})->Args({0, 1, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveSchedule)
    ->ArgNames({"problem", "warm", "workers"})
    ->Args({1, 0, 1})->Args({1, 0, 0})->Args({1, 1, 1})->Args({1, 1, 0})
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveSchedule)
    ->ArgNames({"problem", "warm", "workers"})
    ->Args({3, 0, 1})->Args({3, 0, 0})->Args({2, 0, 1})->Args({2, 0, 0})
    ->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
