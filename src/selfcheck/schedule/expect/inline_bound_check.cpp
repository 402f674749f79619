/*
 * Walks the problem's machine-day configurations and sorts each day into text lists while adding a
 * failure for each broken condition. A day passes through stages: an applied bound reading, a
 * timeline, a drained timeline, exposures, and last the clock. A failed lookup or state ends that
 * day's stages but not the walk. The lists are shared by all days and joined into the status text
 * at the end.
 */
#include "selfcheck/schedule/expect/inline_bound_check.h"

#include <string>

#include "devtools/expect_checks.h"
#include "scheduler/solve/arm_cycle_bounds.h"
#include "scheduler/timing/exposure_findings.h"
#include "selfcheck/schedule/expect/dated_records.h"

namespace zarncli {
namespace {

// Each entry is followed by "; ", so a list that is not empty ends with "; ".
struct TqInlineBoundLists {
    // The first three lists hold days as "date|machineId", with ":reason" added in notApplied. The
    // last two hold shots: exposure entries are "shotId|moldId", while an overrun puts the shot id
    // alone into violations.
    std::wstring covered;
    std::wstring undrained;
    std::wstring notApplied;
    std::wstring violations;
    std::wstring uncertified;
};

void oCheckInlineBoundDay(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                          const TzMachineDayConfig& config, TqInlineBoundLists& lists, TqCliErrorList& errors) {
    const std::wstring key = config.date + L"|" + config.machineId;
    const TzMachineDay* day = gDatedRecord(candidate.machineDays, config.date, config.machineId);
    // A day that is missing or whose reading was not applied is listed with its reason and adds no
    // failure, since the later conditions only bind an applied bound.
    if (day == nullptr || day->boundReading.state != TzBoundReadingState::Applied) {
        const std::wstring reason =
            day == nullptr ? std::wstring(L"no generated day") : std::wstring(gBoundReadingStateName(day->boundReading.state));
        lists.notApplied += key + L":" + reason + L"; ";
        return;
    }
    const TzMachineTimeline* timeline = gDatedRecord(candidate.timelines, config.date, config.machineId);
    if (timeline == nullptr) {
        errors.push_back(L"bound check: missing timeline " + key);
        return;
    }
    if (!timeline->qDrained) {
        lists.undrained += key + L"; ";
        errors.push_back(L"bound check: Applied machine-day is not drained " + key + L" at " + timeline->stopRef);
        return;
    }
    // Covered means applied and drained, not free of violations: the day is listed before its
    // exposures and clock are looked at.
    lists.covered += key + L"; ";
    for (const TzExposureExcess& excess : gExposureExcesses(problem, *timeline, config)) {
        const std::wstring entry = excess.shotId + L"|" + excess.moldId;
        // Only an approved excess is a failure; the others are merely listed, so they stay visible
        // in the status text.
        if (excess.qApproved) {
            lists.violations += entry + L"; ";
            errors.push_back(L"bound check retained certified exposure: " + entry);
        } else {
            lists.uncertified += entry + L"; ";
        }
    }
    const TzMachineDayClock* clock = gDatedRecord(candidate.clocks, config.date, config.machineId);
    if (clock == nullptr) {
        errors.push_back(L"bound check: missing clock " + key);
        return;
    }
    for (const TzArmClock& arm : clock->armClocks) {
        for (const TzClockCycle& cycle : arm.clockCycles) {
            // Only projected cycles that carry a shot and leave the day's window count as
            // overruns; the other cycles say nothing about the bound.
            if (cycle.source != TzClockCycleSource::Projected || cycle.shotId.empty() || cycle.withinWindow) continue;
            lists.violations += cycle.shotId + L"; ";
            errors.push_back(L"bound check retained overrun: " + cycle.shotId + L" ends at " +
                             std::to_wstring(cycle.endMinuteOfDay));
        }
    }
}

}  // namespace

void oRunInlineBoundCheck(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                          TqCliScheduleTestResult& testResult) {
    TqInlineBoundLists lists;
    for (const TzMachineDayConfig& config : problem.machineDayConfigs)
        oCheckInlineBoundDay(problem, candidate, config, lists, testResult.errors);
    // Set once, after the last day. An empty list shows as "[]", and one covered day as "covered
    // [date|machineId; ]".
    testResult.boundCheck = L"demand identities checked; covered [" + lists.covered + L"]; final reading undrained [" +
                            lists.undrained + L"]; not applied [" + lists.notApplied + L"]; violations [" +
                            lists.violations + L"]; uncertified [" + lists.uncertified + L"]";
}

}  // namespace zarncli
