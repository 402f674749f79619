/*
 * Keeps reported cycles as inclusive runs per arm and machine day and finds the line that reports
 * a cycle. Filing puts a new line only into the gaps between earlier runs; lookup and counting
 * rely on runs that never overlap.
 */
#include "scheduler/problem/production_log_records.h"

#include <algorithm>
#include <iterator>

bool qPositionHolds(const TzDispatchPosition& position, const std::wstring& armId, std::int32_t cycleIndex) {
    // The last index is never computed, as it might not fit 32 bits: cycleIndex 5 with cycleCount
    // 3 holds 7, since 7 - 5 < 3.
    return position.armId == armId && position.cycleIndex <= cycleIndex &&
           std::int64_t{cycleIndex} - position.cycleIndex < position.cycleCount;
}

bool TzCyclesLinesByPosition::contains(const TzPositionKey& position) const {
    return gCyclesLineAtPosition(*this, position) != nullptr;
}

const std::wstring* gCyclesLineAtPosition(const TzCyclesLinesByPosition& positions, const TzPositionKey& position) {
    const auto arm = positions.ranges.find(TzArmDayKey{position.date, position.machineId, position.armId});
    if (arm == positions.ranges.end()) return nullptr;
    // Only the last run starting at or before the cycle can hold it: with runs 1-4 and 8-9, cycle
    // 6 meets 1-4 and gives null.
    auto run = arm->second.upper_bound(position.cycleIndex);
    if (run == arm->second.begin()) return nullptr;
    --run;
    return position.cycleIndex <= run->second.endCycleIndex ? &run->second.lineId : nullptr;
}

void oAddReportedCycles(TzCyclesLinesByPosition& positions, const TzArmDayKey& armDay, std::int32_t beginCycleIndex,
                        std::int32_t endCycleIndex, const std::wstring& lineId) {
    // Returning before the arm day is looked up keeps it from being created without runs.
    if (beginCycleIndex > endCycleIndex) return;
    std::map<std::int32_t, TzReportedCycles>& runs = positions.ranges[armDay];
    // Wider counters: a run may end on the largest 32-bit index.
    std::int64_t from = beginCycleIndex;
    auto next = runs.upper_bound(beginCycleIndex);
    if (next != runs.begin()) from = std::max(from, std::int64_t{std::prev(next)->second.endCycleIndex} + 1);
    // Fill the gaps between the runs already filed, up to the line's end.
    while (from <= endCycleIndex) {
        // With 3-4 and 7-8 filed, a line for 1-10 adds 1-2, 5-6 and 9-10.
        const std::int64_t gapEnd =
            next == runs.end() ? endCycleIndex : std::min<std::int64_t>(endCycleIndex, std::int64_t{next->first} - 1);
        if (from <= gapEnd)
            runs.emplace_hint(next, static_cast<std::int32_t>(from),
                              TzReportedCycles{static_cast<std::int32_t>(gapEnd), lineId});
        if (next == runs.end()) break;
        from = std::int64_t{next->second.endCycleIndex} + 1;
        ++next;
    }
}

std::uint64_t gReportedCycleCount(const TzCyclesLinesByPosition& positions) {
    std::uint64_t count = 0;
    for (const auto& [armDay, runs] : positions.ranges)
        for (const auto& [first, run] : runs) count += static_cast<std::uint64_t>(std::int64_t{run.endCycleIndex} - first + 1);
    return count;
}
