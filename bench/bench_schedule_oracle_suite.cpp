// The schedule oracle suite, whole and section by section: each section's record is made afresh
// and the run fails when the section fails a check. The suite reads the case library and writes
// nothing.
#include <benchmark/benchmark.h>

#include <vector>

#include "selfcheck/schedule/oracle/oracle_sections.h"
#include "selfcheck/schedule/oracle/oracle_suite.h"
#include "schedule_suite_bench.h"
#include "suite_scenario_bench.h"

namespace {

using zarncli::TqCliScheduleTestResult;

// Times the oracle suite as one run, then its sections one at a time, so a change in the whole can
// be traced to a section. The first section adds its own record to a vector and has its own
// function; the others fill a record handed to them and share one template.
BENCHMARK(BM_ScheduleSuiteWhole<zarncli::gScheduleOracleTests>)->Name("OracleSuite/whole")->Unit(benchmark::kMillisecond);

void BM_OraclePrefixShots(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<TqCliScheduleTestResult> results;
        // The vector starts empty on each pass, so front() is this pass's record; the section must
        // have added one before it is read.
        zarncli::oOraclePrefixShotSection(results, L"oracle prefix shots never end after their completion");
        if (!results.front().ok) state.SkipWithError("the section failed a check");
        benchmark::DoNotOptimize(results.data());
    }
}
BENCHMARK(BM_OraclePrefixShots)->Name("OracleSection/1-prefix-shots")->Unit(benchmark::kMillisecond);

// The section is a template argument, so a new one with this exact signature needs only a
// registration line.
template <void (*Section)(TqCliScheduleTestResult&)>
void BM_OracleSection(benchmark::State& state) {
    for (auto _ : state) {
        // Made inside the loop so errors from one pass cannot fail the next; its construction is
        // therefore part of the measured time.
        TqCliScheduleTestResult record;
        Section(record);
        if (!record.errors.empty()) state.SkipWithError("the section failed a check");
        benchmark::DoNotOptimize(record.errors.data());
    }
}
BENCHMARK(BM_OracleSection<zarncli::oOracleStoppedPrefixSection>)->Name("OracleSection/2-stopped-prefix")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OracleSection<zarncli::oOracleSampleCostSection>)->Name("OracleSection/3-sample-cost")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OracleSection<zarncli::oBoundCascadeTest>)->Name("OracleSection/4-bound-cascade")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OracleSection<zarncli::oOracleStoppedReadingSection>)->Name("OracleSection/5-stopped-reading")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OracleSection<zarncli::oOracleCarrySection>)->Name("OracleSection/6-carry")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OracleSection<zarncli::oOracleSameDateSection>)->Name("OracleSection/7-same-date")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OracleSection<zarncli::oOracleBoundCostSection>)->Name("OracleSection/8-bound-cost")->Unit(benchmark::kMillisecond);

}  // namespace

// Registration happens before main, so --benchmark_filter=OracleSection runs the sections without
// the whole suite.
BENCHMARK_MAIN();
