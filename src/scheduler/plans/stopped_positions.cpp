// The stop lines of the production log turned into the positions they hold.
//
// Stops are resolved over merged spans of minutes, not slot by slot: the stops of one machine
// (or copy) and arm id that hold cycles within their spans are painted onto the timeline in
// start order, each minute keeping the first stop that holds it, and the stops whose end is not
// confirmed leave only those that end earlier than every stop before them, since a later stop
// never wins a cycle that an earlier one follows as well. Each painted span, count and end then
// reaches only the lanes (arms of machine days) whose minutes it meets, and each lane turns what
// reaches it into runs of slots. The work grows with the stops and the lanes, and then with the
// positions written.
#include <algorithm>
#include <compare>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "scheduler/plans/dispatch_protection.h"
#include "scheduler/plans/log_facts.h"
#include "scheduler/plans/stop_lanes.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/problem/problem.h"
#include "scheduler/timing/calendar.h"

namespace {

std::int64_t gAbsolute(const std::wstring& date, std::int64_t minuteOfDay) {
    return gTimelineAbsoluteMinute({date, minuteOfDay});
}

std::int64_t gAbsolute(const TzCalendarInstant& instant) { return gTimelineAbsoluteMinute(instant); }

struct TzTimedStop {
    std::int64_t start;
    const TzProductionLogLine* line;
};

// A stop that is not passed over, with its span [start, end) in absolute minutes.
struct TzResolvedStop {
    const TzProductionLogLine* line = nullptr;
    std::int32_t index = 0;
    std::int64_t start = 0;
    std::int64_t end = 0;
};

// The stops that reach the same lanes: those of one machine (or one copy) and one arm id, or of
// every arm when the arm id is empty.
struct TzStopTrackKey {
    bool qCopy = false;
    std::wstring owner;
    std::wstring armId;

    auto operator<=>(const TzStopTrackKey&) const = default;
};

// The lanes a track reaches: those of one machine (or of any) and one arm id (or of any).
using TzLaneGroupKey = std::pair<std::optional<std::wstring>, std::optional<std::wstring>>;

std::map<TzLaneGroupKey, TzStopLaneIndex> gLaneGroups(const std::vector<TzStopLane>& lanes) {
    std::map<TzLaneGroupKey, std::vector<std::size_t>> members;
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        const std::wstring& machineId = lanes[i].config->machineId;
        const std::wstring& armId = lanes[i].arm->armId;
        for (const TzLaneGroupKey& key : {TzLaneGroupKey{machineId, armId}, TzLaneGroupKey{machineId, std::nullopt},
                                          TzLaneGroupKey{std::nullopt, armId}, TzLaneGroupKey{}})
            members[key].push_back(i);
    }
    std::map<TzLaneGroupKey, TzStopLaneIndex> groups;
    for (const auto& [key, group] : members) groups.emplace(key, gStopLaneIndex(lanes, group));
    return groups;
}

// What one track's stops hold, as holds on the lanes they reach.
class TzTrackHolds {
public:
    TzTrackHolds(const std::vector<TzStopLane>& lanes, const std::map<TzLaneGroupKey, TzStopLaneIndex>& groups,
                 std::int64_t latestDayStart)
        : lanes_(lanes), groups_(groups), latestDayStart_(latestDayStart) {
        for (std::size_t i = 0; i < lanes.size(); ++i) lanesByDate_[lanes[i].config->date].push_back(i);
    }

