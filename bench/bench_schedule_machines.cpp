// The machine hand suite and the machine checkpoint suite, each whole, and the checkpoint's
// heaviest sections alone: the netting isolation (eighteen solves, each with its snapshot) and
// the reader isolation (thirty-odd problems read by every reader). Run from inside the checkout:
// the case folder is sought upward from the working folder.
#include <benchmark/benchmark.h>

#include "selfcheck/schedule/machines/machine_checkpoint_suite.h"
#include "selfcheck/schedule/machines/machine_hand_suite.h"
#include "selfcheck/schedule/machines/reader_isolation.h"
#include "schedule_suite_bench.h"
#include "suite_scenario_bench.h"

namespace {

void oBenchReaderIsolation(zarncli::TqCliErrorList& errors) {
    zarncli::oReaderIsolationCheckpoint(zarncli::kCheckpointSo1OrderTail, zarncli::kCheckpointMoldsOrderTail, errors);
}

BENCHMARK(BM_ScheduleSuiteWhole<zarncli::gScheduleMachineHandTests>)
    ->Name("MachineHandSuite/whole")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScheduleSuiteWhole<zarncli::gScheduleMachineCheckpointTests>)
    ->Name("MachineCheckpointSuite/whole")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuiteScenario<oBenchReaderIsolation>)
    ->Name("MachineCheckpointSuite/3-reader-isolation")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuiteScenario<zarncli::oCheckpointNettingIsolation>)
    ->Name("MachineCheckpointSuite/4-netting-isolation")
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return gRunBenchmarksInCaseLibraryCopy(argc, argv); }
