// The schedule timeline suite's scenarios 10 to 19, one by one with their standard output lines
// dropped: the precondition table, the stops and hand-offs built in memory, and the scenarios
// over the case library, among them the stored-ring sweep, which opens every case file of the
// default folder and the desktop sample (its "files" counter) and so grows with the library.
// Run from inside the checkout: the case folder is sought upward from the working folder.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "devtools/layout_cases.h"
#include "foundation/utf8.h"
#include "selfcheck/schedule/timeline/stored_ring_parity.h"
#include "selfcheck/schedule/timeline/timeline_scenarios.h"
#include "suite_scenario_bench.h"

namespace {

// The case files the sweep opens: the ".json" files directly in the default folder and the sample.
double gSweepFileCount() {
    double count = 1;
    for (const auto& entry : std::filesystem::directory_iterator(gUtf8FromWide(zarncli::gDefaultScheduleCasesPath())))
        if (entry.is_regular_file() && entry.path().extension() == ".json") ++count;
    return count;
}

void BM_StoredRingSweep(benchmark::State& state) {
    BM_SuiteScenario<zarncli::oTimelineTestStoredRingScenario>(state);
    state.counters["files"] = gSweepFileCount();
}

BENCHMARK(BM_SuiteScenario<zarncli::oTimelinePreconditionTable>)
    ->Name("TimelineScenario/10-precondition-table")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SuiteScenario<zarncli::oTimelineTestUnknownRouteScenario>)
    ->Name("TimelineScenario/11-unknown-route")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SuiteScenario<zarncli::oTimelineCopyHandoffScenario>)
    ->Name("TimelineScenario/12-copy-handoff")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SuiteScenario<zarncli::oTimelineTestSharedRefreshScenario>)
    ->Name("TimelineScenario/13-shared-refresh")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SuiteScenario<zarncli::oTimelineTestEstimatedProfileScenario>)
    ->Name("TimelineScenario/14-k1b-profiles")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SuiteScenario<zarncli::oTimelineTestDeclaredTurnsScenario>)
    ->Name("TimelineScenario/15-declared-turns")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoredRingSweep)->Name("TimelineScenario/16-stored-ring-sweep")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SuiteScenario<zarncli::oTimelineTestSixStationScenario>)
    ->Name("TimelineScenario/17-six-stations")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SuiteScenario<zarncli::oTimelineTestUnknownChargeScenario>)
    ->Name("TimelineScenario/18-unknown-charge")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SuiteScenario<zarncli::oTimelineTestUpstreamPreparationScenario>)
    ->Name("TimelineScenario/19-upstream-preparation")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
