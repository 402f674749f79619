#include "scheduler/timing/lane_intervals.h"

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
    if (window.minimumMinutes < 0 || window.maximumMinutes < 0)
        oAddTimelineDiagnostic(timeline, TzTimelineStatus::Incomplete, L"TIMING_WINDOW_UNKNOWN",
                               gTimelineReference(timeline) + L"|" + ownerId + L"|" + gCyclePhaseName(phase),
                               L"A process bound is unknown.");
    if (window.targetMinutes < 0)
        oAddTimelineDiagnostic(timeline, TzTimelineStatus::Incomplete, L"TIMING_TARGET_MISSING", reference,
                               L"The phase target is unknown.");
    else if (window.basis == TzTimingBasis::None)
        oAddTimelineDiagnostic(timeline, TzTimelineStatus::Incomplete, L"TIMING_BASIS_UNKNOWN", reference,
                               L"The target has no recorded timing basis.");
}

bool qPhaseWindowSettled(const TzDurationWindow& window) {
    return window.minimumMinutes >= 0 && window.maximumMinutes >= 0 && window.targetMinutes >= 0 &&
           window.basis != TzTimingBasis::None;
}

std::vector<std::int32_t> gRouteStepMinutes(std::int32_t phaseMinutes, const std::vector<TzProcessRouteStep>& steps) {
    std::vector<std::int32_t> shares;
    shares.reserve(steps.size());
    for (const TzProcessRouteStep& step : steps) shares.push_back(step.durationSharePermille);
    return gOrderedSplitMinutes(phaseMinutes, shares);
}

void oAppendLaneInterval(std::vector<TzTimelineLane>& lanes, const std::wstring& idPrefix, std::size_t laneIndex,
                         TzTimelineInterval&& interval) {
    TzTimelineLane& lane = lanes.at(laneIndex);
    interval.laneId = lane.carrierId;
    const std::wstring_view kind = gTimelineIntervalKindText(interval.kind);
    const std::wstring ordinal = gDecimalText(static_cast<std::int64_t>(lane.intervals.size()) + 1);
    std::wstring& id = interval.intervalId;
    id.clear();
    id.reserve(idPrefix.size() + lane.carrierId.size() + kind.size() + ordinal.size() + 3);
    id.append(idPrefix).append(1, L'|').append(lane.carrierId).append(1, L'|').append(kind).append(1, L'|').append(ordinal);
    lane.intervals.push_back(std::move(interval));
}
