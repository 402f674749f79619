/*
 * Writes the timing of edited machine days as nested JSON, from the list to the day to the arm,
 * leaving the timing state and clock cycles to the shared arm clock writers.
 */
#include "service/schedule/schedule_edit_timing_json.h"

#include "scheduler/edits/schedule_edit_records.h"
#include "service/schedule/schedule_arm_clock_json.h"
#include "service/schedule/schedule_json_text.h"

namespace zarncli {

namespace {

void oAppendEditTimingArmJson(std::string& out, const TzArmClock& clock) {
    out += "{\"armId\":";
    oAppendJsonString(out, clock.armId);
    out += ",\"clockCycles\":";
    // The clock cycles arrive as finished JSON, so they are appended raw; passing them through
    // oAppendJsonString would turn them into a quoted string.
    out += gServeScheduleClockCyclesJson(clock);
    out += '}';
}

void oAppendEditTimingJson(std::string& out, const TzScheduleEditTiming& timing) {
    out += "{\"date\":";
    oAppendJsonString(out, timing.date);
    out += ",\"machineId\":";
    oAppendJsonString(out, timing.machineId);
    out += ",\"timingState\":";
    out += gServeScheduleTimingStateJson(timing.timingState);
    out += ",\"arms\":";
    oAppendJsonArray(out, timing.arms, oAppendEditTimingArmJson);
    out += '}';
}

}  // namespace

std::string gServeScheduleEditTimingJson(const std::vector<TzScheduleEditTiming>& timings) {
    return gJsonArrayText(timings, oAppendEditTimingJson);
}

}  // namespace zarncli
