/*
 * Checks phase windows, splits a phase's minutes over route steps and appends intervals with their
 * ids to carrier lanes. The checks write findings into the timeline, while the two predicates test
 * the same conditions without writing, so a condition changed on one side has to change on the
 * other. Both ways of appending go through one function that makes the slot and its id.
 */
#include "scheduler/timing/lane_intervals.h"

#include <charconv>

#include "scheduler/problem/validate_topologies.h"
#include "scheduler/timing/ring_checks.h"
#include "scheduler/timing/service_work.h"

std::wstring_view gTimelineIntervalKindText(TzTimelineIntervalKind kind) {
    switch (kind) {
        case TzTimelineIntervalKind::Work: return L"work";
        case TzTimelineIntervalKind::Move: return L"move";
        default: return L"slack";
    }
}

void oCheckPhaseWindow(TzMachineTimeline& timeline, const TzDurationWindow& window, const std::wstring& ownerId,
                       TzCyclePhase phase, const std::wstring& reference) {
    oCheckPhaseBounds(timeline, window, ownerId, phase);
    oCheckPhaseTarget(timeline, window, reference);
}

void oCheckPhaseBounds(TzMachineTimeline& timeline, const TzDurationWindow& window, const std::wstring& ownerId,
                       TzCyclePhase phase) {
    // A negative bound means unknown, while 0 is a known bound. One finding covers both bounds, so
    // a window lacking minimum and maximum is reported once.
    if (window.minimumMinutes < 0 || window.maximumMinutes < 0)
        oAddTimelineDiagnostic(timeline, TzTimelineStatus::Incomplete, L"TIMING_WINDOW_UNKNOWN",
                               gJoinedReference({timeline.date, timeline.machineId, ownerId, gCyclePhaseKey(phase)}),
                               L"A process bound is unknown.");
}

void oCheckPhaseTarget(TzMachineTimeline& timeline, const TzDurationWindow& window, std::wstring reference) {
    // A missing target hides a missing basis: a call writes at most one finding, so the reference
    // can be moved in either branch.
    if (window.targetMinutes < 0)
        oAddTimelineDiagnostic(timeline, TzTimelineStatus::Incomplete, L"TIMING_TARGET_MISSING", std::move(reference),
                               L"The phase target is unknown.");
    else if (window.basis == TzTimingBasis::None)
        oAddTimelineDiagnostic(timeline, TzTimelineStatus::Incomplete, L"TIMING_BASIS_UNKNOWN", std::move(reference),
                               L"The target has no recorded timing basis.");
}

bool qPhaseWindowSettled(const TzDurationWindow& window) {
    return window.minimumMinutes >= 0 && window.maximumMinutes >= 0 && qPhaseTargetSettled(window);
}

bool qPhaseTargetSettled(const TzDurationWindow& window) {
    return window.targetMinutes >= 0 && window.basis != TzTimingBasis::None;
}

std::vector<std::int32_t> gRouteStepMinutes(std::int32_t phaseMinutes, const std::vector<TzProcessRouteStep>& steps) {
    std::vector<std::int32_t> shares;
    shares.reserve(steps.size());
    for (const TzProcessRouteStep& step : steps) shares.push_back(step.durationSharePermille);
    return gOrderedSplitMinutes(phaseMinutes, shares);
}

std::int32_t gRouteStepMinute(std::int32_t phaseMinutes, const std::vector<TzProcessRouteStep>& steps, std::size_t k) {
    // The same boundaries as the ordered split: what one boundary loses, the next part gets.
    std::int64_t before = 0;
    for (std::size_t i = 0; i < k && i < steps.size(); ++i) before += steps[i].durationSharePermille;
    const std::int64_t through = before + steps.at(k).durationSharePermille;
    // Both boundaries are rounded down before the subtraction, so the parts add up to the whole
    // phase when the shares sum to 1000. With 25 minutes and shares 333, 333, 334 the boundaries
    // fall at 8, 16 and 25, giving 8, 8 and 9.
    return static_cast<std::int32_t>(through * phaseMinutes / 1000 - before * phaseMinutes / 1000);
}

void oAppendLaneInterval(std::vector<TzTimelineLane>& lanes, const std::wstring& idPrefix, std::size_t laneIndex,
                         TzTimelineInterval&& interval) {
    TzTimelineLane& lane = lanes.at(laneIndex);
    TzTimelineInterval& appended = gAppendedLaneInterval(lane, gLaneIntervalIdHead(idPrefix, lane), interval.kind);
    // The slot's ids must move into the interval first, because the last assignment replaces the
    // whole slot; ids set by the caller are lost.
    interval.intervalId = std::move(appended.intervalId);
    interval.laneId = std::move(appended.laneId);
    appended = std::move(interval);
}

std::wstring gLaneIntervalIdHead(const std::wstring& idPrefix, const TzTimelineLane& lane) {
    std::wstring head;
    head.reserve(idPrefix.size() + lane.carrierId.size() + 2);
    head.append(idPrefix).append(1, L'|').append(lane.carrierId).append(1, L'|');
    return head;
}

// The returned reference holds only until the lane's intervals next grow, so the caller fills it
// before appending again.
TzTimelineInterval& gAppendedLaneInterval(TzTimelineLane& lane, std::wstring_view idHead, TzTimelineIntervalKind kind) {
    TzTimelineInterval& interval = lane.intervals.emplace_back();
    interval.kind = kind;
    interval.laneId = lane.carrierId;
    const std::wstring_view kindText = gTimelineIntervalKindText(kind);
    char digits[24];
    const char* const ordinal = digits;
    // The slot is already in the lane, so the size is its 1-based place, counted over all kinds: a
    // third interval of kind work under the head "P|C1|" gets "P|C1|work|3".
    const char* const ordinalEnd = std::to_chars(digits, digits + sizeof digits, lane.intervals.size()).ptr;
    std::wstring& id = interval.intervalId;
    id.reserve(idHead.size() + kindText.size() + 1 + static_cast<std::size_t>(ordinalEnd - ordinal));
    id.append(idHead).append(kindText).append(1, L'|').append(ordinal, ordinalEnd);
    return interval;
}
