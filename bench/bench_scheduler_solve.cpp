// The whole solve of the small, medium and large generated problems (routes made projectable
// and valid) and of the medium one over twice its dates, with the layout memo cold (emptied
// before every solve) or warm (kept from the solve before), on one thread and on the solve's
// pool side by side. The medium and large problems run as one iteration. Reported per solve:
// the worker count, the machine days visited, machine-day searches, their proposals and layout
// questions, the states whose arm choices a search made again on its own thread, the dates
// projected to advance carries, the layout memo's solves and hits, the loads of the first
// candidate's stored plan, and the split of the time by stage (the searches' time summed over
// the threads that ran them). Also one date of long days, from one arm of one machine at 90 to
// 1,440 cycle slots to fifty machines of eight arms, whose search time shows how the work of a
// cycle grows with the slots before it.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "layout/memo/layout_memo.h"
#include "projectable_scheduler_problem.h"
#include "scheduler/plans/stored_plan.h"
#include "scheduler/problem/problem_reader.h"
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

// One date whose days are long: `machines` machines of `arms` arms at `slots` cycle slots, one
// mold of `copies` copies and one order of 100,000 pieces due on the date, so that every slot of
// every arm is loaded and the search's work per cycle shows against the slots of the day.
TzProblem gSlotHeavyDayProblem(std::int64_t slots, std::int64_t copies, std::int64_t machines, std::int64_t arms) {
    using Json = nlohmann::ordered_json;
    const std::string date = "2026-06-25";
    Json configs = Json::array(), copyIds = Json::array();
    for (std::int64_t m = 1; m <= machines; ++m) {
        Json armList = Json::array();
        for (std::int64_t a = 1; a <= arms; ++a) {
            armList.push_back({{"armId", "A" + std::to_string(a)}, {"armIndex", a}, {"armType", "Straight"},
                               {"qAvailable", true}, {"straightSpiderDiameterMm", 2600},
                               {"rotationEnvelopeDiameterMm", 2600}, {"centerDeadHeightMm", 420}});
        }
        configs.push_back({{"date", date}, {"machineId", "TQ-" + std::to_string(m)}, {"qAvailable", true},
                           {"cycleSlotCount", slots}, {"arms", armList}});
    }
    for (std::int64_t k = 1; k <= copies; ++k) copyIds.push_back("M1-" + std::to_string(k));
    const Json document = {
        {"schema", "zarn.scheduler.problem.v2"},
        {"moldTransferLagSlots", 1},
        {"moldToMoldClearance", {{"minMm", 150}, {"targetMm", 300}}},
        {"machineDayConfigs", configs},
        {"molds", Json::array({{{"moldId", "M1"}, {"moldInstanceIds", copyIds}, {"partsPerCycle", 1},
                                {"footprintXMm", 600}, {"footprintZMm", 600}, {"heightMm", 300}, {"weightKg", 40}}})},
        {"products", Json::array({{{"productId", "P1"}, {"name", "P1"}, {"heldSince", "2026-06-24"}, {"moldId", "M1"}}})},
        {"netting", {{"orders", Json::array({{{"orderId", "J1"}, {"number", "J1"}, {"productId", "P1"},
                                              {"orderedQty", 100000}, {"dueDate", date}, {"priority", 80}}})}}},
        {"scheduleRuleProfile", {{"id", "k2-inline"}}},
        {"plan", {{"schema", "zarn.schedule.plan.v3"}, {"firstDate", date}, {"lastDate", date}, {"loads", Json::array()}}}};
    return zarncli::gSchedulerProblemFromJsonText(document.dump());
}

// Arguments: the slots of the day, the mold's copies, the machines and their arms, and the
// worker count (1: the calling thread alone; 0: the pool's). The memo is emptied before every
// solve. Reported: the loads of the first candidate's stored plan.
void BM_SolveSlotHeavyDay(benchmark::State& state) {
    const TzProblem problem =
        gSlotHeavyDayProblem(state.range(0), state.range(1), state.range(2), state.range(3));
    const std::int32_t workers = static_cast<std::int32_t>(state.range(4));
    std::int64_t planLoads = 0;
    for (auto _ : state) {
        state.PauseTiming();
        oSetLayoutMemoBudget(0, 4);
        oSetLayoutMemoBudget(kMemoBytes, 4);
        state.ResumeTiming();
        const TzResult result = gSolveSchedule(problem, nullptr, nullptr, workers);
        state.PauseTiming();
        planLoads = result.factoryScheduleCands.empty()
                        ? 0
                        : static_cast<std::int64_t>(gStoredPlan(result.factoryScheduleCands.front()).loads.size());
        state.ResumeTiming();
        benchmark::DoNotOptimize(result);
    }
    oSetLayoutMemoBudget(0, 4);
    state.counters["planLoads"] = static_cast<double>(planLoads);
}

}  // namespace

BENCHMARK(BM_SolveSlotHeavyDay)
    ->ArgNames({"slots", "copies", "machines", "arms", "workers"})
    ->Args({90, 1, 1, 1, 1})->Args({180, 1, 1, 1, 1})->Args({360, 1, 1, 1, 1})->Args({720, 1, 1, 1, 1})
    ->Args({1440, 1, 1, 1, 1})->Args({90, 2, 1, 1, 1})->Args({360, 2, 1, 1, 1})->Args({1440, 2, 1, 1, 1})
    ->Iterations(1)->Unit(benchmark::kMillisecond);
// Fifty machines of eight arms at 1,440 slots, on one thread and on the pool.
BENCHMARK(BM_SolveSlotHeavyDay)
    ->ArgNames({"slots", "copies", "machines", "arms", "workers"})
    ->Args({1440, 1, 50, 8, 1})->Args({1440, 1, 50, 8, 0})
    ->Iterations(1)->Unit(benchmark::kMillisecond);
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
