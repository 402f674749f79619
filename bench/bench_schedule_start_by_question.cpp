// The start-by question suite whole: its seven sections, sixteen opens (five of them solving
// automatically) and the questions around them, answered by the frame dispatch in process. Run
// from inside the checkout: the case folder is sought upward from the working folder.
#include <benchmark/benchmark.h>

#include "selfcheck/schedule/start_by/start_by_question_suite.h"
#include "schedule_suite_bench.h"
#include "suite_scenario_bench.h"

namespace {

BENCHMARK(BM_ScheduleSuiteWhole<zarncli::gScheduleStartByQuestionTests>)
    ->Name("StartByQuestionSuite/whole")
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return gRunBenchmarksInCaseLibraryCopy(argc, argv); }
