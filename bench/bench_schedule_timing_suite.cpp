// The schedule timing suite, whole and scenario by scenario, with its standard output lines
// counted and dropped. The process notes scenario reads its case file from the default
// schedule case folder, so run from the checkout (or a folder below it).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "selfcheck/schedule/timing/timing_scenarios.h"
#include "selfcheck/schedule/timing/timing_suite.h"
#include "suite_scenario_bench.h"

namespace {

using zarncli::TqCliErrorList;

// The result vector is made and destroyed inside the loop, so both count toward the time of a
// suite call.
void BM_TimingSuite(benchmark::State& state) {
    TqBenchQuietWideOut quiet;
    for (auto _ : state) {
        const std::vector<zarncli::TqCliScheduleTestResult> results = zarncli::gScheduleTimingTests();
        // The number agrees with the thirteen scenario registrations below; a suite that returns
        // more or fewer records turns the run into an error, so the literal has to follow the
        // suite.
        if (results.size() != 13) state.SkipWithError("the suite did not return thirteen records");
        benchmark::DoNotOptimize(results.data());
    }
}
BENCHMARK(BM_TimingSuite)->Name("TimingSuite/whole")->Unit(benchmark::kMicrosecond);

// Adapts the cutoff scenario, which appends records to a vector and takes a name, to the form with
// a single error list that BM_SuiteScenario is given here.
void oBenchCutoffScenario(TqCliErrorList& errors) {
    // A fresh vector per call makes index 0 the record of this call.
    std::vector<zarncli::TqCliScheduleTestResult> results;
    zarncli::oTimingTestCutoffScenario(results, L"cutoff");
    // Replaces whatever the caller's list held. If the scenario appended nothing, at(0) throws
    // std::out_of_range instead of reading past the end.
    errors = results.at(0).errors;
}

// The numbers are padded to two digits because the filter is a regular expression searched within
// the name: TimingScenario/01 picks this one, while TimingScenario/1 picks 10 to 13.
BENCHMARK(BM_SuiteScenario<zarncli::oTimingTestTransactionalScenario>)->Name("TimingScenario/01-transactional")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SuiteScenario<zarncli::oTimingTestReplacementScenario>)->Name("TimingScenario/02-replacement")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SuiteScenario<zarncli::oTimingTestContentionScenario>)->Name("TimingScenario/03-contention")->Unit(benchmark::kMicrosecond);
// Goes through the local adapter, hence no zarncli qualifier.
BENCHMARK(BM_SuiteScenario<oBenchCutoffScenario>)->Name("TimingScenario/04-cutoff")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SuiteScenario<zarncli::oTimingTestLagRefusalScenario>)->Name("TimingScenario/05-lag-refusal")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SuiteScenario<zarncli::oTimingTestReleaseScenario>)->Name("TimingScenario/06-release")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SuiteScenario<zarncli::oTimingTestSplitScenario>)->Name("TimingScenario/07-split")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SuiteScenario<zarncli::oTimingTestServiceScenario>)->Name("TimingScenario/08-service")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SuiteScenario<zarncli::oTimingTestServiceProofScenario>)->Name("TimingScenario/09-service-proof")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SuiteScenario<zarncli::oTimingTestThermalProofScenario>)->Name("TimingScenario/10-thermal-proof")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SuiteScenario<zarncli::oTimingTestFitClaimScenario>)->Name("TimingScenario/11-fit-claims")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SuiteScenario<zarncli::oTimingTestProcessNotesScenario>)->Name("TimingScenario/12-process-notes")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SuiteScenario<zarncli::oTimingTestStatusReductionScenario>)->Name("TimingScenario/13-status-reduction")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
