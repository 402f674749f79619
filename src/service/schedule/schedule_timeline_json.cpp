#include "service/schedule/schedule_timeline_json.h"

#include "scheduler/timing/machine_timeline.h"
#include "service/schedule/schedule_json_text.h"

namespace zarncli {

bool qServeScheduleTimelineStopped(const TzMachineTimeline& timeline) {
    return timeline.endOffset.has_value() && !timeline.qDrained;
}

std::string gServeScheduleTimelineSpanFields(const TzMachineTimeline& timeline, std::optional<std::int64_t> beginOffset,
                                             std::optional<std::int64_t> endOffset) {
    std::string out;
    if (beginOffset) oAppendJsonIntegerMembers(out, {{",\"beginOffset\":", *beginOffset}});
    if (endOffset) oAppendJsonIntegerMembers(out, {{",\"endOffset\":", *endOffset}});
    if (beginOffset && !endOffset && qServeScheduleTimelineStopped(timeline)) out += ",\"stopped\":true";
    return out;
}

}  // namespace zarncli
