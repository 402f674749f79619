#pragma once
// How many cycles each available arm of a machine day may run and what limits it, with the
// witness of the refusal that lowered a bound (the shot, the exposure or the late copy
// transfer), and how far a machine day's bounds could be read from its timeline. A machine
// day starts with the day's cycle slots per arm, or the turns per arm that the day declares
// when the caller asks for them and they leave at least one slot free.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/boxed.h"
#include "scheduler/problem/process_records.h"
#include "scheduler/timing/machine_timeline.h"

// What limits an arm's cycles.
enum class TzCyclesBound : std::int32_t {
    Window = 0,       // the day's working window
    Cap = 1,          // the declared turns per arm
    Grid = 2,         // the configured cycle slots
    Unresolved = 3,   // a cycle whose timing stayed unresolved
    Exposure = 4,     // an exposure maximum
    LateCopy = 5,     // a mold copy that arrives late
};

// The exposure that witnessed a refusal; all zero or empty unless the bound is an exposure.
struct TzBoundExposure {
    std::wstring witnessedArmId;
    std::int32_t witnessedCycleIndex = 0;
    TzCyclePhase phase = TzCyclePhase::None;
    std::int64_t actualMinutes = 0;
    std::int32_t maximumMinutes = 0;
    std::wstring moldId;
    TzTimingBasis basis = TzTimingBasis::None;
    TzProcessStanding standing = TzProcessStanding::Unknown;

    bool operator==(const TzBoundExposure&) const = default;
};

struct TzArmCycleBound {
    std::wstring armId;
    std::int32_t cycleLimit = 0;  // the last cycle, counted from 1, the arm may run
    TzCyclesBound cyclesBound = TzCyclesBound::Grid;
    std::int32_t refusedCycleIndex = 0;
    std::wstring witnessShotId;
    std::int64_t witnessEndMinuteOfDay = 0;
    std::wstring witnessCode;
    TzBoundExposure exposure;
    TzBoxed<TzCopyTransfer> transfer;

    bool operator==(const TzArmCycleBound&) const = default;
};

enum class TzBoundReadingState : std::int32_t { Applied = 0, Unsupported = 1, Stopped = 2, None = 3 };

// A reading that nothing has set yet is "none"; the machine-day search sets it when it closes
// a cycle.
struct TzBoundReading {
    TzBoundReadingState state = TzBoundReadingState::None;
    std::wstring code;
    std::wstring ref;

    bool operator==(const TzBoundReading&) const = default;
};

// "window", "cap", "grid", "unresolved", "exposure", "lateCopy"; "grid" outside the table.
std::wstring_view gCyclesBoundName(TzCyclesBound bound);
// "applied", "unsupported", "stopped"; "none" for every other value.
std::wstring_view gBoundReadingStateName(TzBoundReadingState state);

struct TzCopyAllocation;
struct TzCycleSlot;

// One bound per available arm, in arm order: the declared turns (bound "cap") when asked for
// and at least 1 and below the slots, else the slots (bound "grid"); no witness.
std::vector<TzArmCycleBound> gInitialArmCycleBounds(const TzMachineDayConfig& config, bool qUseDeclaredTurns);

// The arm to refuse when the cycle `slot` regressed an earlier machine day through a transfer
// of a copy of `moldId`: the first arm, in configuration order, loaded in the slot whose
// allocated shot of that cycle took off or mounted such a copy; else the first loaded arm;
// empty when the slot loads no configured arm.
std::wstring gEarlierDayRefusedArm(const TzMachineDayConfig& config, const TzCopyAllocation& allocation,
                                   const TzCycleSlot& slot, const std::wstring& moldId);
