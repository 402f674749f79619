/*
 * Runs the setup walk of one arm and writes the transitions of one date as a JSON array, filtering
 * while it writes.
 */
#include "service/schedule/schedule_setup_transitions_json.h"

#include "scheduler/edits/arm_setup_walk.h"
#include "service/schedule/schedule_json_text.h"
#include "service/schedule/schedule_load_json.h"

namespace zarncli {

std::string gServeScheduleSetupTransitionsJson(const TzArmSchedule* armSchedule, const std::wstring& date,
                                               const std::vector<TzMachineTimeline>& timelines) {
    if (armSchedule == nullptr) return "[]";
    std::string out = "[";
    // Tracks rows written, not rows walked, so a skipped transition leaves no stray comma.
    bool qFirst = true;
    // The walk is not told the date, so the filter sits here. Looping over a data member keeps a
    // walk returned by value alive for the whole loop.
    for (const TzArmSetupTransition& transition : gArmSetupWalk(*armSchedule, timelines).transitions) {
        if (transition.toDate != date) continue;
        if (!qFirst) out += ',';
        qFirst = false;
        out += "{\"fromMolds\":";
        out += gServeSchedulePlateJson(transition.fromMoldQtys);
        out += ",\"toDate\":";
        oAppendJsonString(out, transition.toDate);
        oAppendJsonIntegerMembers(out, {{",\"toCycleIndex\":", transition.toCycleIndex}});
        out += ",\"toMolds\":";
        out += gServeSchedulePlateJson(transition.toMoldQtys);
        out += '}';
    }
    out += ']';
    return out;
}

}  // namespace zarncli
