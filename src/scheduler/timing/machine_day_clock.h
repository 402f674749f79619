#pragma once
// The process clock of one machine day: when each arm's cycles run, where those minutes come
// from (a projected timeline, a timeline that stopped part way, or the day's grid), how far
// the day's timing can be trusted, the over-heating and idle oven minutes of the day, and the
// day's clock findings. A schedule candidate keeps one clock per machine-day configuration as
// a derived view. Plain values that own everything they hold.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scheduler/problem/diagnostics.h"

// Where a clock cycle's minutes come from.
enum class TzClockCycleSource : std::int32_t { Projected = 0, Stopped = 1, TrailingGrid = 2, Grid = 3 };

// How a machine day's minutes are known.
enum class TzClockTimingState : std::int32_t { Projected = 0, Nominal = 1, Derived = 2, Unknown = 3 };

// One cycle of an arm clock; minutes of the plan date, which may lie outside 0 to 1439.
struct TzClockCycle {
    std::int32_t cycleIndex = 0;  // from 1
    TzClockCycleSource source = TzClockCycleSource::Grid;
    std::int64_t startMinuteOfDay = 0;
    std::int64_t endMinuteOfDay = 0;
    bool withinWindow = false;
    std::wstring shotId;  // empty when the cycle holds no shot

    bool operator==(const TzClockCycle&) const = default;
};

struct TzArmClock {
    std::wstring armId;
    std::vector<TzClockCycle> clockCycles;  // cycle 1 first
    std::int32_t cyclesWithinWindow = 0;
    std::int32_t projectedShotCount = 0;
    std::int32_t completedShotsWithinWindow = 0;
    std::optional<std::int64_t> steadyPitchMinutes;

    bool operator==(const TzArmClock&) const = default;
};

struct TzMachineDayClock {
    std::wstring date;
    std::wstring machineId;
    bool qOpen = true;
    TzClockTimingState timingState = TzClockTimingState::Unknown;
    TzClockTimingState gridTimingState = TzClockTimingState::Unknown;  // never projected
    std::int64_t windowStartMinute = 0;
    std::int64_t windowEndMinute = 0;
    std::vector<std::int32_t> shiftBoundaryMinutes;
    std::int32_t pitchMinutes = 0;
    std::vector<TzArmClock> armClocks;  // the configuration's arm order
    bool qOverHeatingKnown = false;
    std::int64_t overHeatingMinutes = 0;
    bool qIdleOvenKnown = false;
    std::int64_t idleOvenMinutes = 0;
    std::vector<TzDiagnostic> diagnostics;

    bool operator==(const TzMachineDayClock&) const = default;
};
