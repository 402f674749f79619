// Section 1 of the oracle suite: a machine day cut after any cycle reads as a bound of the full
// day (every shot it projects is the full day's shot and ends no later), and a plan grown by
// loading more arms keeps every shot of the smaller plan, ending no earlier.
#include <cstdint>
#include <string>
#include <vector>

#include "scheduler/edits/schedule_view_refresh.h"
#include "scheduler/solve/schedule_result.h"
#include "selfcheck/schedule/fixtures/oracle_bound_fixtures.h"
#include "selfcheck/schedule/oracle/oracle_sections.h"
#include "selfcheck/schedule/oracle/oracle_suite.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"
#include "selfcheck/schedule/timeline/timeline_scenarios.h"

namespace zarncli {
namespace {

// The arm clock of the clock with the arm's id, or null.
const TzArmClock* gOraclePrefixArmClock(const TzMachineDayClock& clock, const std::wstring& armId) {
    // The result points into the given clock and is good for as long as that clock is unchanged.
    for (const TzArmClock& arm : clock.armClocks) {
        if (arm.armId == armId) return &arm;
    }
    return nullptr;
}

// A projected shot of the reading checked against the clock cycle of the same number in a
// fuller plan's clock: that cycle is projected, holds the same shot and ends no earlier.
void oExpectOracleCommonShot(TqCliErrorList& errors, const std::wstring& stem, const std::wstring& sameLabel,
                             const TzClockCycle& cycle, const TzArmClock& fuller) {
    // Cycle numbers start at 1 and positions at 0, so cycle 3 is read at position 2. This needs
    // the fuller clock to list its cycles in order and without gaps.
    const TzClockCycle& fullerCycle = gTimelineTestAt(fuller.clockCycles, static_cast<std::size_t>(cycle.cycleIndex - 1));
    oExpectBool(stem + L" completion is projected", fullerCycle.source == TzClockCycleSource::Projected, true, errors);
    // Without the same shot on both sides, the comparison of ends below would set unrelated work
    // side by side.
    oExpectText(stem + sameLabel, cycle.shotId, fullerCycle.shotId, errors);
    // Equal ends pass. Both minutes are in the label, so a failure shows by how much the bound was
    // missed.
    oExpectBool(stem + L" end " + std::to_wstring(cycle.endMinuteOfDay) + L" <= " +
                    std::to_wstring(fullerCycle.endMinuteOfDay),
                cycle.endMinuteOfDay <= fullerCycle.endMinuteOfDay, true, errors);
}

// The candidate's first machine day with each cycle slot's loads kept where `qKeep` says.
template <typename TqKeep>
void oOraclePrefixKeepLoads(TzFactoryScheduleCand& candidate, TqKeep qKeep) {
    // Slots that lose all their loads stay in the grid, which keeps the cycle numbers as they
    // were. Timelines and clocks are not renewed here, so the candidate has to be refreshed before
    // they are read.
    for (TzCycleSlot& slot : gTimelineTestAt(candidate.machineDays, 0).cycleSlots) {
        std::vector<TzArmLoad> kept;
        for (TzArmLoad& load : slot.armLoads) {
            // The predicate reads the load before it is moved; loads it turns down go away when
            // the slot takes the new list.
            if (qKeep(slot.cycleIndex, load)) kept.push_back(std::move(load));
        }
        slot.armLoads = std::move(kept);
    }
}

}  // namespace

// Cuts the day after each cycle in turn and sets the reading of each prefix against the full day's
// clock. The candidate is refreshed in place, and the arm additions later rely on that. The
// counter grows at the end, so a run that returns early adds nothing to it.
void oExpectOraclePrefixShots(TqCliErrorList& errors, std::int64_t& comparisons, const std::wstring& title,
                              const TzProblem& problem, TzFactoryScheduleCand& candidate) {
    // A candidate thinned from a fuller one still holds the fuller one's timelines and clocks
    // until this call.
    oRefreshScheduleViews(candidate, problem);
    const TzMachineDayConfig& config = gTimelineTestAt(problem.machineDayConfigs, 0);
    const TzMachineTimeline& fullTimeline = gTimelineTestAt(candidate.timelines, 0);
    oExpectBool(title + L" full day drained", fullTimeline.qDrained, true, errors);
    // The full day is the yardstick for each prefix, so nothing is compared when it did not drain.
    if (!fullTimeline.qDrained) return;
    const TzMachineDayClock& fullClock = gTimelineTestAt(candidate.clocks, 0);
    std::int64_t compared = 0;
    // Stops one short of the full grid: with 8 slots the prefixes are 0 to 7. Prefix 0 has no
    // cycle to compare shot by shot, so it tests the readings and the count alone.
    for (std::int32_t c = 0; c < config.cycleSlotCount; ++c) {
        const TzFactoryScheduleCand prefix = gOracleTestPrefix(candidate, config, c);
        const TzMachineDayOracle oracle = gOracleTestReading(problem, prefix, config);
        const std::wstring label = title + L" prefix " + std::to_wstring(c);
        oExpectBool(label + L" supported", oracle.qTimingSupported, true, errors);
        oExpectBool(label + L" drained", oracle.qDrained, true, errors);
        // The failure is recorded above, and the longer prefixes are still tried.
        if (!oracle.qDrained) continue;
        for (const TzArmClockReading& arm : oracle.armClocks) {
            const TzArmClock* full = gOraclePrefixArmClock(fullClock, arm.armId);
            if (full == nullptr) {
                errors.push_back(label + L": no arm " + arm.armId + L" in the full clock");
                return;
            }
            // Counts the full day's projected shots up to cycle c that lie within the window. As a
            // prefix ends its shots no later, it has to complete at least as many: if 3 of the
            // first 4 do so in the full day, prefix 4 must report 3 or more.
            std::int64_t bound = 0;
            for (const TzClockCycle& cycle : full->clockCycles) {
                if (cycle.cycleIndex <= c && qOracleTestProjectedShot(cycle) && cycle.withinWindow) ++bound;
            }
            oExpectBool(label + L"|" + arm.armId + L" completed count is a bound",
                        arm.completedShotsWithinWindow >= bound, true, errors);
            for (const TzClockCycle& cycle : arm.clockCycles) {
                // Cycles after the cut are not part of the prefix's plan and have no counterpart
                // to be held to.
                if (cycle.cycleIndex > c || !qOracleTestProjectedShot(cycle)) continue;
                oExpectOracleCommonShot(errors, label + L"|" + arm.armId + L"|" + std::to_wstring(cycle.cycleIndex),
                                        L" same shot", cycle, *full);
                ++compared;
            }
        }
    }
    // Guards against a pass in which no shot was compared at all.
    oExpectBool(title + L" compared projected prefix shots", compared > 0, true, errors);
    comparisons += compared;
}

// The smaller plan is read afresh by the oracle, while the larger one is taken from its stored
// timelines and clocks. The larger candidate therefore has to be refreshed beforehand.
void oExpectOracleArmAddition(const TqOracleArmAdditionContext& context, const std::wstring& label,
                              const TzFactoryScheduleCand& smaller, const TzFactoryScheduleCand& larger) {
    const TzProblem& problem = context.scheduleCase.problem;
    const TzMachineDayConfig& config = gTimelineTestAt(problem.machineDayConfigs, 0);
    const TzMachineDayOracle oracle = gOracleTestReading(problem, smaller, config);
    const bool qLargerDrained = gTimelineTestAt(larger.timelines, 0).qDrained;
    oExpectBool(label + L" smaller drained", oracle.qDrained, true, context.errors);
    oExpectBool(label + L" larger drained", qLargerDrained, true, context.errors);
    // A day that did not drain on either side gives no full set of ends to compare.
    if (!oracle.qDrained || !qLargerDrained) return;
    const TzMachineDayClock& largerClock = gTimelineTestAt(larger.clocks, 0);
    std::int64_t compared = 0;
    for (const TzArmClockReading& arm : oracle.armClocks) {
        const TzArmClock* fuller = gOraclePrefixArmClock(largerClock, arm.armId);
        if (fuller == nullptr) {
            context.errors.push_back(label + L": no arm " + arm.armId + L" in the larger clock");
            return;
        }
        for (const TzClockCycle& cycle : arm.clockCycles) {
            // There is no cut here, so each projected shot of the smaller plan is compared,
            // whatever its cycle.
            if (!qOracleTestProjectedShot(cycle)) continue;
            oExpectOracleCommonShot(context.errors, label + L"|" + arm.armId + L"|" + std::to_wstring(cycle.cycleIndex),
                                    L" common shot", cycle, *fuller);
            ++compared;
        }
    }
    oExpectBool(label + L" compared common shots", compared > 0, true, context.errors);
    // The context is const but refers to the caller's counter, so the sum reaches the record's
    // name.
    context.comparisons += compared;
}

// Checks the prefixes of one day with three, one and two arms, then the step from each smaller
// plan to the next larger, then the prefixes of two further cases. One record gathers all of it.
void oOraclePrefixShotSection(std::vector<TqCliScheduleTestResult>& results, const std::wstring& title) {
    TqCliScheduleTestResult record;
    record.caseName = gOracleTestRecordName(title);
    std::int64_t prefixShotComparisons = 0;
    std::int64_t armAdditionComparisons = 0;
    const TqCliScheduleCase turret = gTimelineTestCase(L"k1b_profile_derived_turret.json");
    const TzResult reopened = gTimelineTestReopen(turret);
    oExpectBool(L"derived turret stored plan accepted", reopened.qStoredPlanRejected, false, record.errors);
    if (reopened.factoryScheduleCands.empty()) {
        record.errors.push_back(L"derived turret candidate missing");
    } else {
        // A copy, because the reopened result is const and the checks refresh the candidate in
        // place.
        TzFactoryScheduleCand full = reopened.factoryScheduleCands.front();
        oExpectOraclePrefixShots(record.errors, prefixShotComparisons, L"derived turret A+B+C", turret.problem, full);
        // Taken after the full day was checked. The copy starts with the views of all three arms
        // and gets its own in the prefix check below.
        TzFactoryScheduleCand armA = full;
        oOraclePrefixKeepLoads(armA, [](std::int32_t, const TzArmLoad& load) { return load.armId == L"A"; });
        TzFactoryScheduleCand armsAB = full;
        oOraclePrefixKeepLoads(armsAB, [](std::int32_t, const TzArmLoad& load) { return load.armId != L"C"; });
        oExpectOraclePrefixShots(record.errors, prefixShotComparisons, L"derived turret A", turret.problem, armA);
        // Has to run before the arm additions: it renews the timelines and clocks of A+B, which
        // the step from A to A+B reads as the larger plan.
        oExpectOraclePrefixShots(record.errors, prefixShotComparisons, L"derived turret A+B", turret.problem, armsAB);
        const TqOracleArmAdditionContext context{turret, record.errors, armAdditionComparisons};
        oExpectOracleArmAddition(context, L"A to A+B", armA, armsAB);
        oExpectOracleArmAddition(context, L"A+B to A+B+C", armsAB, full);

        for (const wchar_t* file : {L"k1b_profile_recipe_retimes.json", L"m2c_cold_six.json"}) {
            const std::wstring fileName = file;
            const TqCliScheduleCase scheduleCase = gTimelineTestCase(fileName);
            const TzResult answer = gTimelineTestReopen(scheduleCase);
            oExpectBool(fileName, answer.qStoredPlanRejected, false, record.errors);
            if (answer.factoryScheduleCands.empty()) {
                record.errors.push_back(fileName + L": candidate missing");
                // A case without a candidate does not keep the next one from running.
                continue;
            }
            TzFactoryScheduleCand candidate = answer.factoryScheduleCands.front();
            // Cycles 1 and 3 of arm A alone: a prefix with a gap.
            if (fileName == L"m2c_cold_six.json")
                oOraclePrefixKeepLoads(candidate, [](std::int32_t cycleIndex, const TzArmLoad& load) {
                    // The gap at cycle 2 tests that the bound also holds when the loads do not
                    // follow one another.
                    return (cycleIndex == 1 || cycleIndex == 3) && load.armId == L"A";
                });
            oExpectOraclePrefixShots(record.errors, prefixShotComparisons, fileName, scheduleCase.problem, candidate);
        }
        // Not reached without the turret candidate, so the name then carries no counts.
        record.caseName += L"; prefixShotComparisons=" + std::to_wstring(prefixShotComparisons) +
                           L"; armAdditionComparisons=" + std::to_wstring(armAdditionComparisons);
    }
    // Has to come before the move below, which leaves the local record without its contents.
    oFinishScheduleTestResult(record);
    results.push_back(std::move(record));
}

}  // namespace zarncli
