#pragma once
// The facts taken from a production log's lines: which lines are still in force, which cycles
// line reports each position, the identity of a crew release, and the stops and mold-copy
// sightings resolved once for a problem.
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "scheduler/plans/copy_facts.h"
#include "scheduler/plans/mold_copy_locations.h"
#include "scheduler/problem/production_log_records.h"
#include "scheduler/solve/load_key.h"

struct TzProblem;

// Every line whose lineId no line of the list names as its non-empty `replaces`, in log order.
std::vector<std::reference_wrapper<const TzProductionLogLine>> gProductionLogInForce(
    const std::vector<TzProductionLogLine>& lines);

// Each position of each "cycles" line, cycles counted from 1, filed as runs per arm and machine
// day; the first line in order keeps a position.
TzCyclesLinesByPosition gCyclesLinesByPosition(
    const std::vector<std::reference_wrapper<const TzProductionLogLine>>& linesInForce);

// "crew|" then date, machine, carrier and copy joined by "|": one key for every moment at which
// the same copy may leave the same arm on that date.
std::wstring gCrewReleaseKey(const TzCrewRelease& release);
// The same removal at the same moment: the key's members and afterCycle all equal, so a
// removal before the shift differs from one after a cycle.
bool qSameCrewRelease(const TzCrewRelease& a, const TzCrewRelease& b);

// A resolution of stops that would hold more entries than its caller allows; `entries` is how
// many it held when it stopped.
struct TzStoppedPositionsLimitError : std::runtime_error {
    explicit TzStoppedPositionsLimitError(std::uint64_t made)
        : std::runtime_error("the stop lines stop more positions than the request may hold"), entries(made) {}
    std::uint64_t entries;
};

// The positions that the stop lines in force make impossible (machine and arm stops) and those
// at which a stopped copy may not be used (copy stops). A reported cycle is never stopped; a
// dispatched cycle is timed by the dispatch's own minutes, any other by the machine day's grid.
// A few stop lines over many days, arms and slots stop a great many positions: past
// `maxEntries` (positions and copy positions together) it throws TzStoppedPositionsLimitError.
TzStoppedPositions gResolveStoppedPositions(const TzProblem& problem,
                                            std::uint64_t maxEntries = std::numeric_limits<std::uint64_t>::max());

// The stop that holds the position (cycle counted from 1), or one of the plate's copies there:
// a copy stop wins over none, over a stop that does not hold the position itself, and over a
// later stop. Null when none; a non-null answer with qInStop makes the position impossible.
const TzStopRef* gStoppedRefAtPosition(const TzStoppedPositions& stopped, const std::wstring& date,
                                       const std::wstring& machineId, const std::wstring& armId,
                                       std::int32_t cycleIndex, const std::vector<TzMoldQty>& plate);
