/*
 * Three shared steps: a case is loaded by name, a machine-day candidate becomes an oracle, and a
 * timeline is searched for one cooling excess. The oracle path wraps the candidate in a local
 * one-day schedule, adds the crew releases, prepares a date from the carry and projects it. The
 * checks only append to the record's errors, so a section runs on after a mismatch.
 */
#include "selfcheck/schedule/exposure/exposure_fixtures.h"

#include <algorithm>
#include <vector>

#include "devtools/expect_checks.h"
#include "foundation/decimal_text.h"
#include "scheduler/plans/crew_releases.h"
#include "scheduler/solve/machine_day_from_cand.h"
#include "scheduler/timing/exposure_findings.h"
#include "selfcheck/schedule/fixtures/named_case_fixture.h"
#include "selfcheck/schedule/timeline/machine_day_plan_projection.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"

namespace zarncli {

TqCliScheduleCase gExposureTestCase(const std::wstring& name) { return gScheduleTestNamedCase(name + L".json"); }

TzMachineDayOracle gBoundTestReading(const TzProblem& problem, const TzMachineDayConfig& config,
                                     const TzMachineDayCand& machineDayCand, const TzTimelineCarry& carry) {
    TzFactoryScheduleCand schedule;
    schedule.candId = machineDayCand.candId;
    schedule.machineDays.push_back(gMachineDayFromCand(config, machineDayCand));
    // Computed from the day just pushed, so this must follow the push_back.
    schedule.crewReleases = gScheduleCrewReleases(schedule.machineDays);
    const TzTimelineDateWalker walker(problem, schedule, carry);
    const TzTimelineDateContext context = walker.gPrepareNext();
    // The projection gets the address of an element of the vector, so machineDays must not grow
    // after this point.
    return gProjectMachineDayPlan(problem, schedule, config, &schedule.machineDays.front(), context);
}

void oExpectRetainedCopyMeasured(TqCliScheduleTestResult& record, const TqCliScheduleCase& scheduleCase,
                                 const TzMachineTimeline& timeline, const std::wstring& armId,
                                 std::int32_t cycleIndex, std::int32_t minutes) {
    // A timeline that has not drained is recorded but does not end the check; the measurement
    // below still runs.
    oExpectBool(L"retained-copy projection drains", timeline.qDrained, true, record.errors);
    const TzProblem& problem = scheduleCase.problem;
    const std::vector<TzExposureExcess> excesses =
        gExposureExcesses(problem, timeline, gTimelineTestAt(problem.machineDayConfigs, 0));
    // One single excess has to meet all six conditions; the right minutes on another mold, phase
    // or cycle do not count.
    const bool qMeasured = std::any_of(excesses.begin(), excesses.end(), [&](const TzExposureExcess& excess) {
        return excess.armId == armId && excess.cycleIndex == cycleIndex && excess.moldId == L"M1" &&
               excess.phase == TzCyclePhase::Cooling && excess.actualMinutes == minutes && excess.qApproved;
    });
    oExpectBool(L"retained-copy measured " + armId + gDecimalText(cycleIndex), qMeasured, true, record.errors);
}

}  // namespace zarncli
