// The layout sections of the schedule edit-invariant suite, each under both problem transforms
// with the layout memo off, so that every layout question is solved as on a first run: the
// general board's fourteen-mold solve with its two inspections, the continuity rules, the
// partial salvage, the discrete angle and the geometry identity across reopening. The first and
// the last read and write beside the case library, so the program runs in a folder of its own
// under the temporary directory that holds a copy of the checkout's cli/cases.
#include <benchmark/benchmark.h>

#include "layout/memo/layout_memo.h"
#include "selfcheck/schedule/edit_invariants/edit_invariant_sections.h"
#include "selfcheck/schedule/edit_invariants/edit_invariant_suite.h"
#include "selfcheck/schedule/fixtures/shadow_metadata.h"
#include "suite_scenario_bench.h"

namespace {

using zarncli::TqCliErrorList;
using zarncli::TqEditInvariantTransform;

// Entries 0 to 4 of the suite's table are sections 1 to 5.
void BM_EditLayoutSection(benchmark::State& state) {
    const zarncli::TqEditInvariantSection& section =
        zarncli::gEditInvariantSectionTable().at(static_cast<std::size_t>(state.range(0)));
    const TqEditInvariantTransform transform =
        state.range(1) == 1 ? zarncli::gScheduleWithShadowMetadata : zarncli::gScheduleWithoutShadowMetadata;
    oSetLayoutMemoBudget(0, 4);
    for (auto _ : state) {
        TqCliErrorList errors;
        section.run(transform, errors);
        if (!errors.empty()) state.SkipWithError("the section failed a check");
        benchmark::DoNotOptimize(errors.data());
    }
}
BENCHMARK(BM_EditLayoutSection)
    ->Name("EditLayoutSection")
    ->ArgsProduct({benchmark::CreateDenseRange(0, 4, 1), {0, 1}})
    ->ArgNames({"section", "present"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return gRunBenchmarksInCaseLibraryCopy(argc, argv); }
