// The verification runs of the developer commands: the length contract suite (its range record
// writes and reads 20000 lengths in both units), and `layout batch-check` and `layout test`
// over the project's case folder, in process with standard output sent to a string stream.
// The memo is off, so every solve is a real one.
#include <benchmark/benchmark.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "devtools/layout_batch_check.h"
#include "foundation/utf8.h"
#include "layout/memo/layout_memo.h"
#include "selfcheck/geometry/length_suites.h"
#include "selfcheck/layout/layout_test_runner.h"

namespace {

void BM_LengthContractSuite(benchmark::State& state) {
    for (auto _ : state) {
        const std::vector<zarncli::TqCliLayoutTestResult> results = zarncli::gLengthContractTests();
        if (!results.back().qPassed) state.SkipWithError("the range record failed");
        benchmark::DoNotOptimize(results.data());
    }
}
BENCHMARK(BM_LengthContractSuite)->Unit(benchmark::kMillisecond);

using TqCommand = int (*)(int, const wchar_t* const*);

// One command over the case folder per iteration; `expected` is its exit status.
void oRunCasesCommand(benchmark::State& state, TqCommand command, const wchar_t* commandWord, int expected) {
    oSetLayoutMemoBudget(0, 4);
    const std::wstring cases = gWideFromUtf8(std::string(ZARN_SOURCE_DIR) + "/cli/cases");
    const std::vector<const wchar_t*> words = {L"zarn-dev", L"layout", commandWord, cases.c_str()};
    std::wostringstream sink;
    std::wstreambuf* const previous = std::wcout.rdbuf(sink.rdbuf());
    for (auto _ : state) {
        sink.str(L"");
        if (command(static_cast<int>(words.size()), words.data()) != expected) state.SkipWithError("unexpected status");
    }
    std::wcout.rdbuf(previous);
}

void BM_LayoutBatchCheckCases(benchmark::State& state) {
    oRunCasesCommand(state, zarncli::oRunLayoutBatchCheck, L"batch-check", 0);
}
BENCHMARK(BM_LayoutBatchCheckCases)->Unit(benchmark::kMillisecond);

void BM_LayoutTestCases(benchmark::State& state) { oRunCasesCommand(state, zarncli::oRunLayoutTests, L"test", 0); }
BENCHMARK(BM_LayoutTestCases)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
