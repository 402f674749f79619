// Validating the large generated scheduler problem (20 machines x 4 arms x 60 dates, 1200 mold
// copies, 5000 orders). The problem passes every check, so the carrier openings are examined
// too; the counters show that it stayed valid and how many findings (warnings) it gave.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "scheduler/problem/problem_reader.h"
#include "scheduler/problem/validate_problem.h"
#include "support/scheduler_problem_documents.h"

namespace {

void BM_ValidateLargeProblem(benchmark::State& state) {
    const TzProblem problem =
        zarncli::gSchedulerProblemFromJsonText(gSchedulerProblemDocument(gLargeProblemDocumentSize()));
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

BENCHMARK(BM_ValidateLargeProblem)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
