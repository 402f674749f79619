// The copy-removal suite, section by section and whole, and the run-layout suite, in a copy of
// the case library: each section reads its case file, opens stored plans made of runs and checks
// or applies one manual edit on them.
#include <benchmark/benchmark.h>

#include <vector>

#include "selfcheck/schedule/copy_removal/copy_removal_sections.h"
#include "selfcheck/schedule/copy_removal/copy_removal_suite.h"
#include "selfcheck/schedule/copy_removal/run_layout_suite.h"
#include "suite_scenario_bench.h"

namespace {

template <std::vector<zarncli::TqCliScheduleTestResult> (*Suite)()>
void BM_CopyRemovalWholeSuite(benchmark::State& state) {
    TqBenchQuietWideOut quiet;
    for (auto _ : state) {
        const std::vector<zarncli::TqCliScheduleTestResult> records = Suite();
        for (const zarncli::TqCliScheduleTestResult& record : records)
            if (!record.ok) state.SkipWithError("a section of the suite failed");
        benchmark::DoNotOptimize(records.data());
    }
}

#define ZARN_COPY_REMOVAL_SECTION(number, body) \
    BENCHMARK(BM_SuiteScenario<zarncli::body>)->Name("CopyRemovalSection/" number)->Unit(benchmark::kMillisecond)

ZARN_COPY_REMOVAL_SECTION("01-idle-copy", oCopyRemovalTestIdleCopy);
ZARN_COPY_REMOVAL_SECTION("02-shift-start-warning", oCopyRemovalTestShiftStartWarning);
ZARN_COPY_REMOVAL_SECTION("03-copy-inside-lag", oCopyRemovalTestCopyInsideLag);
ZARN_COPY_REMOVAL_SECTION("04-held-copy", oCopyRemovalTestHeldCopy);
ZARN_COPY_REMOVAL_SECTION("05-busy-arm-at-opening", oCopyRemovalTestBusyArmAtOpening);
ZARN_COPY_REMOVAL_SECTION("06-shot-without-copy", oCopyRemovalTestShotWithoutCopy);
ZARN_COPY_REMOVAL_SECTION("07-every-copy-of-the-shot", oCopyRemovalTestEveryCopyOfTheShot);
ZARN_COPY_REMOVAL_SECTION("08-idle-of-two-copies", oCopyRemovalTestIdleOfTwoCopies);
ZARN_COPY_REMOVAL_SECTION("09-take-off", oCopyRemovalTestTakeOff);
ZARN_COPY_REMOVAL_SECTION("10-opening-with-part", oCopyRemovalTestOpeningWithPart);
BENCHMARK(BM_CopyRemovalWholeSuite<zarncli::gScheduleCopyRemovalTests>)
    ->Name("CopyRemovalSuite/all")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyRemovalWholeSuite<zarncli::gScheduleRunLayoutTests>)
    ->Name("RunLayoutSuite/all")
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return gRunBenchmarksInCaseLibraryCopy(argc, argv); }
