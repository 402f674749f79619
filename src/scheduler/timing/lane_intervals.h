#pragma once
// Three small steps of laying shots on the stations of a synchronized machine: the check that
// a phase's window is usable (bounds, target and basis known), the minutes of each step of an
// ordered-split route, and the appending of a work, move or slack interval to a carrier's lane
// with the identity text it gets there.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scheduler/problem/process_records.h"
#include "scheduler/timing/machine_timeline.h"

// "work", "move", and "slack" for every other value.
std::wstring_view gTimelineIntervalKindText(TzTimelineIntervalKind kind);

// Writes into the timeline "TIMING_WINDOW_UNKNOWN" (reference K "|" ownerId "|" phase key) when
// a bound is unknown, then, with the caller's reference, "TIMING_TARGET_MISSING" for an unknown
// target or else "TIMING_BASIS_UNKNOWN" for a known target without basis. All are incomplete.
void oCheckPhaseWindow(TzMachineTimeline& timeline, const TzDurationWindow& window, const std::wstring& ownerId,
                       TzCyclePhase phase, const std::wstring& reference);

// The two halves of oCheckPhaseWindow: the bound finding, whose reference names the owner and
// not the caller, and the target or basis finding under the caller's reference.
void oCheckPhaseBounds(TzMachineTimeline& timeline, const TzDurationWindow& window, const std::wstring& ownerId,
                       TzCyclePhase phase);
void oCheckPhaseTarget(TzMachineTimeline& timeline, const TzDurationWindow& window, std::wstring reference);

// True when oCheckPhaseWindow would find nothing in the window; lets callers skip building its
// references in the common case.
bool qPhaseWindowSettled(const TzDurationWindow& window);
// True when oCheckPhaseTarget would find nothing.
bool qPhaseTargetSettled(const TzDurationWindow& window);

// The minutes of each step, the phase's minutes split over the steps' shares in step order.
std::vector<std::int32_t> gRouteStepMinutes(std::int32_t phaseMinutes, const std::vector<TzProcessRouteStep>& steps);
// Element k of gRouteStepMinutes, without building the list; a k outside the steps throws
// std::out_of_range.
std::int32_t gRouteStepMinute(std::int32_t phaseMinutes, const std::vector<TzProcessRouteStep>& steps, std::size_t k);

// Moves the interval into lane laneIndex with its lane id and the id idPrefix "|" lane id "|"
// kind text "|" and its 1-based place in the lane. A lane index outside the lanes throws
// std::out_of_range and appends nothing.
void oAppendLaneInterval(std::vector<TzTimelineLane>& lanes, const std::wstring& idPrefix, std::size_t laneIndex,
                         TzTimelineInterval&& interval);

// The head that every interval id of the lane starts with: idPrefix "|" lane id "|".
std::wstring gLaneIntervalIdHead(const std::wstring& idPrefix, const TzTimelineLane& lane);

// Appends an interval of the kind to the lane, with its lane id and its id (idHead, the kind
// text, "|" and its 1-based place, as oAppendLaneInterval writes it), and returns it for the
// caller to fill in place; a projection lays hundreds of them.
TzTimelineInterval& gAppendedLaneInterval(TzTimelineLane& lane, std::wstring_view idHead, TzTimelineIntervalKind kind);
