// The schedule edit-invariant suite, whole with each problem transform and section by section,
// and the pair of runs that `schedule test` makes. The job room section (two passes of three
// room searches over a two-day plan) and the room ledger section (two room searches, each with
// its green begins checked exactly) are the largest.
#include <benchmark/benchmark.h>

#include <vector>

#include "selfcheck/schedule/edit_invariants/edit_invariant_sections.h"
#include "selfcheck/schedule/edit_invariants/edit_invariant_suite.h"
#include "selfcheck/schedule/fixtures/shadow_metadata.h"
#include "suite_scenario_bench.h"

namespace {

using zarncli::TqCliErrorList;
using zarncli::TqEditInvariantTransform;

const TqEditInvariantTransform& gBenchTransform(bool qPresent) {
    static const TqEditInvariantTransform absent = zarncli::gScheduleWithoutShadowMetadata;
    static const TqEditInvariantTransform present = zarncli::gScheduleWithShadowMetadata;
    return qPresent ? present : absent;
}

void BM_EditInvariantSuite(benchmark::State& state) {
    const TqEditInvariantTransform& transform = gBenchTransform(state.range(0) == 1);
    for (auto _ : state) {
        const std::vector<zarncli::TqCliScheduleTestResult> results = zarncli::gScheduleEditInvariantTests(transform);
        for (const zarncli::TqCliScheduleTestResult& result : results)
            if (!result.ok) state.SkipWithError("a section failed");
        benchmark::DoNotOptimize(results.data());
    }
}
BENCHMARK(BM_EditInvariantSuite)->Name("EditInvariantSuite/absent")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditInvariantSuite)->Name("EditInvariantSuite/present")->Arg(1)->Unit(benchmark::kMillisecond);

void BM_EditInvariantShadowPairs(benchmark::State& state) {
    for (auto _ : state) {
        const std::vector<zarncli::TqCliScheduleTestResult> results = zarncli::gScheduleEditInvariantShadowPairs();
        benchmark::DoNotOptimize(results.data());
    }
}
BENCHMARK(BM_EditInvariantShadowPairs)->Name("EditInvariantSuite/paired")->Unit(benchmark::kMillisecond);

// One entry of the suite's table, by its place, under the transform the argument names.
void BM_EditInvariantSection(benchmark::State& state) {
    const zarncli::TqEditInvariantSection& section =
        zarncli::gEditInvariantSectionTable().at(static_cast<std::size_t>(state.range(0)));
    const TqEditInvariantTransform& transform = gBenchTransform(state.range(1) == 1);
    for (auto _ : state) {
        TqCliErrorList errors;
        section.run(transform, errors);
        if (!errors.empty()) state.SkipWithError("the section failed a check");
        benchmark::DoNotOptimize(errors.data());
    }
}
// Entries 5 to 20 are sections 6 to 19, with two entries each for sections 8 and 13; the layout
// sections before them have a benchmark of their own (bench_schedule_edit_layouts).
BENCHMARK(BM_EditInvariantSection)
    ->Name("EditInvariantSection")
    ->ArgsProduct({benchmark::CreateDenseRange(5, 20, 1), {0, 1}})
    ->ArgNames({"entry", "present"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

// Section 5 writes its geometry archive beside the case library.
int main(int argc, char** argv) { return gRunBenchmarksInCaseLibraryCopy(argc, argv); }
