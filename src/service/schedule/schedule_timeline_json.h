#pragma once
// The projected timeline of one machine day as one compact JSON object: its status and origin,
// its timing findings, the crew releases and copy transfers of the day with the transfer a stop
// waited for, the dwells with the carrier at each ring station and the shot it ends, works on or
// starts there, the index moves, and where a stopped projection stopped. Beside it the small
// pieces that the arm writers share: the status text, the stopped test, the span members of a
// stretch of time and one copy transfer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "scheduler/timing/machine_timeline.h"

struct TzProblem;

namespace zarncli {

// "complete", "incomplete", "conflict" or "notSupported", unquoted; any other status throws
// std::logic_error("Invalid timeline status").
std::string_view gServeScheduleTimelineStatus(TzTimelineStatus status);

// The projection ran to an end offset without draining its loads.
bool qServeScheduleTimelineStopped(const TzMachineTimeline& timeline);

// ,"beginOffset" and ,"endOffset" for the offsets given, then ,"stopped":true for a stretch that
// began and has no end on a stopped timeline. Empty when neither offset is given.
std::string gServeScheduleTimelineSpanFields(const TzMachineTimeline& timeline,
                                             const std::optional<std::int64_t>& beginOffset,
                                             const std::optional<std::int64_t>& endOffset);

// {"copy","holder","taker","basis"} and each timing minute that is known.
std::string gServeScheduleTransferJson(const TzCopyTransfer& transfer);

// The timeline object. The status is checked before anything is written; the service stations
// of its positions are those of the problem's first topology of the timeline's machine, none
// when the problem has no topology of it. A shot named at a service station that the timeline
// did not project throws std::out_of_range.
std::string gServeScheduleTimelineJson(const TzMachineTimeline& timeline, const TzProblem& problem);

}  // namespace zarncli
