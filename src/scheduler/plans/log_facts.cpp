/*
 * Reduces a production log to the facts that planning asks of it. Lines replaced by another line
 * are dropped first, and the lines left are what the cycles index is built from. Crew releases are
 * compared by key or in full, and stops already resolved into `stopped` are looked up per
 * position.
 */
#include "scheduler/plans/log_facts.h"

#include <string_view>
#include <unordered_set>

#include "scheduler/problem/problem.h"

// The result refers into `lines`, so that vector must outlive it unchanged.
std::vector<std::reference_wrapper<const TzProductionLogLine>> gProductionLogInForce(
    const std::vector<TzProductionLogLine>& lines) {
    // Views into the lines: a long log takes no copy of the ids it names.
    std::unordered_set<std::wstring_view> replaced;
    // All replaced ids are gathered before any line is chosen, so order does not matter. A
    // replaced line still replaces: if B replaces A and C replaces B, only C stays.
    for (const TzProductionLogLine& line : lines) {
        if (!line.replaces.empty()) replaced.insert(line.replaces);
    }
    std::vector<std::reference_wrapper<const TzProductionLogLine>> inForce;
    inForce.reserve(lines.size());
    for (const TzProductionLogLine& line : lines) {
        if (!replaced.contains(line.lineId)) inForce.emplace_back(line);
    }
    return inForce;
}

TzCyclesLinesByPosition gCyclesLinesByPosition(
    const std::vector<std::reference_wrapper<const TzProductionLogLine>>& linesInForce) {
    TzCyclesLinesByPosition positions;
    for (const TzProductionLogLine& line : linesInForce) {
        if (line.kind != L"cycles") continue;
        oAddReportedCycles(positions, {line.date, line.machineId, line.armId}, line.beginCycleIndex, line.endCycleIndex,
                           line.lineId);
    }
    return positions;
}

std::wstring gCrewReleaseKey(const TzCrewRelease& release) {
    // afterCycle is left out, so removals after cycles 3 and 5 share a key; qSameCrewRelease tells
    // them apart.
    return L"crew|" + release.date + L"|" + release.machineId + L"|" + release.carrierId + L"|" +
           release.moldInstanceId;
}

bool qSameCrewRelease(const TzCrewRelease& a, const TzCrewRelease& b) {
    return a.date == b.date && a.machineId == b.machineId && a.carrierId == b.carrierId &&
           a.moldInstanceId == b.moldInstanceId && a.afterCycle == b.afterCycle;
}


const TzStopRef* gStoppedRefAtPosition(const TzStoppedPositions& stopped, const std::wstring& date,
                                       const std::wstring& machineId, const std::wstring& armId,
                                       std::int32_t cycleIndex, const std::vector<TzMoldQty>& plate) {
    const TzPositionKey key{date, machineId, armId, cycleIndex};
    const TzStopRef* result = nullptr;
    if (const auto it = stopped.stoppedPositions.find(key); it != stopped.stoppedPositions.end()) {
        result = &it->second;
    }
    for (const TzMoldQty& entry : plate) {
        for (const std::wstring& instanceId : entry.moldInstanceIds) {
            const auto copy = stopped.stoppedCopies.find(instanceId);
            if (copy == stopped.stoppedCopies.end()) continue;
            const auto held = copy->second.find(key);
            if (held == copy->second.end()) continue;
            // With a position stop of index 4 in force, a copy stop of index 2 takes over, while
            // one of index 4 does not. If qInStop is false, even index 9 takes over.
            if (result == nullptr || !result->qInStop || held->second.stopIndex < result->stopIndex) {
                result = &held->second;
            }
        }
    }
    // Points into `stopped`, so it lasts no longer than the entry there.
    return result;
}
