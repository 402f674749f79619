#include "scheduler/plans/stop_lanes.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "scheduler/problem/lookups.h"
#include "scheduler/timing/calendar.h"
#include "scheduler/timing/machine_day_grid.h"

namespace {

// Divisions by a positive divisor, rounded down and up.
std::int64_t gFloorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b < 0 ? 1 : 0); }
std::int64_t gCeilDiv(std::int64_t a, std::int64_t b) { return a / b + (a % b > 0 ? 1 : 0); }

// Slot runs from their first slot: (end slot, excluded; the stop that keeps them).
using TzSlotRuns = std::map<std::int64_t, std::pair<std::int64_t, std::int32_t>>;

// Paints [first, end) where nothing is painted yet: painted in stop order, each slot keeps the
// first stop that reaches it.
void oPaintSlots(TzSlotRuns& runs, std::int64_t first, std::int64_t end, std::int32_t stopIndex) {
    auto next = runs.upper_bound(first);
    if (next != runs.begin()) first = std::max(first, std::prev(next)->second.first);
    while (first < end) {
        if (next == runs.end() || next->first >= end) {
            runs.emplace_hint(next, first, std::pair{end, stopIndex});
            return;
        }
        if (next->first > first) runs.emplace_hint(next, first, std::pair{next->first, stopIndex});
        first = std::max(first, next->second.first);
        ++next;
    }
}

// The grid slots a hold reaches, clipped to the day's slots. A grid slot c spans
// [gridStart + c·pitch, gridStart + (c + 1)·pitch): it meets [from, to) from the slot that ends
// after `from` up to the last that begins before `to`.
std::pair<std::int64_t, std::int64_t> gHeldGridSlots(const TzStopLane& lane, const TzStopHold& hold) {
    const std::int64_t first = hold.kind == TzStopHoldKind::Count ? hold.from
                                                                   : gFloorDiv(hold.from - lane.gridStart, lane.pitch);
    const std::int64_t end = gCeilDiv(hold.to - lane.gridStart, lane.pitch);
    return {std::max<std::int64_t>(first, 0), std::min(end, lane.slotCount)};
}

struct TzHeldRun {
    std::int64_t first = 0;
    std::int64_t end = 0;
    std::int32_t stopIndex = 0;
    bool qInStop = false;
};

// The runs within stops, then the runs after unconfirmed ends where no stop holds the slot
// within its span, ordered by their first slot.
std::vector<TzHeldRun> gHeldRuns(const TzSlotRuns& within, const TzSlotRuns& after) {
    std::vector<TzHeldRun> runs;
    for (const auto& [first, run] : within) runs.push_back({first, run.first, run.second, true});
    auto from = within.begin();
    for (const auto& [afterFirst, run] : after) {
        std::int64_t first = afterFirst;
        const std::int64_t end = run.first;
        while (from != within.end() && from->second.first <= first) ++from;
        for (auto covering = from; first < end; ++covering) {
            if (covering == within.end() || covering->first >= end) {
                runs.push_back({first, end, run.second, false});
                break;
            }
            if (covering->first > first) runs.push_back({first, covering->first, run.second, false});
            first = std::max(first, covering->second.first);
        }
    }
    std::sort(runs.begin(), runs.end(), [](const TzHeldRun& a, const TzHeldRun& b) { return a.first < b.first; });
    return runs;
}

// Where the reported cycles around slot c lie: (true, the first slot past the run) when c is
// reported, else (false, the first reported slot after c, or the largest value).
std::pair<bool, std::int64_t> gReportedAround(const TzStopLane& lane, std::int64_t slot) {
    constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();
    if (lane.reported == nullptr) return {false, kNone};
    const std::int64_t cycle = slot + 1;
    const auto next = lane.reported->upper_bound(static_cast<std::int32_t>(cycle));
    if (next != lane.reported->begin() && std::prev(next)->second.endCycleIndex >= cycle)
        return {true, std::prev(next)->second.endCycleIndex};
    return {false, next == lane.reported->end() ? kNone : std::int64_t{next->first} - 1};
}

}  // namespace

