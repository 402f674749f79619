#pragma once
// What the bounded-cycle finalisation reads of one projected machine day: whether timing is
// supported at all, whether the projection drained or where it stopped, one clock reading per
// arm, the exposure excesses and the findings; and whether such a reading shows a day that
// stays inside its bound.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_records.h"
#include "scheduler/timing/exposure_findings.h"
#include "scheduler/timing/machine_day_clock.h"
#include "scheduler/timing/machine_timeline.h"

struct TzArmClockReading {
    std::wstring armId;
    std::vector<TzClockCycle> clockCycles;
    std::int32_t completedShotsWithinWindow = 0;
    std::int32_t projectedShotCount = 0;

    bool operator==(const TzArmClockReading&) const = default;
};

struct TzMachineDayOracle {
    std::wstring date;
    std::wstring machineId;
    bool qTimingSupported = false;  // a synchronized-index topology and a timeline that is not notSupported
    bool qDrained = false;
    std::wstring stopCode;
    std::wstring stopRef;
    TzTimelineStatus status = TzTimelineStatus::Complete;
    std::int64_t windowEndMinute = 0;
    std::vector<TzArmClockReading> armClocks;  // the configuration's arm order
    std::vector<TzExposureExcess> exposureExcesses;
    std::vector<TzTimingDiagnostic> diagnostics;
    std::optional<TzCopyTransfer> stopTransfer;

    bool operator==(const TzMachineDayOracle&) const = default;
};

// machineDay may be null; timeline is the projected timeline of the same machine and date.
// Without qGridClocks a day whose timing is not supported gets no arm clocks: they would only
// lay every cycle of the day on the grid, and a reader that looks at clocks of supported days
// alone would walk the whole day for nothing at every reading.
TzMachineDayOracle gReadMachineDayPlan(const TzProblem& problem, const TzMachineDayConfig& config,
                                       const TzMachineDay* machineDay, const TzMachineTimeline& timeline,
                                       bool qGridClocks = true);

// Drained with timing supported, every projected shot's cycle inside the window, and no
// approved maximum exceeded.
bool qMachineDayBoundClean(const TzMachineDayOracle& oracle);
