/*
 * Condenses a projected timeline into a reading for one machine day, and judges whether such a
 * reading stays inside its bound. The reading copies the timeline's outcome first, then adds the
 * exposure excesses and the arm clocks; the judgement uses only the reading.
 */
#include "scheduler/timing/machine_day_reading.h"

#include <algorithm>

#include "scheduler/problem/lookups.h"
#include "scheduler/timing/arm_cycle_clocks.h"
#include "scheduler/timing/machine_day_grid.h"

TzMachineDayOracle gReadMachineDayPlan(const TzProblem& problem, const TzMachineDayConfig& config,
                                       const TzMachineDay* machineDay, const TzMachineTimeline& timeline,
                                       bool qGridClocks) {
    TzMachineDayOracle oracle;
    oracle.date = config.date;
    oracle.machineId = config.machineId;
    const TzMachineTopology* topology = gMachineTopology(problem, config.machineId);
    oracle.qTimingSupported = topology != nullptr && topology->dispatchMode == TzDispatchMode::SynchronizedIndex &&
                              timeline.status != TzTimelineStatus::NotSupported;
    oracle.qDrained = timeline.qDrained;
    oracle.stopCode = timeline.stopCode;
    oracle.stopRef = timeline.stopRef;
    oracle.stopTransfer = timeline.stopTransfer.gOptional();
    oracle.status = timeline.status;
    oracle.diagnostics = timeline.diagnostics;
    const auto [windowStart, windowEnd] = gMachineDayWindow(problem, config);
    oracle.windowEndMinute = windowEnd;
    // Taken before the early return, so the excesses are present even in a reading without arm
    // clocks.
    oracle.exposureExcesses = gExposureExcesses(problem, timeline, config);
    if (!oracle.qTimingSupported && !qGridClocks) return oracle;
    const auto pitch = static_cast<std::int32_t>(gMachineDayGridPitch(config, windowStart, windowEnd));
    for (const TzMachineArm& arm : config.arms) {
        // An unsupported timeline is withheld, so the arm clocks cannot take minutes from it.
        TzArmClock clock = gArmCycleClocks(config, windowStart, windowEnd, pitch, arm, machineDay,
                                           oracle.qTimingSupported ? &timeline : nullptr);
        oracle.armClocks.push_back({std::move(clock.armId), std::move(clock.clockCycles),
                                    clock.completedShotsWithinWindow, clock.projectedShotCount});
    }
    return oracle;
}

bool qMachineDayBoundClean(const TzMachineDayOracle& oracle) {
    // Decided before the arm clocks are looked at: a reading that left them out is unsupported,
    // and its empty list must not pass for a day without late cycles.
    if (!oracle.qTimingSupported || !oracle.qDrained) return false;
    for (const TzArmClockReading& reading : oracle.armClocks) {
        for (const TzClockCycle& cycle : reading.clockCycles) {
            if (cycle.source == TzClockCycleSource::Projected && !cycle.shotId.empty() && !cycle.withinWindow)
                return false;
        }
    }
    // Excesses over maxima that are not approved do not count against the day.
    return std::none_of(oracle.exposureExcesses.begin(), oracle.exposureExcesses.end(),
                        [](const TzExposureExcess& excess) { return excess.qApproved; });
}