    void oAdd(const TzStopTrackKey& track, const std::vector<const TzResolvedStop*>& stops,
              std::vector<std::pair<std::size_t, TzStopHold>>& holds) const {
        const auto group = groups_.find({track.qCopy ? std::nullopt : std::optional(track.owner),
                                         track.armId.empty() ? std::nullopt : std::optional(track.armId)});
        if (group == groups_.end()) return;
        const TzStopLaneIndex& index = group->second;
        const auto oReach = [&](std::int64_t from, std::int64_t to, const TzStopHold& hold,
                                const std::wstring* notOnDate) {
            oForStopLanesMeeting(index, lanes_, from, to, [&](std::size_t lane) {
                if (notOnDate == nullptr || lanes_[lane].config->date != *notOnDate) holds.emplace_back(lane, hold);
            });
        };
        // Minutes already painted by an earlier stop reach as far as `painted`: stops come in
        // start order, so the rest of a later stop's span is one piece from there.
        std::int64_t painted = std::numeric_limits<std::int64_t>::min();
        for (const TzResolvedStop* stop : stops) {
            if (stop->start >= stop->end) continue;
            const TzProductionLogLine& line = *stop->line;
            if (line.afterCycle) {
                // On its own date a stop after a cycle count holds by the count, elsewhere by its span.
                for (const std::size_t lane : gDateLanes(line.date))
                    if (qReaches(track, lanes_[lane]))
                        holds.emplace_back(lane, TzStopHold{TzStopHoldKind::Count, *line.afterCycle, stop->end, stop->index});
                oReach(stop->start, stop->end, {TzStopHoldKind::Span, stop->start, stop->end, stop->index}, &line.date);
                continue;
            }
            const std::int64_t from = std::max(stop->start, painted);
            if (from < stop->end)
                oReach(from, stop->end, {TzStopHoldKind::Span, from, stop->end, stop->index}, nullptr);
            painted = std::max(painted, stop->end);
        }
        if (track.qCopy) return;
        // Past an end the floor only estimated, the arm is still taken to stand until the newest
        // plan day starts; a stop followed by a cycle is named only where no earlier stop that
        // ends no later follows it too.
        std::int64_t earliestEnd = std::numeric_limits<std::int64_t>::max();
        for (const TzResolvedStop* stop : stops) {
            if (stop->line->confirmedEnd || stop->end >= latestDayStart_ || stop->end >= earliestEnd) continue;
            oReach(stop->end, std::min(earliestEnd, latestDayStart_),
                   {TzStopHoldKind::After, stop->end, latestDayStart_, stop->index}, nullptr);
            earliestEnd = stop->end;
        }
    }

private:
    const std::vector<std::size_t>& gDateLanes(const std::wstring& date) const {
        static const std::vector<std::size_t> kNone;
        const auto found = lanesByDate_.find(date);
        return found == lanesByDate_.end() ? kNone : found->second;
    }

    static bool qReaches(const TzStopTrackKey& track, const TzStopLane& lane) {
        return (track.qCopy || lane.config->machineId == track.owner) &&
               (track.armId.empty() || lane.arm->armId == track.armId);
    }

    const std::vector<TzStopLane>& lanes_;
    const std::map<TzLaneGroupKey, TzStopLaneIndex>& groups_;
    std::int64_t latestDayStart_;
    std::map<std::wstring, std::vector<std::size_t>> lanesByDate_;
};

}  // namespace

