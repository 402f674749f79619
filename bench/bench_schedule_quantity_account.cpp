// The yield account suite and the quantity account suite, each whole; the quantity account
// suite's sections alone, the replay of the 26 recorded frames among them; and the recorder of
// those frames, which sends the requests file to one fresh in-process serve host. Run from inside
// the checkout: the case folder is sought upward from the working folder.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "devtools/cli_files.h"
#include "selfcheck/schedule/quantity/quantity_account_suite.h"
#include "selfcheck/schedule/quantity/quantity_frame_replay.h"
#include "selfcheck/schedule/quantity/yield_account_suite.h"
#include "service/host/serve_host.h"
#include "schedule_suite_bench.h"
#include "suite_scenario_bench.h"

namespace {

void BM_RecordFrames(benchmark::State& state) {
    const std::string requests = zarncli::gReadFileUtf8(L"cli/cases/scheduler/frames/k3_quantities.requests.json");
    for (auto _ : state) {
        TqZarnServeHost host;
        const std::string document = zarncli::gRecordQuantityFrames(
            requests, [&](const std::string& frame) { return host.gHandle(frame); });
        benchmark::DoNotOptimize(document.data());
    }
}

BENCHMARK(BM_ScheduleSuiteWhole<zarncli::gScheduleYieldAccountTests>)
    ->Name("YieldAccountSuite/whole")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScheduleSuiteWhole<zarncli::gScheduleQuantityAccountTests>)
    ->Name("QuantityAccountSuite/whole")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuiteScenario<zarncli::oQuantityAccountNoticesSection>)
    ->Name("QuantityAccountSuite/1-notices")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuiteScenario<zarncli::oQuantityAccountLegacyTwinsSection>)
    ->Name("QuantityAccountSuite/2-legacy-twins")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuiteScenario<zarncli::oQuantityAccountAllowanceSection>)
    ->Name("QuantityAccountSuite/3-allowance")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuiteScenario<zarncli::oQuantityAccountRecordedFramesSection>)
    ->Name("QuantityAccountSuite/4-replay")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuiteScenario<zarncli::oQuantityAccountEditClearsExceptions>)
    ->Name("QuantityAccountSuite/exceptions")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordFrames)->Name("QuantityFrames/record")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return gRunBenchmarksInCaseLibraryCopy(argc, argv); }
