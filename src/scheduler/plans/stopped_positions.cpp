// The stop lines of the production log turned into the positions they hold.
#include <algorithm>
#include <limits>
#include <map>

#include "scheduler/plans/dispatch_protection.h"
#include "scheduler/plans/log_facts.h"
#include "scheduler/problem/diagnostics.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/problem/problem.h"
#include "scheduler/timing/calendar.h"
#include "scheduler/timing/machine_day_grid.h"

namespace {

std::int64_t gAbsolute(const std::wstring& date, std::int64_t minuteOfDay) {
    return gTimelineAbsoluteMinute({date, minuteOfDay});
}

std::int64_t gAbsolute(const TzCalendarInstant& instant) { return gTimelineAbsoluteMinute(instant); }

struct TzTimedStop {
    std::int64_t start;
    const TzProductionLogLine* line;
};

}  // namespace

TzStoppedPositions gResolveStoppedPositions(const TzProblem& problem, std::uint64_t maxEntries) {
    TzStoppedPositions result;
    std::uint64_t entries = 0;
    const auto oCount = [&](bool qAdded) {
        if (qAdded && ++entries > maxEntries) throw TzStoppedPositionsLimitError(entries);
    };
    std::vector<TzTimedStop> stops;
    for (const TzProductionLogLine& line : gProductionLogInForce(problem.productionLog))
        if (line.kind == L"stop") stops.push_back({gAbsolute(line.date, line.minuteOfDay), &line});
    if (stops.empty()) return result;
    std::stable_sort(stops.begin(), stops.end(),
                     [](const TzTimedStop& a, const TzTimedStop& b) { return a.start < b.start; });

    const std::vector<TzProductionLogLine> protection = gResolveDispatchProtection(problem.productionLog);
    // Only dispatches carry minutes; the runs that cycle reports protect are reported cycles,
    // which are never stopped.
    std::map<TzPositionKey, const TzDispatchPosition*> dispatched;
    for (const TzProductionLogLine& line : protection) {
        if (line.kind != L"dispatch") continue;
        for (const TzDispatchPosition& p : line.positions)
            dispatched.try_emplace(TzPositionKey{line.date, line.machineId, p.armId, p.cycleIndex}, &p);
    }

    std::int64_t latestDayStart = std::numeric_limits<std::int64_t>::min();
    // Days whose date is not written as a date are refused by validation after reading; until
    // then they hold no position.
    for (const TzMachineDayConfig& config : problem.machineDayConfigs)
        if (qDateWritten(config.date))
            latestDayStart = std::max(latestDayStart, gAbsolute(config.date, gMachineDayWindow(problem, config).first));

    for (std::size_t index = 0; index < stops.size(); ++index) {
        const TzProductionLogLine& stop = *stops[index].line;
        const std::int32_t stopIndex = static_cast<std::int32_t>(index);
        const bool copyStop = !stop.moldInstanceId.empty();
        const TzMachineDayConfig* ownDay = nullptr;
        if (copyStop) {
            if (problem.factory.moldManager.giTqMold(stop.moldInstanceId) < 0) continue;
        } else {
            ownDay = gMachineDayConfig(problem, stop.date, stop.machineId);
            if (ownDay == nullptr) continue;
        }
        const std::int64_t s = stops[index].start;
        std::int64_t e = 0;
        if (stop.confirmedEnd) e = gAbsolute(*stop.confirmedEnd);
        else if (copyStop) e = latestDayStart;
        else if (stop.estimatedEnd) e = gAbsolute(*stop.estimatedEnd);
        else e = gAbsolute(stop.date, gMachineDayWindow(problem, *ownDay).second);

        for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
            if ((!copyStop && config.machineId != stop.machineId) || !qDateWritten(config.date)) continue;
            const std::int64_t midnight = gAbsolute(config.date, 0);
            const auto [windowStart, windowEnd] = gMachineDayWindow(problem, config);
            const std::int64_t pitch = gMachineDayGridPitch(config, windowStart, windowEnd);
            const bool countsCycles = stop.afterCycle.has_value() && config.date == stop.date;
            for (const TzMachineArm& arm : config.arms) {
                if (!stop.armId.empty() && arm.armId != stop.armId) continue;
                const auto oVisitSlot = [&](std::int32_t c) {
                    const TzPositionKey key{config.date, config.machineId, arm.armId, c + 1};
                    if (problem.cyclesLinesByPosition.contains(key)) return;
                    std::int64_t a = windowStart + c * pitch;
                    std::int64_t b = windowStart + (c + 1) * pitch;
                    if (const auto found = dispatched.find(key); found != dispatched.end()) {
                        a = found->second->beginMinuteOfDay;
                        b = found->second->endMinuteOfDay;
                    }
                    const std::int64_t absBegin = midnight + a;
                    const std::int64_t absEnd = midnight + b;
                    const bool inStop = s < e && (countsCycles ? c >= *stop.afterCycle && absBegin < e
                                                               : a < b && absBegin < e && s < absEnd);
                    if (copyStop) {
                        if (inStop)
                            oCount(result.stoppedCopies[stop.moldInstanceId]
                                       .try_emplace(key, TzStopRef{stop.lineId, true, stopIndex})
                                       .second);
                        return;
                    }
                    // Past an end the floor only estimated, the arm is still taken to stand until the
                    // newest plan day starts.
                    const bool afterUnconfirmedEnd = !stop.confirmedEnd && e < latestDayStart && a < b &&
                                                     absBegin < latestDayStart && e < absEnd;
                    if (!inStop && !afterUnconfirmedEnd) return;
                    const auto [entry, added] = result.stoppedPositions.try_emplace(key, TzStopRef{stop.lineId, inStop, stopIndex});
                    oCount(added);
                    if (!added && !entry->second.qInStop && inStop) entry->second = TzStopRef{stop.lineId, true, stopIndex};
                };
                // A grid slot is held only if it begins before the stop's end or the newest day's
                // start, and grid slots begin later with every cycle: the walk stops there, so a
                // day of two billion slots costs no more than the slots a stop can reach.
                const std::int64_t reach = std::max(e, latestDayStart);
                std::int32_t c = 0;
                for (; c < config.cycleSlotCount && midnight + windowStart + c * pitch < reach; ++c) oVisitSlot(c);
                // Dispatched positions keep their own times, so those past the walk are visited too.
                for (auto it = dispatched.lower_bound(TzPositionKey{config.date, config.machineId, arm.armId, c + 1});
                     it != dispatched.end() && it->first.date == config.date && it->first.machineId == config.machineId &&
                     it->first.armId == arm.armId && it->first.cycleIndex <= config.cycleSlotCount;
                     ++it)
                    oVisitSlot(it->first.cycleIndex - 1);
            }
        }
    }
    return result;
}
