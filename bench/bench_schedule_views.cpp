// The schedule view writers on large inputs: the owners, product quantities and netting of
// the large generated problem (800 products, 5,000 orders) over machine days without loads,
// with the job exceptions of such a plan; and 10,000 diagnostics that each carry a sharing
// explanation. Each reports the bytes it writes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "scheduler/demand/job_exceptions.h"
#include "scheduler/demand/job_states.h"
#include "scheduler/demand/quantity_state.h"
#include "scheduler/problem/problem_reader.h"
#include "service/schedule/schedule_diagnostics_json.h"
#include "service/schedule/schedule_owners_json.h"
#include "service/schedule/schedule_quantities_json.h"
#include "support/scheduler_problem_documents.h"

namespace {

// Measures how long the schedule's JSON writers take and how much text they produce. Inputs are
// built once before each timed loop, so only the writers and the release of their strings are
// timed. One benchmark derives quantities, job states and exceptions in turn from a generated
// problem; the other writes synthetic diagnostics whose fields vary with their index. Both keep
// the size from the last pass and report it as a counter.
std::vector<TzMachineDay> gEmptyDays(const TzProblem& problem) {
    std::vector<TzMachineDay> days;
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
        TzMachineDay& day = days.emplace_back();
        // Only the date and machine are filled in; the cycle slots stay empty, so no planned load
        // covers any demand.
        day.date = config.date;
        day.machineId = config.machineId;
    }
    return days;
}

void BM_OwnersProductsAndNettingOfTheLargeProblem(benchmark::State& state) {
    const TzProblem problem =
        zarncli::gSchedulerProblemFromJsonText(gSchedulerProblemDocument(gLargeProblemDocumentSize()));
    // The order is fixed by the data: job states need the quantities, and the exceptions need
    // both.
    const TzProductQuantityMap quantities = gQuantityState(problem, gEmptyDays(problem), {});
    const std::vector<TzJobException> exceptions =
        gJobExceptions(problem, gJobStates(problem, quantities), {}, quantities);
    // Lives outside the loop so the counters can read it afterwards. Each pass assigns it instead
    // of adding, so the counter shows the bytes of one pass, whatever the iteration count.
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string owners = zarncli::gServeScheduleOwnersJson(problem, quantities, exceptions);
        const std::string products = zarncli::gServeScheduleProductQuantitiesJson(quantities);
        const std::string netting = zarncli::gServeScheduleNettingJson(problem.netting);
        bytes = owners.size() + products.size() + netting.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["products"] = static_cast<double>(quantities.size());
    state.counters["exceptions"] = static_cast<double>(exceptions.size());
}

// Pair rules of every kind between neighbouring molds, with two operands each; every fifth a
// count rule with a missing mold.
std::vector<TzDiagnostic> gExplainedDiagnostics(std::int32_t count) {
    std::vector<TzDiagnostic> diagnostics;
    diagnostics.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        // Neighbours share a mold: entry 23 pairs MOLD-23 with MOLD-24, and entry 24 starts with
        // MOLD-24.
        const std::wstring moldA = L"MOLD-" + std::to_wstring(i);
        const std::wstring moldB = L"MOLD-" + std::to_wstring(i + 1);
        // The key joins date, machine, cycle and arm. For i = 23 it is 2026-09-01|TQ-3|8|A1, from
        // 23 % 20 = 3 and 1 + 23 % 8 = 8.
        const std::wstring load =
            L"2026-09-01|TQ-" + std::to_wstring(i % 20) + L"|" + std::to_wstring(1 + i % 8) + L"|A1";
        TzDiagnostic& diagnostic = diagnostics.emplace_back();
        diagnostic.code = L"SHARING_RULE_WARNING";
        diagnostic.message = L"Sharing rule R" + std::to_wstring(i % 7) + L" warns: molds " + moldA + L" and " + moldB +
                             L" differ in wall thickness.";
        diagnostic.ref = L"R" + std::to_wstring(i % 7) + L"|" + moldA + L"|" + moldB;
        // Bound as a reference, so the assignments below land in the diagnostic itself. Every
        // entry fills the same fields, whatever its kind.
        TzSharingExplanation& sharing = diagnostic.sharing.gEditable();
        sharing.qExplained = true;
        // Uses the same i % 7 as the message and the ref, so all three name one rule; for i = 23
        // that is R2.
        sharing.ruleId = L"R" + std::to_wstring(i % 7);
        // Cycles through the values 0 to 4. The cast checks nothing, so the divisor has to follow
        // the enum.
        sharing.kind = static_cast<TzSharingRuleKind>(i % 5);
        sharing.effect = TzSharingEffect::Warn;
        sharing.attribute = L"wallThickness";
        sharing.unit = L"mm";
        sharing.machineId = L"TQ-" + std::to_wstring(i % 20);
        sharing.molds = {moldA, moldB};
        sharing.loads = {load};
        sharing.qToleranceStated = true;
        // Runs from 0 to 0.8; at multiples of 9 it is a stated tolerance of zero, not an absent
        // one.
        sharing.tolerance = 0.1 * (i % 9);
        sharing.missing = L"reject";
        sharing.counted = 3;
        sharing.count = 2;
        // The quantities 2 and 1 in the key add up to the counted 3.
        sharing.loadKey = moldA + L":2+" + moldB + L":1";
        sharing.missingMolds = {moldB};
        sharing.machineAttribute = L"maxWall";
        sharing.comparison = L"atLeast";
        // Keeps the operands in the order of sharing.molds.
        for (const std::wstring& mold : {moldA, moldB}) {
            TzSharingOperand& operand = sharing.operands.emplace_back();
            operand.moldId = mold;
            operand.qPresent = true;
            operand.value.kind = TzAttributeKind::Number;
            // Gives 4.5, 5.5 or 6.5, the same for both operands of an entry, while the raw text
            // stays constant.
            operand.value.number = 4.5 + i % 3;
            operand.value.raw = L"4.5 mm";
        }
    }
    return diagnostics;
}

void BM_DiagnosticsWithExplanations(benchmark::State& state) {
    const std::vector<TzDiagnostic> diagnostics = gExplainedDiagnostics(10000);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = zarncli::gServeScheduleDiagnosticsJson(diagnostics);
        bytes = text.size();
        // Marks the size as used, so the compiler cannot drop the writing as dead work.
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["diagnostics"] = static_cast<double>(diagnostics.size());
}

}  // namespace

BENCHMARK(BM_OwnersProductsAndNettingOfTheLargeProblem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiagnosticsWithExplanations)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
