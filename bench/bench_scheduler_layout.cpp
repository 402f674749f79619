// The scheduler's questions to the layout solver on the large generated problem (20 machines of
// 4 arms, 400 molds, 5195 jobs): what the bridge adds to one question (key, factory and request;
// no solve), a question answered by the layout memo through the bridge, cold empty-arm questions
// of one to three molds (with their 95th percentile), and the two callers that ask thousands:
// the start-by days of every job and the machine-day solve order, each cold (memo emptied before
// every run, with its number of questions) and warm.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "large_scheduler_problem.h"
#include "layout/memo/layout_memo.h"
#include "scheduler/demand/start_by_days.h"
#include "scheduler/solve/layout_bridge.h"
#include "scheduler/solve/machine_day_order.h"

namespace {

// Built on the first call and kept until the program ends. The benchmarks call this before their
// timing loops, so generation isn't measured, and the arm pointers in the question list stay good
// because the problem is never rebuilt or changed.
const TzProblem& gProblem() {
    static const TzProblem problem = gValidLargeProblem();
    return problem;
}

// One layout question. The arm is borrowed from the shared problem while the molds are copies, and
// counts[k] belongs to molds[k], so both vectors must grow together.
struct TzQuestion {
    const TqArmSpec* arm = nullptr;
    std::vector<TqMold> molds;
    std::vector<std::int32_t> counts;
};

// 240 questions: the arms of the first machine days in turn, one to three distinct molds of
// the problem with one or two copies each.
const std::vector<TzQuestion>& gQuestions() {
    static const std::vector<TzQuestion> questions = [] {
        const TzProblem& problem = gProblem();
        std::vector<const TqArmSpec*> arms;
        for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
            for (const TzMachineArm& arm : config.arms) {
                // Stops collecting at 80 arms. At least one capable arm must be found, because the
                // index below is taken modulo the size of this list.
                if (arm.qLayoutCapable && arms.size() < 80) arms.push_back(&arm.armSpec);
            }
        }
        std::vector<const TqMold*> molds;
        for (const TqMold& mold : problem.factory.moldManager.gMolds()) {
            // Keeps a mold only if the lookup by its name leads back to this very entry, so
            // several entries with one name contribute a single mold.
            if (problem.factory.moldManager.gMoldByMoldId(mold.name) == &mold) molds.push_back(&mold);
        }
        std::vector<TzQuestion> list;
        for (std::size_t i = 0; i < 240; ++i) {
            TzQuestion& question = list.emplace_back();
            // 7 and 80 share no factor, so with a full list of 80 arms the 240 questions visit
            // each arm three times, once each with one, two and three molds.
            question.arm = arms[(i * 7) % arms.size()];
            const std::size_t moldCount = 1 + i % 3;
            for (std::size_t k = 0; k < moldCount; ++k) {
                // The step of 101 keeps the molds of one question apart. With 400 molds, question
                // 5 takes entries 65, 166 and 267, with 2, 1 and 2 copies.
                question.molds.push_back(*molds[(i * 13 + k * 101) % molds.size()]);
                question.counts.push_back(static_cast<std::int32_t>(1 + (i + k) % 2));
            }
        }
        return list;
    }();
    return questions;
}

// The budget is a setting of the one memo that all these benchmarks share, so each benchmark sets
// the state it needs before its loop and the ones that turn the memo on turn it off at the end.
void oMemoOn() { oSetLayoutMemoBudget(std::uint64_t{1} << 28, 4); }
void oMemoOff() { oSetLayoutMemoBudget(0, 4); }
// Counts questions put to the memo, whether it had the result or not. Callers use the difference
// between two readings, so the absolute value doesn't matter.
std::uint64_t gSolves() {
    const TqLayoutMemoCounters counters = gLayoutMemo().gCounters();
    return counters.misses + counters.resultHits;
}

void BM_BridgeOverheadPerQuestion(benchmark::State& state) {
    const TzProblem& problem = gProblem();
    const std::vector<TzQuestion>& questions = gQuestions();
    std::size_t next = 0;
    for (auto _ : state) {
        const TzQuestion& question = questions[next++ % questions.size()];
        // Key, factory, request and settings are made anew in every iteration, since making and
        // destroying them is the cost being measured. The solver isn't called.
        std::wstring key = gSchedulerLayoutCacheKey(problem, *question.arm, question.molds, question.counts);
        TqFactory factory;
        TqLayoutRequest request;
        oBuildSchedulerLayoutRequest(factory, request, *question.arm, question.molds, question.counts);
        TqSolverSettings settings = gSchedulerLayoutSettings(problem);
        benchmark::DoNotOptimize(key);
        benchmark::DoNotOptimize(factory);
        benchmark::DoNotOptimize(settings);
    }
}

void BM_BridgeMemoHit(benchmark::State& state) {
    const TzProblem& problem = gProblem();
    const std::vector<TzQuestion>& questions = gQuestions();
    oMemoOn();
    // Asks every question once outside the timing, so the loop below finds the results already
    // stored.
    for (const TzQuestion& question : questions) {
        benchmark::DoNotOptimize(gCheckSchedulerEmptyArmLoad(problem, *question.arm, question.molds, question.counts));
    }
    // Read after the filling pass, so that hitShare covers the timed questions alone. A share of 1
    // means that each of them was answered from a stored result.
    const std::uint64_t hitsBefore = gLayoutMemo().gCounters().resultHits;
    std::size_t next = 0;
    for (auto _ : state) {
        const TzQuestion& question = questions[next++ % questions.size()];
        TqLayoutResult result = gCheckSchedulerEmptyArmLoad(problem, *question.arm, question.molds, question.counts);
        benchmark::DoNotOptimize(result);
    }
    state.counters["hitShare"] = static_cast<double>(gLayoutMemo().gCounters().resultHits - hitsBefore) /
                                 static_cast<double>(state.iterations());
    oMemoOff();
}

