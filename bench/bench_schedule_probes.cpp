// The assignment move probe on the answer of the large generated problem (20 machines x 4 arms
// x 60 dates, made valid), on one thread: one probe copies the first whole-schedule candidate
// and applies one move to the copy, cross-arm or along its own arm. Beside it, the copy alone,
// so that the figure splits into copy and edit. The problem is solved once per process; the
// solve's seconds, the candidate's machine days and the probe's counts are reported.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>

#include "devtools/schedule_move_probe.h"
#include "large_scheduler_problem.h"
#include "layout/memo/layout_memo.h"
#include "scheduler/solve/schedule_solve.h"

namespace {

struct TqProbeBench {
    TzProblem problem;
    TzResult answer;
    double solveSeconds = 0;
};

const TqProbeBench& gProbeBench() {
    static const TqProbeBench* bench = [] {
        oSetLayoutMemoBudget(std::uint64_t{1} << 29, 4);
        auto* made = new TqProbeBench;
        made->problem = gValidLargeProblem();
        const auto start = std::chrono::steady_clock::now();
        made->answer = gSolveSchedule(made->problem, nullptr);
        made->solveSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (made->answer.factoryScheduleCands.empty()) throw std::logic_error("the large problem has no candidate");
        return made;
    }();
    return *bench;
}

void oProbeCounters(benchmark::State& state, const TqProbeBench& bench, const zarncli::TqCliMoveProbe& probe) {
    state.counters["solveSeconds"] = bench.solveSeconds;
    state.counters["machineDays"] = static_cast<double>(bench.answer.factoryScheduleCands.front().machineDays.size());
    state.counters["ok"] = probe.qOk ? 1 : 0;
    state.counters["targetUsed"] = probe.targetUsedCycleCount;
    state.counters["sourceLoads"] = probe.sourceArmLoadCount;
    state.counters["scoreArmLoads"] = probe.scoreArmLoadCount;
}

void BM_FirstCandAssignmentMoveProbe(benchmark::State& state) {
    const TqProbeBench& bench = gProbeBench();
    const bool qSameArm = state.range(0) != 0;
    zarncli::TqCliMoveProbe probe;
    for (auto _ : state) {
        probe = zarncli::gFirstCandAssignmentMoveProbe(bench.problem, bench.answer, qSameArm);
        benchmark::DoNotOptimize(probe);
    }
    oProbeCounters(state, bench, probe);
}

void BM_FirstCandidateCopy(benchmark::State& state) {
    const TqProbeBench& bench = gProbeBench();
    for (auto _ : state) {
        TzFactoryScheduleCand copy = bench.answer.factoryScheduleCands.front();
        benchmark::DoNotOptimize(copy);
    }
}

}  // namespace

BENCHMARK(BM_FirstCandAssignmentMoveProbe)->ArgName("sameArm")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstCandidateCopy)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
