// The demand side of reading and solving: the production log reader on 20,000 and 40,000
// mixed lines (every tenth a correction), the large generated document read whole with its
// log and netting, the quantity state of its 800 products under 14,400 planned loads, booking
// loads on a product with 10 owners and 200 planned starts, and the quantity state with and
// without the start-by days it works out for orders due after the plan.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "large_scheduler_problem.h"
#include "layout/memo/layout_memo.h"
#include "scheduler/demand/quantity_state.h"
#include "scheduler/plans/production_log_reader.h"
#include "scheduler/problem/problem_reader.h"
#include "support/scheduler_problem_documents.h"

namespace {

// The first reads of a log larger than any before it in the process also grow the heap and
// take fresh pages from the kernel: the first places the lines in a block of their own, the
// second in the heap, which grows for it. A run of one iteration (the larger log takes one)
// would time only such a read against warm reads of the smaller log, so each run reads the log
// twice untimed and both sizes are timed as reads of an engine already running. (Timing both
// sizes cold instead, each as the first read of a fresh process, gives about the same ratio.)
void oReadLog(benchmark::State& state, std::int32_t lines) {
    const std::string text = gProductionLogText(lines, 800, 60);
    const auto oRead = [&text] {
        TzCyclesLinesByPosition positions;
        std::vector<TzProductionLogLine> read = zarncli::gServeProductionLog(text, positions, {});
        benchmark::DoNotOptimize(read);
    };
    oRead();
    oRead();
    for (auto _ : state) oRead();
}

void BM_ProductionLog20000(benchmark::State& state) { oReadLog(state, 20000); }
void BM_ProductionLog40000(benchmark::State& state) { oReadLog(state, 40000); }

void BM_ReadLargeProblemWithLogAndNetting(benchmark::State& state) {
    const std::string text = gSchedulerProblemDocument(gLargeProblemDocumentSize());
    for (auto _ : state) {
        TzProblem problem = zarncli::gSchedulerProblemFromJsonText(text);
        benchmark::DoNotOptimize(problem);
    }
}

// 14,400 loads: every machine day of the large document, three cycles of each arm, one
// product start each, spread over the 800 products.
std::vector<TzMachineDay> gPlannedDays(const TzProblem& problem) {
    std::vector<TzMachineDay> days;
    std::size_t next = 0;
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
        TzMachineDay& day = days.emplace_back();
        day.date = config.date;
        day.machineId = config.machineId;
        for (std::int32_t cycle = 0; cycle < 3; ++cycle) {
            TzCycleSlot& slot = day.cycleSlots.emplace_back();
            slot.cycleIndex = cycle + 1;
            for (const auto& arm : config.arms) {
                const TzNettingProduct& product = problem.products[next++ % problem.products.size()];
                TzArmLoad& load = slot.armLoads.emplace_back();
                load.armId = arm.armId;
                load.moldQtys = {{product.moldId, 1, {}, false}};
                load.products = {{product.productId, product.moldId, 4}};
            }
        }
    }
    return days;
}

void BM_QuantityStateOfTheLargeProblem(benchmark::State& state) {
    const TzProblem problem =
        zarncli::gSchedulerProblemFromJsonText(gSchedulerProblemDocument(gLargeProblemDocumentSize()));
    const std::vector<TzMachineDay> days = gPlannedDays(problem);
    std::size_t loads = 0;
    for (const TzMachineDay& day : days) {
        for (const TzCycleSlot& slot : day.cycleSlots) loads += slot.armLoads.size();
    }
    for (auto _ : state) {
        TzProductQuantityMap quantities = gQuantityState(problem, days, {});
        benchmark::DoNotOptimize(quantities);
    }
    state.counters["products"] = static_cast<double>(problem.products.size());
    state.counters["loads"] = static_cast<double>(loads);
}

void BM_AddProductStarts(benchmark::State& state) {
    TzProblem problem;
    problem.firstDate = L"2026-01-01";
    problem.lastDate = L"2026-03-01";
    TqMold mold;
    mold.name = L"M1";
    mold.instanceId = L"M1-a";
    problem.factory.moldManager.oAdd(mold);
    problem.products.push_back({L"P1", L"Tank", L"M1", TzStockRule{10, 50, 10}, L"2025-12-31"});
    for (int o = 0; o < 9; ++o) {
        TzNettingOrder order;
        order.orderId = L"O" + std::to_wstring(o);
        order.number = order.orderId;
        order.productId = L"P1";
        order.orderedQty = order.maxQty = 500;
        order.minQty = 200;
        order.dueDate = L"2026-02-0" + std::to_wstring(o + 1);
        problem.orders.push_back(order);
    }
    std::vector<TzStoredPlanLoadEntry> loads;
    for (int s = 0; s < 200; ++s) {
        loads.push_back({L"2026-01-" + std::to_wstring(10 + s % 20),
                         L"R" + std::to_wstring(s % 4),
                         L"A1",
                         1 + s / 80,
                         {},
                         {{L"P1", L"M1", 5}}});
    }
    const TzProductQuantityMap base = gQuantityState(problem, {}, loads);
    for (auto _ : state) {
        TzProductQuantityMap quantities = base;
        oAddProductStarts(problem, quantities, L"2026-01-15", L"R1", L"A1", 2, {{L"P1", L"M1", 6}});
        benchmark::DoNotOptimize(quantities);
    }
    state.counters["perSecond"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// With orders due after the plan (the generated problem has them), the quantity state works
// out start-by days first; moving the plan's last date past every due date leaves them out.
void oQuantityStateOfTheValidLargeProblem(benchmark::State& state, bool qStartByTrigger) {
    TzProblem problem = gValidLargeProblem();
    if (!qStartByTrigger) {
        for (const TzJob& job : problem.jobs) problem.lastDate = std::max(problem.lastDate, job.dueDate);
    }
    const std::vector<TzMachineDay> days = gPlannedDays(problem);
    // The engine's default memo, warmed by an untimed run: the start-by days ask the layout solver.
    oSetLayoutMemoBudget(std::uint64_t{1} << 28, 4);
    benchmark::DoNotOptimize(gQuantityState(problem, days, {}));
    std::size_t notPlaceable = 0;
    for (auto _ : state) {
        TzProductQuantityMap quantities = gQuantityState(problem, days, {});
        notPlaceable = 0;
        for (const auto& [productId, quantity] : quantities) {
            for (const TzJobAccount& account : quantity->accounts) notPlaceable += account.qNotPlaceable ? 1 : 0;
        }
        benchmark::DoNotOptimize(quantities);
    }
    state.counters["notPlaceableOwners"] = static_cast<double>(notPlaceable);
    oSetLayoutMemoBudget(0, 4);
}

void BM_QuantityStateWithStartByTrigger(benchmark::State& state) { oQuantityStateOfTheValidLargeProblem(state, true); }
void BM_QuantityStateWithoutStartByTrigger(benchmark::State& state) {
    oQuantityStateOfTheValidLargeProblem(state, false);
}

BENCHMARK(BM_ProductionLog20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProductionLog40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLargeProblemWithLogAndNetting)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuantityStateOfTheLargeProblem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddProductStarts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuantityStateWithStartByTrigger)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuantityStateWithoutStartByTrigger)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