// Each question timed on its own with the memo off; the percentiles are over one pass of the
// 240 questions per run.
void BM_BridgeColdEmptyArmQuestion(benchmark::State& state) {
    const TzProblem& problem = gProblem();
    const std::vector<TzQuestion>& questions = gQuestions();
    // Without this, a memo budget left by another benchmark could turn some of the solves into
    // lookups.
    oMemoOff();
    std::vector<double> ms;
    std::int64_t fits = 0;
    for (auto _ : state) {
        // Emptied per iteration, so the figures below describe the last pass and don't mix
        // several.
        ms.clear();
        fits = 0;
        for (const TzQuestion& question : questions) {
            const auto begin = std::chrono::steady_clock::now();
            const TqLayoutResult result =
                gCheckSchedulerEmptyArmLoad(problem, *question.arm, question.molds, question.counts);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
            fits += result.feasible ? 1 : 0;
        }
    }
    // The percentiles and the maximum are read by position, so they need ascending order. With 240
    // times the median is element 120 and the 95th percentile element 228, which leaves 11 slower
    // ones above it.
    std::sort(ms.begin(), ms.end());
    state.counters["questions"] = static_cast<double>(ms.size());
    state.counters["fits"] = static_cast<double>(fits);
    state.counters["meanMs"] = [&] {
        double sum = 0;
        for (const double m : ms) sum += m;
        return sum / static_cast<double>(ms.size());
    }();
    state.counters["p50Ms"] = ms[ms.size() / 2];
    state.counters["p95Ms"] = ms[ms.size() * 95 / 100];
    state.counters["maxMs"] = ms.back();
}

// Runs a caller either against an emptied memo or against one that it has filled itself. The call
// must ask the same questions each time, or the warm run would meet questions that the first call
// never stored.
template <typename Call>
void oColdAndWarm(benchmark::State& state, bool qWarm, Call call) {
    oMemoOn();
    // The filling call happens before the loop, so its time and its questions are left out of the
    // results.
    if (qWarm) call();
    std::uint64_t questions = 0;
    for (auto _ : state) {
        if (!qWarm) {
            state.PauseTiming();
            // Dropping the budget to zero and restoring it is what empties the memo. The clock is
            // paused meanwhile, so freeing the old entries isn't charged to the caller.
            oMemoOff();
            oMemoOn();
            state.ResumeTiming();
        }
        // Taken after the memo has been emptied, so the difference covers this one call even if
        // the switch touched the counters. The last iteration's number is the one reported.
        const std::uint64_t before = gSolves();
        call();
        questions = gSolves() - before;
    }
    state.counters["layoutQuestions"] = static_cast<double>(questions);
    // Read before the memo is turned off, while its entries are still held. Unlike
    // layoutQuestions, these are the counters as they stand and not differences over one call.
    // Evictions in a warm run mean that some answers may have had to be solved again.
    const TqLayoutMemoCounters counters = gLayoutMemo().gCounters();
    state.counters["memoEvictions"] = static_cast<double>(counters.evictions);
    state.counters["memoMiB"] = static_cast<double>(counters.bytes) / (1 << 20);
    oMemoOff();
}

void BM_JobStartByDays(benchmark::State& state) {
    const TzProblem& problem = gProblem();
    std::size_t records = 0;
    // Argument 1 selects the warm run and any other value the cold one. The lambda writes the
    // record count through its reference capture, so the size is still known after the result is
    // gone.
    oColdAndWarm(state, state.range(0) == 1, [&] {
        const std::vector<TzJobStartBy> startBy = gJobStartByDays(problem);
        records = startBy.size();
        benchmark::DoNotOptimize(startBy);
    });
    state.counters["jobs"] = static_cast<double>(problem.jobs.size());
    state.counters["records"] = static_cast<double>(records);
}

void BM_MachineDaySolveOrder(benchmark::State& state) {
    const TzProblem& problem = gProblem();
    std::size_t days = 0;
    // Same scheme as the start-by days: the order is computed from scratch in each call, and only
    // layout answers can carry over through the memo.
    oColdAndWarm(state, state.range(0) == 1, [&] {
        const auto order = gMachineDaySolveOrder(problem);
        days = order.size();
        benchmark::DoNotOptimize(order);
    });
    state.counters["machineDays"] = static_cast<double>(days);
    state.counters["jobs"] = static_cast<double>(problem.jobs.size());
}

BENCHMARK(BM_BridgeOverheadPerQuestion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BridgeMemoHit)->Unit(benchmark::kMicrosecond);
// One iteration already asks all 240 questions, so a single one gives the full set of times for
// the percentiles.
BENCHMARK(BM_BridgeColdEmptyArmQuestion)->Unit(benchmark::kMillisecond)->Iterations(1);
// Registers a cold run (warm:0) and a warm run (warm:1). The fixed single iteration keeps the
// library from repeating a long call to reach its minimum time; the warm run still makes its extra
// untimed call first.
BENCHMARK(BM_JobStartByDays)->ArgName("warm")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MachineDaySolveOrder)->ArgName("warm")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// Stays outside the unnamed namespace because it defines the program's main function.
BENCHMARK_MAIN();
