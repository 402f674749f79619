// Validating the large generated scheduler problem (20 machines x 4 arms x 60 dates, 1200 mold
// copies, 5000 orders): once as generated, which some section checks refuse, and once cleaned
// so that every check passes and the carrier openings are examined too.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "scheduler/problem/problem_reader.h"
#include "scheduler/problem/validate_problem.h"
#include "support/scheduler_problem_documents.h"

namespace {

TzProblem gLargeProblem(bool qCleaned) {
    TzProblem problem = zarncli::gSchedulerProblemFromJsonText(gSchedulerProblemDocument(gLargeProblemDocumentSize()));
    if (qCleaned) {
        for (TzMachineDayConfig& config : problem.machineDayConfigs) {
            config.stationAvailability.clear();
            config.shiftBoundaryMinutes.clear();
            config.carrierOpeningStates.clear();
        }
        problem.scheduleRuleProfile.sharingRules.clear();
    }
    return problem;
}

void oValidate(benchmark::State& state, bool qCleaned) {
    const TzProblem problem = gLargeProblem(qCleaned);
    bool qValid = false;
    std::size_t findings = 0;
    for (auto _ : state) {
        std::vector<TzDiagnostic> diagnostics;
        qValid = qValidateProblem(problem, diagnostics);
        findings = diagnostics.size();
        benchmark::DoNotOptimize(diagnostics);
    }
    state.counters["valid"] = qValid ? 1 : 0;
    state.counters["findings"] = static_cast<double>(findings);
}

void BM_ValidateLargeProblem(benchmark::State& state) { oValidate(state, false); }
void BM_ValidateLargeCleanedProblem(benchmark::State& state) { oValidate(state, true); }

BENCHMARK(BM_ValidateLargeProblem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValidateLargeCleanedProblem)->Unit(benchmark::kMillisecond);

}  // namespace
