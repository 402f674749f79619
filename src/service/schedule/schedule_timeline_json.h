#pragma once
// The timing members that the timeline writers share: whether a projected timeline stopped part
// way, and the offsets of a span (a shot or an empty pass) written as members of an object that
// the caller has open. A span that began but never ended on a stopped timeline says so.
#include <cstdint>
#include <optional>
#include <string>

struct TzMachineTimeline;

namespace zarncli {

// The projection ran (it has an end) but did not drain its loads.
bool qServeScheduleTimelineStopped(const TzMachineTimeline& timeline);

// ,"beginOffset" when the begin is known, ,"endOffset" when the end is known, and ,"stopped":true
// when only the begin is known and the timeline stopped; empty text when neither is known.
std::string gServeScheduleTimelineSpanFields(const TzMachineTimeline& timeline, std::optional<std::int64_t> beginOffset,
                                             std::optional<std::int64_t> endOffset);

}  // namespace zarncli
