/*
 * Checks that stored plans on synchronized-index machines still validate and reopen, and counts
 * how much of them projects to an end. A case passes through name and topology filters, then
 * problem validation, then the reopening, and drops out at the first step that does not hold. One
 * tally runs through the folder sweep and the sample case, so errors and both counts accumulate
 * across the two passes before the closing line is written.
 */
#include "selfcheck/schedule/timeline/stored_ring_parity.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "devtools/layout_cases.h"
#include "foundation/utf8.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/problem/validate_problem.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"

namespace zarncli {
namespace {

// One synchronized-index topology among several is enough. A problem without topologies yields
// false, so its case is skipped with neither a check nor a count.
bool qStoredRingTopology(const TzProblem& problem) {
    return std::any_of(
        problem.machineTopologies.begin(), problem.machineTopologies.end(),
        [](const TzMachineTopology& topology) { return topology.dispatchMode == TzDispatchMode::SynchronizedIndex; });
}

}  // namespace

void oExpectStoredRingFixture(TqRingParityTally& tally, const TqCliScheduleCase& scheduleCase,
                              bool qSampleDayException) {
    if (!scheduleCase.qStoredBasePlan) return;
    // Ring fixtures whose plans are meant to disagree with the projection are read by their own
    // scenarios.
    if (scheduleCase.name.find(L"k1c1_ring_") != std::wstring::npos ||
        scheduleCase.name.find(L"k1c2_") != std::wstring::npos)
        return;
    const TzProblem& problem = scheduleCase.problem;
    if (!qStoredRingTopology(problem)) return;

    std::vector<TzDiagnostic> diagnostics;
    const bool qValid = qValidateProblem(problem, diagnostics);
    oExpectBool(scheduleCase.name + L": existing stored ring still validates", qValid, true, tally.errors);
    if (!qValid) return;
    const TzResult reopened = gLoadScheduleFromStoredPlan(problem, scheduleCase.plan, false, problem.productionLog);
    oExpectBool(scheduleCase.name + L": existing stored ring still loads", reopened.qStoredPlanRejected, false,
                tally.errors);
    // A plan that is accepted but brings no candidate adds no error line; it shows only as a
    // fixture missing from the count.
    if (reopened.qStoredPlanRejected || reopened.factoryScheduleCands.empty()) return;
    ++tally.fixtures;
    for (const TzMachineTimeline& timeline : reopened.factoryScheduleCands.front().timelines) {
        if (!timeline.endOffset) continue;
        // Only the count leaves this day out: the validation and loading checks above have already
        // covered the whole case.
        if (qSampleDayException && timeline.date == L"2026-09-09" && timeline.machineId == L"TQ-3") continue;
        ++tally.projectedDays;
    }
}

void oTimelineTestStoredRingScenario(TqCliErrorList& errors) {
    TqRingParityTally tally{errors};
    const std::wstring folder = gDefaultScheduleCasesPath();
    for (const TqCliScheduleCase& scheduleCase : gScheduleCasesFromPath(folder))
        oExpectStoredRingFixture(tally, scheduleCase, false);

    // The sample lies beside the case folder, not in it: a folder "a/cases" leads to
    // "a/desktop/sample_factory_stored.json".
    const std::filesystem::path sample =
        std::filesystem::path(gUtf8FromWide(folder)).parent_path() / "desktop" / "sample_factory_stored.json";
    std::vector<TqCliScheduleCase> sampleCases = gScheduleCasesFromPath(gWideFromUtf8(sample.string()));
    // A sample file that yields no case throws std::out_of_range here, and the coverage line is
    // then not written.
    oExpectStoredRingFixture(tally, gTimelineTestAt(sampleCases, 0), true);

    std::wcout << L"  ring parity coverage: fixtures=" + std::to_wstring(tally.fixtures) + L", projected days=" +
                      std::to_wstring(tally.projectedDays) + L"; sole authorized difference=TQ-3 2026-09-09\n";
}

}  // namespace zarncli
