// The schedule timing suite, whole and scenario by scenario, with its standard output lines
// counted and dropped. The process notes scenario reads its case file from the default
// schedule case folder, so run from the checkout (or a folder below it).
#include <benchmark/benchmark.h>

#include <iostream>
#include <string>
#include <vector>

#include "selfcheck/schedule/timing/timing_scenarios.h"
#include "selfcheck/schedule/timing/timing_suite.h"

namespace {

using zarncli::TqCliErrorList;

// Counts what it is given and keeps nothing.
class TqBenchDroppingBuffer : public std::wstreambuf {
protected:
    std::streamsize xsputn(const wchar_t*, std::streamsize n) override { return n; }
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

// std::wcout writes into nothing for the life of the object.
class TqBenchQuietWideOut {
public:
    TqBenchQuietWideOut() : previous_(std::wcout.rdbuf(&buffer_)) {}
    ~TqBenchQuietWideOut() { std::wcout.rdbuf(previous_); }

private:
    TqBenchDroppingBuffer buffer_;
    std::wstreambuf* previous_;
};

void BM_TimingSuite(benchmark::State& state) {
    TqBenchQuietWideOut quiet;
    for (auto _ : state) {
        const std::vector<zarncli::TqCliScheduleTestResult> results = zarncli::gScheduleTimingTests();
        if (results.size() != 13) state.SkipWithError("the suite did not return thirteen records");
        benchmark::DoNotOptimize(results.data());
    }
}
BENCHMARK(BM_TimingSuite)->Name("TimingSuite/whole")->Unit(benchmark::kMicrosecond);

void oBenchCutoffScenario(TqCliErrorList& errors) {
    std::vector<zarncli::TqCliScheduleTestResult> results;
    zarncli::oTimingTestCutoffScenario(results, L"cutoff");
    errors = results.at(0).errors;
}

template <void (*Scenario)(TqCliErrorList&)>
void BM_TimingScenario(benchmark::State& state) {
    TqBenchQuietWideOut quiet;
    for (auto _ : state) {
        TqCliErrorList errors;
        Scenario(errors);
        if (!errors.empty()) state.SkipWithError("the scenario failed a check");
        benchmark::DoNotOptimize(errors.data());
    }
}
BENCHMARK(BM_TimingScenario<zarncli::oTimingTestTransactionalScenario>)->Name("TimingScenario/01-transactional")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimingScenario<zarncli::oTimingTestReplacementScenario>)->Name("TimingScenario/02-replacement")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimingScenario<zarncli::oTimingTestContentionScenario>)->Name("TimingScenario/03-contention")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimingScenario<oBenchCutoffScenario>)->Name("TimingScenario/04-cutoff")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimingScenario<zarncli::oTimingTestLagRefusalScenario>)->Name("TimingScenario/05-lag-refusal")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimingScenario<zarncli::oTimingTestReleaseScenario>)->Name("TimingScenario/06-release")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimingScenario<zarncli::oTimingTestSplitScenario>)->Name("TimingScenario/07-split")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimingScenario<zarncli::oTimingTestServiceScenario>)->Name("TimingScenario/08-service")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimingScenario<zarncli::oTimingTestServiceProofScenario>)->Name("TimingScenario/09-service-proof")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimingScenario<zarncli::oTimingTestThermalProofScenario>)->Name("TimingScenario/10-thermal-proof")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimingScenario<zarncli::oTimingTestFitClaimScenario>)->Name("TimingScenario/11-fit-claims")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimingScenario<zarncli::oTimingTestProcessNotesScenario>)->Name("TimingScenario/12-process-notes")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimingScenario<zarncli::oTimingTestStatusReductionScenario>)->Name("TimingScenario/13-status-reduction")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
