// The last section of the quantity account suite, the dispatch through a resident document's
// frames, whole; and its idle-day and pinned-day cases each on a fresh serve host. Run from inside
// the checkout: the case folder is sought upward from the working folder.
#include <benchmark/benchmark.h>

#include "selfcheck/schedule/quantity/frozen_edit_dispatch.h"
#include "service/host/serve_host.h"
#include "suite_scenario_bench.h"

namespace {

void oIdleDayOnFreshHost(zarncli::TqCliErrorList& errors) {
    TqZarnServeHost host;
    zarncli::oCheckFrozenEditIdleDay(host, errors);
}

void oPinnedDayOnFreshHost(zarncli::TqCliErrorList& errors) {
    TqZarnServeHost host;
    zarncli::oCheckFrozenEditPinnedDay(host, errors);
}

BENCHMARK(BM_SuiteScenario<zarncli::oCheckFrozenEditDispatch>)
    ->Name("QuantityAccountSuite/19-frozen-edit")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuiteScenario<oIdleDayOnFreshHost>)->Name("FrozenEdit/idle-day")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuiteScenario<oPinnedDayOnFreshHost>)->Name("FrozenEdit/pinned-day")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return gRunBenchmarksInCaseLibraryCopy(argc, argv); }
