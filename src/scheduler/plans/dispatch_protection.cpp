#include "scheduler/plans/dispatch_protection.h"

#include <algorithm>
#include <map>
#include <utility>

#include "scheduler/plans/log_facts.h"
#include "scheduler/timing/calendar.h"

namespace {

std::int64_t gEntryInstant(const TzProductionLogLine& line) {
    return gTimelineAbsoluteMinute({line.enteredAt.date, line.enteredAt.minuteOfDay});
}

// A run of cycles, both ends included; wide, since a run may end on the largest 32-bit index.
using TzCycleRun = std::pair<std::int64_t, std::int64_t>;

// The parts of the run that the filed cycles cover (or, with covered false, leave open), in
// rising order.
std::vector<TzCycleRun> gSplitRun(const TzCyclesLinesByPosition& filed, const TzArmDayKey& armDay, TzCycleRun run,
                                  bool covered) {
    std::vector<TzCycleRun> parts;
    std::int64_t from = run.first;
    const auto oTake = [&](std::int64_t first, std::int64_t last, bool isCovered) {
        if (first <= last && isCovered == covered) parts.push_back({first, last});
    };
    const auto arm = filed.ranges.find(armDay);
    if (arm != filed.ranges.end()) {
        auto it = arm->second.upper_bound(static_cast<std::int32_t>(run.first));
        if (it != arm->second.begin()) --it;
        for (; it != arm->second.end() && it->first <= run.second && from <= run.second; ++it) {
            const std::int64_t last = std::min<std::int64_t>(it->second.endCycleIndex, run.second);
            if (last < from) continue;
            oTake(from, std::int64_t{it->first} - 1, false);
            oTake(std::max<std::int64_t>(from, it->first), last, true);
            from = last + 1;
        }
    }
    oTake(from, run.second, false);
    return parts;
}

// The cycles that the cycles lines standing before the withdrawal report, replaced lines
// included, since they were entered all the same.
TzCyclesLinesByPosition gReportedBefore(const std::vector<TzProductionLogLine>& lines, std::size_t withdrawalIndex) {
    TzCyclesLinesByPosition reported;
    for (std::size_t i = 0; i < withdrawalIndex; ++i) {
        const TzProductionLogLine& line = lines[i];
        if (line.kind == L"cycles")
            oAddReportedCycles(reported, {line.date, line.machineId, line.armId}, line.beginCycleIndex,
                               line.endCycleIndex, line.lineId);
    }
    return reported;
}

}  // namespace

const TzProductionLogLine* gLogLineAtPosition(const std::vector<TzProductionLogLine>& lines, const std::wstring& date,
                                              const std::wstring& machineId, const std::wstring& armId,
                                              std::int32_t cycleIndex) {
    for (const TzProductionLogLine& line : lines) {
        if (line.date != date || line.machineId != machineId) continue;
        for (const TzDispatchPosition& p : line.positions)
            if (qPositionHolds(p, armId, cycleIndex)) return &line;
    }
    return nullptr;
}

TzMachineDayLogLines gLogLinesByMachineDay(const std::vector<TzProductionLogLine>& lines) {
    TzMachineDayLogLines byDay;
    for (const TzProductionLogLine& line : lines) {
        std::vector<std::pair<std::wstring, std::wstring>> days{{line.date, line.machineId}};
        for (const TzDispatchMoldRemoval& removal : line.moldRemovals) days.emplace_back(removal.date, removal.machineId);
        std::sort(days.begin(), days.end());
        days.erase(std::unique(days.begin(), days.end()), days.end());
        for (auto& day : days) byDay[std::move(day)].push_back(line);
    }
    return byDay;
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
    // The cycles the protection holds so far, whichever line holds them.
    TzCyclesLinesByPosition held;
    // What was reported before each withdrawal, built once a withdrawal is asked about.
    std::map<std::size_t, TzCyclesLinesByPosition> reportedBefore;
    for (const TzProductionLogLine& taken : lines) {
        const bool dispatch = taken.kind == L"dispatch";
        if (!dispatch && !(taken.kind == L"cycles" && taken.replaces.empty())) continue;
        TzProductionLogLine copy = dispatch ? taken : lines[latestCorrection.at(taken.lineId)];
        // A report holds its whole range as one position.
        if (!dispatch && copy.beginCycleIndex <= copy.endCycleIndex)
            copy.positions.push_back({copy.armId, copy.beginCycleIndex, 0, 0, {},
                                      std::int64_t{copy.endCycleIndex} - copy.beginCycleIndex + 1});
        const auto withdrawal = withdrawals.find(taken.lineId);
        const bool withdrawn = withdrawal != withdrawals.end();
        const std::int64_t withdrawnAt = withdrawn ? gEntryInstant(lines[withdrawal->second]) : 0;

        // Each position keeps the parts of its run that no earlier protected line holds and, once
        // the withdrawal was entered before it began, that a report before the withdrawal covers.
        std::vector<TzDispatchPosition> kept;
        for (const TzDispatchPosition& p : copy.positions) {
            const TzArmDayKey armDay{copy.date, copy.machineId, p.armId};
            std::vector<TzCycleRun> runs{{p.cycleIndex, p.cycleIndex + p.cycleCount - 1}};
            if (withdrawn && gTimelineAbsoluteMinute({taken.date, p.beginMinuteOfDay}) > withdrawnAt) {
                const auto [before, added] = reportedBefore.try_emplace(withdrawal->second);
                if (added) before->second = gReportedBefore(lines, withdrawal->second);
                std::vector<TzCycleRun> reported;
                for (const TzCycleRun& run : runs) {
                    const std::vector<TzCycleRun> parts = gSplitRun(before->second, armDay, run, true);
                    reported.insert(reported.end(), parts.begin(), parts.end());
                }
                runs = std::move(reported);
            }
            for (const TzCycleRun& run : runs) {
                for (const TzCycleRun& part : gSplitRun(held, armDay, run, false)) {
                    TzDispatchPosition position = p;
                    position.cycleIndex = static_cast<std::int32_t>(part.first);
                    position.cycleCount = part.second - part.first + 1;
                    kept.push_back(std::move(position));
                }
            }
        }
        copy.positions = std::move(kept);
        std::erase_if(copy.loads, [&](const TzStoredPlanLoadEntry& load) {
            return std::none_of(copy.positions.begin(), copy.positions.end(), [&](const TzDispatchPosition& p) {
                return qPositionHolds(p, load.armId, load.cycleIndex);
            });
        });
        std::erase_if(copy.moldRemovals, [&](const TzDispatchMoldRemoval& removal) {
            if (withdrawn && withdrawnAt < gTimelineAbsoluteMinute({taken.date, removal.beginMinuteOfDay})) return true;
            const std::wstring key = gCrewReleaseKey(removal);
            return std::any_of(protection.begin(), protection.end(), [&](const TzProductionLogLine& line) {
                return std::any_of(line.moldRemovals.begin(), line.moldRemovals.end(),
                                   [&](const TzDispatchMoldRemoval& r) { return gCrewReleaseKey(r) == key; });
            });
        });
        if (copy.positions.empty() && copy.moldRemovals.empty()) continue;
        for (const TzDispatchPosition& p : copy.positions)
            oAddReportedCycles(held, {copy.date, copy.machineId, p.armId}, p.cycleIndex,
                               static_cast<std::int32_t>(p.cycleIndex + p.cycleCount - 1), copy.lineId);
        protection.push_back(std::move(copy));
    }
    return protection;
}
