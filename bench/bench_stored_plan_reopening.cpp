// Reopening the solver's own stored plan of the generated medium problem, as a document open
// does, with the layout memo warm from the solve. Reports the layout solves of the reopening
// (independent and constrained) and how often it repeated over a reduced plan; the small
// problem's plan as well.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "foundation/utf8.h"
#include "layout/memo/layout_memo.h"
#include "scheduler/plans/stored_plan.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/problem/problem_reader.h"
#include "scheduler/solve/schedule_solve.h"
#include "support/scheduler_problem_documents.h"

namespace {

struct TqReopenBench {
    TzProblem problem;
    TzStoredPlan plan;
};

TqReopenBench gReopenBench(const TqProblemDocumentSize& size) {
    oSetLayoutMemoBudget(std::uint64_t{1} << 29, 4);
    TqReopenBench made;
    made.problem = zarncli::gSchedulerProblemFromJsonText(gSchedulerProblemDocument(size));
    const TzResult solved = gSolveSchedule(made.problem, nullptr);
    if (!solved.factoryScheduleCands.empty()) made.plan = gStoredPlan(solved.factoryScheduleCands.front());
    return made;
}

// The generated documents' production log reports cycles of a machine that no machine day
// configures, which refuses any reopening against it; the plan is reopened without log lines.
const std::vector<TzProductionLogLine> kNoLogLines;

void oReopenSolversOwnPlan(benchmark::State& state, const TqReopenBench& bench) {
    const bool takeOff = state.range(0) != 0;
    std::int32_t repeats = 0;
    TzResult result = gLoadScheduleFromStoredPlan(bench.problem, bench.plan, takeOff, kNoLogLines);
    for (auto _ : state) {
        result = gLoadScheduleFromStoredPlan(bench.problem, bench.plan, takeOff, kNoLogLines, &repeats);
        benchmark::DoNotOptimize(result);
    }
    state.counters["loads"] = static_cast<double>(bench.plan.loads.size());
    state.counters["independent"] = result.independentLayoutSolves;
    state.counters["constrained"] = result.constrainedLayoutSolves;
    state.counters["repeats"] = repeats;
    state.counters["rejected"] = result.qStoredPlanRejected ? 1 : 0;
    state.counters["takenOff"] = static_cast<double>(result.takenOff.size());
    if (result.qStoredPlanRejected) {
        const TzStoredPlanRejection& why = result.storedPlanRejection;
        state.SetLabel(gUtf8FromWide(why.reasonCode + L" " + why.date + L"|" + why.machineId + L"|" + why.armId + L": " +
                                     why.message));
    }
}

void BM_ReopenSolversOwnMediumPlan(benchmark::State& state) {
    static const TqReopenBench bench = gReopenBench(gMediumProblemDocumentSize());
    oReopenSolversOwnPlan(state, bench);
}

// The small problem, for a quick look when the medium solve is too long to set up.
void BM_ReopenSolversOwnSmallPlan(benchmark::State& state) {
    static const TqReopenBench bench = gReopenBench(gSmallProblemDocumentSize());
    oReopenSolversOwnPlan(state, bench);
}

}  // namespace

BENCHMARK(BM_ReopenSolversOwnMediumPlan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReopenSolversOwnSmallPlan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
