// The schedule exposure and plan-follows-facts suites, whole and section by section, in a copy of
// the case library: the exposure sections bound cycles, beam one-slot days and project readings
// of their "k1b4_" cases; the plan-follows-facts sections open stored plans on small fixture
// problems, on the transfer idle-owner case and on the desktop samples.
#include <benchmark/benchmark.h>

#include <vector>

#include "selfcheck/schedule/exposure/exposure_sections.h"
#include "selfcheck/schedule/exposure/exposure_suite.h"
#include "selfcheck/schedule/facts/plan_facts_sections.h"
#include "selfcheck/schedule/facts/plan_facts_suite.h"
#include "suite_scenario_bench.h"

namespace {

template <std::vector<zarncli::TqCliScheduleTestResult> (*Suite)()>
void BM_WholeSuite(benchmark::State& state) {
    TqBenchQuietWideOut quiet;
    for (auto _ : state) {
        const std::vector<zarncli::TqCliScheduleTestResult> records = Suite();
        for (const zarncli::TqCliScheduleTestResult& record : records)
            if (!record.ok) state.SkipWithError("a section of the suite failed");
        benchmark::DoNotOptimize(records.data());
    }
}

// One section body, given a fresh record per iteration.
template <void (*Section)(zarncli::TqCliScheduleTestResult&)>
void BM_Section(benchmark::State& state) {
    TqBenchQuietWideOut quiet;
    for (auto _ : state) {
        zarncli::TqCliScheduleTestResult record;
        Section(record);
        if (!record.errors.empty()) state.SkipWithError("the section failed a check");
        benchmark::DoNotOptimize(record.errors.data());
    }
}

#define ZARN_SECTION(name, body) BENCHMARK(BM_Section<zarncli::body>)->Name(name)->Unit(benchmark::kMillisecond)

ZARN_SECTION("ExposureSection/1-emulations", oExposureTestEmulationsSection);
ZARN_SECTION("ExposureSection/2-one-slot", oExposureTestOneSlotSection);
ZARN_SECTION("ExposureSection/3-member-maxima", oExposureTestMemberMaximaSection);
ZARN_SECTION("ExposureSection/4-counterfactual", oExposureTestCounterfactualSection);
ZARN_SECTION("ExposureSection/5-unknown-opening", oExposureTestUnknownOpeningSection);
ZARN_SECTION("ExposureSection/6-opening-job-order", oExposureTestOpeningJobOrderSection);
ZARN_SECTION("ExposureSection/7-retained-copy", oExposureTestRetainedCopySection);
BENCHMARK(BM_WholeSuite<zarncli::gScheduleExposureTests>)->Name("ExposureSuite/all")->Unit(benchmark::kMillisecond);

ZARN_SECTION("PlanFactsSection/08-sample-take-off", oPlanFactsSampleTakeOffSection);
ZARN_SECTION("PlanFactsSection/10-refused-places", oPlanFactsRefusedPlacesSection);
BENCHMARK(BM_WholeSuite<zarncli::gSchedulePlanFollowsFactsTests>)
    ->Name("PlanFactsSuite/all")
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return gRunBenchmarksInCaseLibraryCopy(argc, argv); }
