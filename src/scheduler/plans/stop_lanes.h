#pragma once
// The lanes that stop lines hold cycles of, each one arm of one machine-day configuration, and
// how a lane turns the stops that reach it into held slots run by run rather than slot by slot.
// A stop reaches a lane as a hold: the slots whose minutes meet a span, the slots from a count
// on the stop's own date, or the slots after an unconfirmed end. Each slot is kept by the first
// stop (in start order) that holds it within its span, else by the first that it follows, so a
// lane of 1,440 slots under hundreds of stops costs its runs and the slots it writes, never the
// slots times the stops.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "scheduler/problem/problem.h"

// How a stop reaches the slots of a lane; minutes are absolute timeline minutes.
enum class TzStopHoldKind : std::uint8_t {
    Span,   // within the stop: the slots whose minutes meet [from, to)
    Count,  // within the stop: the slots from slot `from` (counted from 0) on that begin before `to`
    After,  // after an unconfirmed end: the slots that end after `from` and begin before `to`
};

struct TzStopHold {
    TzStopHoldKind kind = TzStopHoldKind::Span;
    std::int64_t from = 0;
    std::int64_t to = 0;
    std::int32_t stopIndex = 0;
};

// One arm of one machine-day configuration whose date is written: its cycle grid in absolute
// minutes, its dispatched slots (timed by the dispatch, reported slots left out) and the minutes
// that any of its slots can take, [lo, hi), empty when lo is not below hi.
struct TzStopLane {
    const TzMachineDayConfig* config = nullptr;
    const TzMachineArm* arm = nullptr;
    std::int64_t midnight = 0;
    std::int64_t gridStart = 0;
    std::int64_t pitch = 0;
    std::int64_t slotCount = 0;
    std::int64_t lo = 0;
    std::int64_t hi = 0;
    std::vector<std::pair<std::int64_t, const TzDispatchPosition*>> dispatched;  // by slot, rising
    const std::map<std::int32_t, TzReportedCycles>* reported = nullptr;         // null when none
};

// The first dispatched position of each key of the protected dispatch lines.
using TzDispatchedPositions = std::map<TzPositionKey, const TzDispatchPosition*>;

// Every lane of the problem, configurations and arms in list order.
std::vector<TzStopLane> gStopLanes(const TzProblem& problem, const TzDispatchedPositions& dispatched);

// Some lanes ordered by their first minute, to find those whose minutes a span can meet.
struct TzStopLaneIndex {
    std::vector<std::size_t> lanes;
    std::vector<std::int64_t> los;
    std::int64_t widest = 0;
};

TzStopLaneIndex gStopLaneIndex(const std::vector<TzStopLane>& all, const std::vector<std::size_t>& lanes);

// Calls `oMeet` with each lane of the index whose minutes meet [from, to).
void oForStopLanesMeeting(const TzStopLaneIndex& index, const std::vector<TzStopLane>& all, std::int64_t from,
                          std::int64_t to, const std::function<void(std::size_t)>& oMeet);

// Calls `oHeld` (cycle index counted from 1, stop index, within the stop) for every slot of the
// lane that one of the holds keeps, cycles rising. The holds are every hold that reaches the lane.
void oResolveStopLane(const TzStopLane& lane, std::vector<TzStopHold> holds,
                      const std::function<void(std::int32_t, std::int32_t, bool)>& oHeld);