TzStoppedPositions gResolveStoppedPositions(const TzProblem& problem, std::uint64_t maxEntries) {
    TzStoppedPositions result;
    std::vector<TzTimedStop> stops;
    for (const TzProductionLogLine& line : gProductionLogInForce(problem.productionLog))
        if (line.kind == L"stop") stops.push_back({gAbsolute(line.date, line.minuteOfDay), &line});
    if (stops.empty()) return result;
    std::stable_sort(stops.begin(), stops.end(),
                     [](const TzTimedStop& a, const TzTimedStop& b) { return a.start < b.start; });

    const std::vector<TzProductionLogLine> protection = gResolveDispatchProtection(problem.productionLog);
    // Only dispatches carry minutes; the runs that cycle reports protect are reported cycles,
    // which are never stopped.
    TzDispatchedPositions dispatched;
    for (const TzProductionLogLine& line : protection) {
        if (line.kind != L"dispatch") continue;
        for (const TzDispatchPosition& p : line.positions)
            dispatched.try_emplace(TzPositionKey{line.date, line.machineId, p.armId, p.cycleIndex}, &p);
    }

    std::int64_t latestDayStart = std::numeric_limits<std::int64_t>::min();
    for (const TzMachineDayConfig& config : problem.machineDayConfigs)
        if (qDateWritten(config.date))
            latestDayStart = std::max(latestDayStart, gAbsolute(config.date, gMachineDayWindow(problem, config).first));

    std::vector<TzResolvedStop> resolved;
    std::map<TzStopTrackKey, std::vector<const TzResolvedStop*>> tracks;
    resolved.reserve(stops.size());
    for (std::size_t index = 0; index < stops.size(); ++index) {
        const TzProductionLogLine& stop = *stops[index].line;
        const bool copyStop = !stop.moldInstanceId.empty();
        const TzMachineDayConfig* ownDay = nullptr;
        if (copyStop) {
            if (problem.factory.moldManager.giTqMold(stop.moldInstanceId) < 0) continue;
        } else {
            ownDay = gMachineDayConfig(problem, stop.date, stop.machineId);
            if (ownDay == nullptr) continue;
        }
        std::int64_t e = 0;
        if (stop.confirmedEnd) e = gAbsolute(*stop.confirmedEnd);
        else if (copyStop) e = latestDayStart;
        else if (stop.estimatedEnd) e = gAbsolute(*stop.estimatedEnd);
        else e = gAbsolute(stop.date, gMachineDayWindow(problem, *ownDay).second);
        resolved.push_back({&stop, static_cast<std::int32_t>(index), stops[index].start, e});
    }
    for (const TzResolvedStop& stop : resolved) {
        const TzProductionLogLine& line = *stop.line;
        const bool copyStop = !line.moldInstanceId.empty();
        tracks[{copyStop, copyStop ? line.moldInstanceId : line.machineId, line.armId}].push_back(&stop);
    }

    const std::vector<TzStopLane> lanes = gStopLanes(problem, dispatched);
    const std::map<TzLaneGroupKey, TzStopLaneIndex> groups = gLaneGroups(lanes);
    const TzTrackHolds trackHolds(lanes, groups, latestDayStart);
    std::vector<std::pair<std::size_t, TzStopHold>> machineHolds;
    std::map<std::wstring, std::vector<std::pair<std::size_t, TzStopHold>>> copyHolds;
    for (const auto& [track, trackStops] : tracks)
        trackHolds.oAdd(track, trackStops, track.qCopy ? copyHolds[track.owner] : machineHolds);

    std::vector<const std::wstring*> lineIds(stops.size(), nullptr);
    for (const TzResolvedStop& stop : resolved) lineIds[static_cast<std::size_t>(stop.index)] = &stop.line->lineId;
    std::uint64_t entries = 0;
    // A key that two lanes share (a configuration or an arm listed twice) keeps the stop that
    // holds it within its span before one that it only follows, and then the earlier stop.
    const auto oResolve = [&](std::vector<std::pair<std::size_t, TzStopHold>>& holds,
                              std::map<TzPositionKey, TzStopRef>* positions, const std::wstring* copyId) {
        std::stable_sort(holds.begin(), holds.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t at = 0; at < holds.size();) {
            const std::size_t laneIndex = holds[at].first;
            std::vector<TzStopHold> laneHolds;
            for (; at < holds.size() && holds[at].first == laneIndex; ++at) laneHolds.push_back(holds[at].second);
            const TzStopLane& lane = lanes[laneIndex];
            // A lane's keys come rising and side by side, so each goes in just after the last.
            std::optional<std::map<TzPositionKey, TzStopRef>::iterator> last;
            oResolveStopLane(lane, std::move(laneHolds), [&](std::int32_t cycle, std::int32_t stopIndex, bool qInStop) {
                if (positions == nullptr) positions = &result.stoppedCopies[*copyId];
                const std::size_t before = positions->size();
                TzPositionKey key{lane.config->date, lane.config->machineId, lane.arm->armId, cycle};
                TzStopRef ref{*lineIds[static_cast<std::size_t>(stopIndex)], qInStop, stopIndex};
                const auto entry = last ? positions->try_emplace(std::next(*last), std::move(key), std::move(ref))
                                        : positions->try_emplace(std::move(key), std::move(ref)).first;
                last = entry;
                if (positions->size() != before) {
                    if (++entries > maxEntries) throw TzStoppedPositionsLimitError(entries);
                    return;
                }
                TzStopRef& held = entry->second;
                if ((qInStop && !held.qInStop) || (qInStop == held.qInStop && stopIndex < held.stopIndex))
                    held = TzStopRef{*lineIds[static_cast<std::size_t>(stopIndex)], qInStop, stopIndex};
            });
        }
    };
    oResolve(machineHolds, &result.stoppedPositions, nullptr);
    for (auto& [copyId, holds] : copyHolds) oResolve(holds, nullptr, &copyId);
    return result;
}
