// Reading generated scheduler problem documents: the large one (20 machines x 4 arms x 60
// dates, 1200 mold copies, 5000 orders) and one twice its size, to show that no reading step
// grows faster than the document.
#include <benchmark/benchmark.h>

#include <string>

#include "scheduler/problem/problem_reader.h"
#include "support/scheduler_problem_documents.h"

namespace {

TqProblemDocumentSize gDoubled(TqProblemDocumentSize size) {
    size.dates *= 2;
    size.moldTypes *= 2;
    size.products *= 2;
    size.orders *= 2;
    return size;
}

void oReadDocument(benchmark::State& state, const TqProblemDocumentSize& size) {
    const std::string text = gSchedulerProblemDocument(size);
    for (auto _ : state) {
        TzProblem problem = zarncli::gSchedulerProblemFromJsonText(text);
        benchmark::DoNotOptimize(problem);
    }
    state.counters["MiB"] = static_cast<double>(text.size()) / (1024.0 * 1024.0);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void BM_ReadLargeProblem(benchmark::State& state) { oReadDocument(state, gLargeProblemDocumentSize()); }
void BM_ReadDoubledLargeProblem(benchmark::State& state) {
    oReadDocument(state, gDoubled(gLargeProblemDocumentSize()));
}

BENCHMARK(BM_ReadLargeProblem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDoubledLargeProblem)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