std::vector<TzStopLane> gStopLanes(const TzProblem& problem, const TzDispatchedPositions& dispatched) {
    std::vector<TzStopLane> lanes;
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
        // Days whose date is not written as a date are refused by validation after reading; until
        // then they hold no position.
        if (!qDateWritten(config.date)) continue;
        const std::int64_t midnight = gTimelineAbsoluteMinute({config.date, 0});
        const auto [windowStart, windowEnd] = gMachineDayWindow(problem, config);
        const std::int64_t pitch = gMachineDayGridPitch(config, windowStart, windowEnd);
        for (const TzMachineArm& arm : config.arms) {
            TzStopLane& lane = lanes.emplace_back();
            lane.config = &config;
            lane.arm = &arm;
            lane.midnight = midnight;
            lane.gridStart = midnight + windowStart;
            lane.pitch = pitch;
            // The grid's pitch is at least a minute whenever the day has a slot.
            lane.slotCount = std::max<std::int64_t>(config.cycleSlotCount, 0);
            if (lane.slotCount == 0) continue;
            lane.lo = lane.gridStart;
            lane.hi = lane.gridStart + lane.slotCount * pitch;
            const auto reported = problem.cyclesLinesByPosition.ranges.find({config.date, config.machineId, arm.armId});
            if (reported != problem.cyclesLinesByPosition.ranges.end()) lane.reported = &reported->second;
            for (auto it = dispatched.lower_bound({config.date, config.machineId, arm.armId, 1});
                 it != dispatched.end() && it->first.date == config.date && it->first.machineId == config.machineId &&
                 it->first.armId == arm.armId && it->first.cycleIndex <= config.cycleSlotCount;
                 ++it) {
                const std::int64_t slot = it->first.cycleIndex - 1;
                if (gReportedAround(lane, slot).first) continue;
                lane.dispatched.emplace_back(slot, it->second);
                const TzDispatchPosition& position = *it->second;
                if (position.beginMinuteOfDay >= position.endMinuteOfDay) continue;
                lane.lo = std::min(lane.lo, midnight + position.beginMinuteOfDay);
                lane.hi = std::max(lane.hi, midnight + position.endMinuteOfDay);
            }
        }
    }
    return lanes;
}

TzStopLaneIndex gStopLaneIndex(const std::vector<TzStopLane>& all, const std::vector<std::size_t>& lanes) {
    TzStopLaneIndex index;
    for (const std::size_t lane : lanes)
        if (all[lane].lo < all[lane].hi) index.lanes.push_back(lane);
    std::stable_sort(index.lanes.begin(), index.lanes.end(),
                     [&](std::size_t a, std::size_t b) { return all[a].lo < all[b].lo; });
    for (const std::size_t lane : index.lanes) {
        index.los.push_back(all[lane].lo);
        index.widest = std::max(index.widest, all[lane].hi - all[lane].lo);
    }
    return index;
}

void oForStopLanesMeeting(const TzStopLaneIndex& index, const std::vector<TzStopLane>& all, std::int64_t from,
                          std::int64_t to, const std::function<void(std::size_t)>& oMeet) {
    // A lane that meets the span begins before its end and no earlier than the widest lane
    // before its start.
    auto at = std::lower_bound(index.los.begin(), index.los.end(), from - index.widest);
    for (; at != index.los.end() && *at < to; ++at) {
        const std::size_t lane = index.lanes[static_cast<std::size_t>(at - index.los.begin())];
        if (all[lane].hi > from) oMeet(lane);
    }
}

void oResolveStopLane(const TzStopLane& lane, std::vector<TzStopHold> holds,
                      const std::function<void(std::int32_t, std::int32_t, bool)>& oHeld) {
    if (lane.slotCount == 0) return;
    std::stable_sort(holds.begin(), holds.end(),
                     [](const TzStopHold& a, const TzStopHold& b) { return a.stopIndex < b.stopIndex; });
    TzSlotRuns within, after;
    for (const TzStopHold& hold : holds) {
        const auto [first, end] = gHeldGridSlots(lane, hold);
        oPaintSlots(hold.kind == TzStopHoldKind::After ? after : within, first, end, hold.stopIndex);
    }

    // A dispatched slot is judged by the dispatch's own minutes, against every hold.
    const auto oDispatched = [&](std::int64_t slot, const TzDispatchPosition& position) {
        const std::int64_t a = position.beginMinuteOfDay, b = position.endMinuteOfDay;
        const std::int64_t begin = lane.midnight + a, end = lane.midnight + b;
        std::optional<std::int32_t> inStop, following;
        for (const TzStopHold& hold : holds) {
            const bool qMeets = hold.kind == TzStopHoldKind::Count ? slot >= hold.from && begin < hold.to
                                                                    : a < b && begin < hold.to && hold.from < end;
            if (!qMeets) continue;
            std::optional<std::int32_t>& held = hold.kind == TzStopHoldKind::After ? following : inStop;
            if (!held) held = hold.stopIndex;
        }
        const std::int32_t cycle = static_cast<std::int32_t>(slot + 1);
        if (inStop) {
            oHeld(cycle, *inStop, true);
        } else if (following) {
            oHeld(cycle, *following, false);
        }
    };

    std::size_t next = 0;
    for (const TzHeldRun& run : gHeldRuns(within, after)) {
        std::int64_t slot = run.first;
        while (slot < run.end) {
            for (; next < lane.dispatched.size() && lane.dispatched[next].first <= slot; ++next)
                oDispatched(lane.dispatched[next].first, *lane.dispatched[next].second);
            if (next > 0 && lane.dispatched[next - 1].first == slot) {
                ++slot;
                continue;
            }
            const auto [qReported, boundary] = gReportedAround(lane, slot);
            if (qReported) {
                slot = boundary;
                continue;
            }
            std::int64_t end = std::min(run.end, boundary);
            if (next < lane.dispatched.size()) end = std::min(end, lane.dispatched[next].first);
            for (; slot < end; ++slot) oHeld(static_cast<std::int32_t>(slot + 1), run.stopIndex, run.qInStop);
        }
    }
    for (; next < lane.dispatched.size(); ++next) oDispatched(lane.dispatched[next].first, *lane.dispatched[next].second);
}
