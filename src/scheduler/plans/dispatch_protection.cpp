#include "scheduler/plans/dispatch_protection.h"

#include <algorithm>
#include <map>

#include "scheduler/plans/log_facts.h"
#include "scheduler/timing/calendar.h"

namespace {

std::int64_t gEntryInstant(const TzProductionLogLine& line) {
    return gTimelineAbsoluteMinute({line.enteredAt.date, line.enteredAt.minuteOfDay});
}

// Whether a cycles line standing before the withdrawal reports the arm cycle on the taken
// line's date and machine; replaced lines count too, since they were entered all the same.
bool qReportedBefore(const std::vector<TzProductionLogLine>& lines, std::size_t withdrawalIndex,
                     const TzProductionLogLine& taken, const TzDispatchPosition& position) {
    for (std::size_t i = 0; i < withdrawalIndex; ++i) {
        const TzProductionLogLine& line = lines[i];
        if (line.kind == L"cycles" && line.date == taken.date && line.machineId == taken.machineId &&
            line.armId == position.armId && line.beginCycleIndex <= position.cycleIndex &&
            position.cycleIndex <= line.endCycleIndex)
            return true;
    }
    return false;
}

}  // namespace

const TzProductionLogLine* gLogLineAtPosition(const std::vector<TzProductionLogLine>& lines, const std::wstring& date,
                                              const std::wstring& machineId, const std::wstring& armId,
                                              std::int32_t cycleIndex) {
    for (const TzProductionLogLine& line : lines) {
        if (line.date != date || line.machineId != machineId) continue;
        for (const TzDispatchPosition& p : line.positions)
            if (p.armId == armId && p.cycleIndex == cycleIndex) return &line;
    }
    return nullptr;
}

std::vector<TzProductionLogLine> gResolveDispatchProtection(const std::vector<TzProductionLogLine>& lines) {
    // The first withdrawal of each dispatch, as its index in the log.
    std::map<std::wstring, std::size_t> withdrawals;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == L"withdrawal") withdrawals.try_emplace(lines[i].replaces, i);

    // Every cycles line id to the last correction of its chain, walking from the end so that
    // the correction nearer the end of the log wins.
    std::map<std::wstring, std::size_t> latestCorrection;
    for (std::size_t i = lines.size(); i-- > 0;) {
        const TzProductionLogLine& line = lines[i];
        if (line.kind != L"cycles") continue;
        const std::size_t own = latestCorrection.try_emplace(line.lineId, i).first->second;
        if (!line.replaces.empty()) latestCorrection.try_emplace(line.replaces, own);
    }

    std::vector<TzProductionLogLine> protection;
    for (const TzProductionLogLine& taken : lines) {
        const bool dispatch = taken.kind == L"dispatch";
        if (!dispatch && !(taken.kind == L"cycles" && taken.replaces.empty())) continue;
        TzProductionLogLine copy = dispatch ? taken : lines[latestCorrection.at(taken.lineId)];
        if (!dispatch) {
            // A wider counter: a range may end on the largest 32-bit index.
            for (std::int64_t c = copy.beginCycleIndex; c <= copy.endCycleIndex; ++c)
                copy.positions.push_back({copy.armId, static_cast<std::int32_t>(c), 0, 0, {}});
        }
        const auto withdrawal = withdrawals.find(taken.lineId);
        const bool withdrawn = withdrawal != withdrawals.end();
        const std::int64_t withdrawnAt = withdrawn ? gEntryInstant(lines[withdrawal->second]) : 0;

        std::erase_if(copy.positions, [&](const TzDispatchPosition& p) {
            const bool heldElsewhere =
                gLogLineAtPosition(protection, copy.date, copy.machineId, p.armId, p.cycleIndex) != nullptr;
            if (!withdrawn || gTimelineAbsoluteMinute({taken.date, p.beginMinuteOfDay}) <= withdrawnAt)
                return heldElsewhere;
            return !qReportedBefore(lines, withdrawal->second, taken, p) || heldElsewhere;
        });
        std::erase_if(copy.loads, [&](const TzStoredPlanLoadEntry& load) {
            return std::none_of(copy.positions.begin(), copy.positions.end(), [&](const TzDispatchPosition& p) {
                return p.armId == load.armId && p.cycleIndex == load.cycleIndex;
            });
        });
        std::erase_if(copy.moldRemovals, [&](const TzDispatchMoldRemoval& removal) {
            if (withdrawn && withdrawnAt < gTimelineAbsoluteMinute({taken.date, removal.beginMinuteOfDay})) return true;
            const std::wstring key = gCrewReleaseKey(removal);
            return std::any_of(protection.begin(), protection.end(), [&](const TzProductionLogLine& held) {
                return std::any_of(held.moldRemovals.begin(), held.moldRemovals.end(),
                                   [&](const TzDispatchMoldRemoval& r) { return gCrewReleaseKey(r) == key; });
            });
        });
        if (!copy.positions.empty() || !copy.moldRemovals.empty()) protection.push_back(std::move(copy));
    }
    return protection;
}
