// The mold-sharing suite and the hybrid sharing suite, each whole, and their heaviest parts
// alone: the notes lifecycle (two solves, a reopening and five refreshes), the reduced-quantity
// count warning (one solve), the hybrid decision table (twenty problems, sixty decisions) and the
// customer-profile plans and fixture decisions (two solves, five decisions); then the case run of
// every k2_ case file and of intermediate_mold_qty_filler.json, which the whole run goes through
// as well. Run from inside the checkout: the case folder is sought upward from the working
// folder.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "devtools/layout_cases.h"
#include "devtools/schedule_cases.h"
#include "selfcheck/schedule/runner/schedule_case_run.h"
#include "selfcheck/schedule/sharing/hybrid_decision_table.h"
#include "selfcheck/schedule/sharing/hybrid_sections.h"
#include "selfcheck/schedule/sharing/hybrid_suite.h"
#include "selfcheck/schedule/sharing/sharing_sections.h"
#include "selfcheck/schedule/sharing/sharing_suite.h"
#include "schedule_suite_bench.h"
#include "suite_scenario_bench.h"

namespace {

BENCHMARK(BM_ScheduleSuiteWhole<zarncli::gScheduleSharingTests>)
    ->Name("SharingSuite/whole")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuiteScenario<zarncli::oSharingNotesLifecycle>)
    ->Name("SharingSuite/8-notes-lifecycle")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuiteScenario<zarncli::oSharingReducedCountWarning>)
    ->Name("SharingSuite/9-reduced-count-warning")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScheduleSuiteWhole<zarncli::gScheduleHybridTests>)
    ->Name("HybridSuite/whole")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuiteScenario<zarncli::oExpectHybridDecisionTable>)
    ->Name("HybridSuite/1-decision-table")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuiteScenario<zarncli::oExpectHybridFixtureDecisions>)
    ->Name("HybridSuite/3-fixture-decisions")
    ->Unit(benchmark::kMillisecond);

// The case files read once; each iteration runs every one of them as `schedule test` does.
void BM_SharingCaseFiles(benchmark::State& state) {
    TqBenchQuietWideOut quiet;
    std::vector<zarncli::TqCliScheduleCase> cases;
    for (const zarncli::TqCliScheduleCase& scheduleCase :
         zarncli::gScheduleCasesFromPath(zarncli::gDefaultScheduleCasesPath())) {
        const std::wstring label = zarncli::gCaseLabel(scheduleCase.name);
        if (label.starts_with(L"k2_") || label == L"intermediate_mold_qty_filler.json") cases.push_back(scheduleCase);
    }
    if (cases.size() != 35) state.SkipWithError("expected 35 case files");
    for (auto _ : state) {
        for (const zarncli::TqCliScheduleCase& scheduleCase : cases) {
            const zarncli::TqCliScheduleTestResult result = zarncli::gRunScheduleTest(scheduleCase);
            if (!result.ok) state.SkipWithError("a case failed");
            benchmark::DoNotOptimize(result.errors.data());
        }
    }
}
BENCHMARK(BM_SharingCaseFiles)->Name("SharingCaseFiles/35-cases")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return gRunBenchmarksInCaseLibraryCopy(argc, argv); }
