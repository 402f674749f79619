/*
 * Runs a table of scenario functions, turns each into one test record, and supplies the fixed
 * table for timeline projection. The table function only hands its rows to the runner, which gives
 * each body a fresh error list, catches standard exceptions around it and settles the record
 * afterwards. The frame passes nothing from one scenario to the next, so a row can be added or
 * moved without touching the runner; the row order is the order of the records.
 */
#include "selfcheck/schedule/timeline/timeline_suite.h"

#include <exception>

#include "foundation/utf8.h"
#include "selfcheck/schedule/timeline/stored_ring_parity.h"
#include "selfcheck/schedule/timeline/timeline_scenarios.h"

namespace zarncli {

std::vector<TqCliScheduleTestResult> gRunTimelineTestScenarios(const std::vector<TqTimelineTestScenario>& scenarios) {
    std::vector<TqCliScheduleTestResult> results;
    results.reserve(scenarios.size());
    for (const TqTimelineTestScenario& scenario : scenarios) {
        TqCliScheduleTestResult result;
        result.caseName = std::wstring(L"M2c ") + scenario.title;
        try {
            // The body writes straight into the record's list, so lines appended before an
            // exception stay: two failed checks followed by a throw give three lines.
            scenario.run(result.errors);
        } catch (const std::exception& error) {
            result.errors.push_back(L"exception: " + gWideFromUtf8(error.what()));
        }
        // Has to follow the guarded call, because the error list is complete only then, and to
        // precede the move that gives the record away.
        oFinishScheduleTestResult(result);
        results.push_back(std::move(result));
    }
    return results;
}

// Builds the table on the first call and keeps it for the life of the process, while the bodies
// run afresh on each call. The titles are held as plain pointers, which suits string literals
// because they live as long as the program.
std::vector<TqCliScheduleTestResult> gScheduleTimelineTests() {
    // Scenarios 2 and 3 are one body run as its balanced and then its unbalanced variant.
    static const std::vector<TqTimelineTestScenario> scenarios = {
        {L"cold six-shot day, real pre-roll and reconciliation corruption", oTimelineTestColdDayScenario},
        {L"balanced warm pipeline", oTimelineTestBalancedPipelineScenario},
        {L"unbalanced warm pipeline and overexposure", oTimelineTestUnbalancedPipelineScenario},
        {L"two ovens, visible suffix and maximum conflict", oTimelineTestTwoOvenScenario},
        {L"opening-only work and terminal demold", oTimelineTestOpeningOnlyScenario},
        {L"dense interior empty passes retain mounts", oTimelineTestEmptyPassScenario},
        {L"drained carry, closed date, observation precedence and mounted-only allocation",
         oTimelineTestDrainedCarryScenario},
        {L"calendar origins, skipped date and signed 64-bit offset", oTimelineTestCalendarOriginScenario},
        {L"unknown service prefix clips concurrent heat; zero-target progress", oTimelineTestUnknownServiceScenario},
        {L"precondition table and independent diagnostics", oTimelinePreconditionTable},
        {L"unknown route, failed allocation, unavailable continuation and pre-cooling",
         oTimelineTestUnknownRouteScenario},
        {L"same-machine physical overlap and cross-machine clock note", oTimelineCopyHandoffScenario},
        {L"shared refresh on stored open, manual empty, all previews and applies", oTimelineTestSharedRefreshScenario},
        {L"K1b estimated profiles drain with unverified bounds and a labelled basis",
         oTimelineTestEstimatedProfileScenario},
        {L"K1b date resolution and declared-turn validation", oTimelineTestDeclaredTurnsScenario},
        {L"synchronized-ring historical fixture expectations and sample-day exception",
         oTimelineTestStoredRingScenario},
        {L"six-station order, occupied subsets and first-revolution dwell table", oTimelineTestSixStationScenario},
        {L"unknown charging preserves private slot cursors and prepared-shot roles",
         oTimelineTestUnknownChargeScenario},
        {L"preparation waits for upstream unmount and consecutive empty passes retain their boundaries",
         oTimelineTestUpstreamPreparationScenario},
    };
    return gRunTimelineTestScenarios(scenarios);
}

}  // namespace zarncli
