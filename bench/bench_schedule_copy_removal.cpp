// The copy-removal suite, section by section and whole, and the run-layout suite, in a copy of
// the case library: each section reads its case file, opens stored plans made of runs and checks
// or applies one manual edit on them.
#include <benchmark/benchmark.h>

#include "selfcheck/schedule/copy_removal/copy_removal_sections.h"
#include "selfcheck/schedule/copy_removal/copy_removal_suite.h"
#include "selfcheck/schedule/copy_removal/run_layout_suite.h"
#include "schedule_suite_bench.h"
#include "suite_scenario_bench.h"

namespace {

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
BENCHMARK(BM_ScheduleSuiteWhole<zarncli::gScheduleCopyRemovalTests>)
    ->Name("CopyRemovalSuite/all")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScheduleSuiteWhole<zarncli::gScheduleRunLayoutTests>)
    ->Name("RunLayoutSuite/all")
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return gRunBenchmarksInCaseLibraryCopy(argc, argv); }
