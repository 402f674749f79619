/*
 * Walks the first schedule candidate date by date, projects each configured machine day a second
 * time and compares that projection with the timeline and clock the candidate carries. A day takes
 * one of three paths: no timeline is a failure, an unsupported timeline is a skip with its reason,
 * and the rest are projected and compared, from day flags down to arms and single cycles. Failures
 * and the covered and skipped counts gather in one result, and the closing coverage check adds the
 * counts up, so each path through the day comparison must keep them right.
 */
#include "selfcheck/schedule/expect/oracle_parity_expect.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "devtools/expect_checks.h"
#include "scheduler/timing/timeline_dates.h"
#include "selfcheck/schedule/expect/dated_records.h"
#include "selfcheck/schedule/timeline/machine_day_plan_projection.h"

namespace zarncli {
namespace {

// The timing findings of a timeline that does not support timing, as "code: ref; code: ref".
std::wstring gOracleParitySkipReason(const TzMachineTimeline& timeline) {
    std::wstring reason;
    // The text stays empty only when the timeline has no diagnostics, because each one adds at
    // least ": ". The caller relies on this to notice a skip without a reason.
    for (const TzTimingDiagnostic& diagnostic : timeline.diagnostics) {
        if (!reason.empty()) reason += L"; ";
        reason += diagnostic.code + L": " + diagnostic.reference;
    }
    return reason;
}

// Looks the projected arm up in the clock by armId, then compares totals before cycles. An arm
// that only the clock has is not seen here; it shows in the caller's arm count.
void oCompareOracleArm(const std::wstring& prefix, const TzArmClockReading& oracleArm, const TzMachineDayClock& clock,
                       TqCliErrorList& errors) {
    const std::wstring armLabel = prefix + L"|" + oracleArm.armId;
    const auto found = std::find_if(clock.armClocks.begin(), clock.armClocks.end(),
                                    [&](const TzArmClock& arm) { return arm.armId == oracleArm.armId; });
    if (found == clock.armClocks.end()) {
        errors.push_back(armLabel + L": clock arm missing");
        return;
    }
    const TzArmClock& clockArm = *found;
    oExpectInt(armLabel + L" completedShotsWithinWindow", oracleArm.completedShotsWithinWindow,
               clockArm.completedShotsWithinWindow, errors);
    oExpectInt(armLabel + L" projectedShotCount", oracleArm.projectedShotCount, clockArm.projectedShotCount, errors);
    const std::size_t oracleCycles = oracleArm.clockCycles.size();
    const std::size_t clockCycles = clockArm.clockCycles.size();
    oExpectInt(armLabel + L" cycle count", static_cast<std::int64_t>(oracleCycles),
               static_cast<std::int64_t>(clockCycles), errors);
    // Cycles are paired by position and only as far as both lists reach. With 5 projected and 3 in
    // the clock, cycles 0 to 2 are compared and the other two show only in the cycle count failure
    // above.
    for (std::size_t i = 0; i < std::min(oracleCycles, clockCycles); ++i) {
        const TzClockCycle& mine = oracleArm.clockCycles[i];
        const TzClockCycle& theirs = clockArm.clockCycles[i];
        const std::wstring cycleLabel = armLabel + L"|" + std::to_wstring(static_cast<std::uint32_t>(theirs.cycleIndex));
        oExpectInt(cycleLabel + L" index", mine.cycleIndex, theirs.cycleIndex, errors);
        // The sources are compared as one yes or no, so a failure tells that they differ but not
        // which two they were.
        oExpectBool(cycleLabel + L" source", mine.source == theirs.source, true, errors);
        oExpectInt(cycleLabel + L" beginMinuteOfDay", mine.startMinuteOfDay, theirs.startMinuteOfDay, errors);
        oExpectInt(cycleLabel + L" endMinuteOfDay", mine.endMinuteOfDay, theirs.endMinuteOfDay, errors);
        oExpectText(cycleLabel + L" shotId", mine.shotId, theirs.shotId, errors);
    }
}

void oCompareOracleDay(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                       const TzMachineDayConfig& config, const TzTimelineDateContext& context,
                       TqCliScheduleTestResult& result) {
    TqCliErrorList& errors = result.errors;
    const std::wstring key = config.date + L"|" + config.machineId;
    const TzMachineTimeline* timeline = gDatedRecord(candidate.timelines, config.date, config.machineId);
    // This return counts the day neither as covered nor as skipped, so the coverage check at the
    // end fails as well.
    if (timeline == nullptr) {
        errors.push_back(L"oracle parity: configured timeline missing at " + key);
        return;
    }
    if (timeline->status == TzTimelineStatus::NotSupported) {
        const std::wstring reason = gOracleParitySkipReason(*timeline);
        // A skip without a reason is a failure, yet the day is still added to the skips, which
        // keeps the coverage sum intact.
        oExpectBool(L"oracle parity skip reason at " + key, !reason.empty(), true, errors);
        result.oracleParity.skips.push_back(key + L": " + reason);
        return;
    }
    const TzMachineDay* day = gDatedRecord(candidate.machineDays, config.date, config.machineId);
    const TzMachineDayOracle oracle = gProjectMachineDayPlan(problem, candidate, config, day, context);
    // Counted before the clock is looked up: a day without a clock is a failure but still a
    // covered day.
    ++result.oracleParity.coveredMachineDays;
    const std::wstring prefix = L"oracle parity " + key;
    oExpectBool(prefix + L" supported", oracle.qTimingSupported, true, errors);
    oExpectBool(prefix + L" drained", oracle.qDrained, timeline->qDrained, errors);
    oExpectBool(prefix + L" status", oracle.status == timeline->status, true, errors);
    const TzMachineDayClock* clock = gDatedRecord(candidate.clocks, config.date, config.machineId);
    if (clock == nullptr) {
        errors.push_back(prefix + L": configured clock missing");
        return;
    }
    oExpectInt(prefix + L" arm count", static_cast<std::int64_t>(oracle.armClocks.size()),
               static_cast<std::int64_t>(clock->armClocks.size()), errors);
    for (const TzArmClockReading& arm : oracle.armClocks) oCompareOracleArm(prefix, arm, *clock, errors);
}

}  // namespace

void oExpectScheduleOracleParity(const TzProblem& problem, const TzResult& answer, TqCliScheduleTestResult& result) {
    TqCliOracleParity& parity = result.oracleParity;
    if (answer.factoryScheduleCands.empty()) {
        parity.status = L"skipped: no schedule candidate";
        // With no candidate, every configured day becomes a skip and no error is added.
        for (const TzMachineDayConfig& config : problem.machineDayConfigs)
            parity.skips.push_back(config.date + L"|" + config.machineId + L": no schedule candidate");
        return;
    }
    parity.status = L"compared: first candidate, every supported configured machine-day";
    const TzFactoryScheduleCand& candidate = answer.factoryScheduleCands.front();
    TzTimelineDateWalker walker(problem, candidate);
    while (!walker.qDone()) {
        // The comparison sits between gPrepareNext and gProjectPrepared, so each day is projected
        // from the context prepared for its own date, before the walker takes that date further.
        const TzTimelineDateContext context = walker.gPrepareNext();
        for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
            if (config.date == context.date) oCompareOracleDay(problem, candidate, config, context, result);
        }
        walker.gProjectPrepared(context);
    }
    // Each configured day must end up covered or skipped. With 5 configured, 3 covered and 1
    // skipped the sum is 4 and the check fails, as it does for a date the walker never reaches.
    // The counts are added to and not reset, so the result must come in with empty parity counts.
    oExpectInt(L"oracle parity configured-day coverage",
               parity.coveredMachineDays + static_cast<std::int64_t>(parity.skips.size()),
               static_cast<std::int64_t>(problem.machineDayConfigs.size()), result.errors);
}

}  // namespace zarncli
