/*
 * Filters the arm's assignment sequence by the date of each run's first cycle and writes the
 * matches as one JSON array, leaving services and products to the load writers.
 */
#include "service/schedule/schedule_assignments_json.h"

#include <vector>

#include "scheduler/edits/arm_schedule_sequences.h"
#include "service/schedule/schedule_json_text.h"
#include "service/schedule/schedule_load_json.h"

namespace zarncli {

std::string gServeScheduleAssignmentsJson(const TzArmSchedule* armSchedule, const std::wstring& date) {
    if (armSchedule == nullptr) return "[]";
    std::string out = "[";
    bool qFirst = true;
    for (const TzAssignment& assignment : gAssignmentSeq(*armSchedule)) {
        const TzCycleRange& range = assignment.armRange.cycleRange;
        // A run that began on an earlier date is left out even if its cycles reach into this one.
        if (range.begin.date != date) continue;
        if (!qFirst) out += ',';
        qFirst = false;
        // The mold count is summed over the run, so the copies per cycle are its quotient;
        // widened so that no count can overflow the division.
        const std::int64_t copyCount =
            range.cycleCount == 0 ? 0 : std::int64_t{assignment.moldQty.qty} / std::int64_t{range.cycleCount};
        out += "{\"moldId\":";
        oAppendJsonString(out, assignment.moldQty.moldId);
        // A summed count of 12 over 4 cycles is written as 3 copies and 7 over 3 as 2; a run of no
        // cycles gives 0 instead of dividing by zero.
        oAppendJsonIntegerMembers(out, {{",\"beginCycleIndex\":", range.begin.cycleIndex},
                                        {",\"cycleCount\":", range.cycleCount},
                                        {",\"copyCount\":", copyCount}});
        out += ",\"services\":";
        out += gServeScheduleServicesJson(assignment.services);
        out += ",\"products\":";
        out += gServeScheduleProductsJson(assignment.products);
        out += '}';
    }
    out += ']';
    return out;
}

}  // namespace zarncli
