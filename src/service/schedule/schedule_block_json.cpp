/*
 * Writes one arm's load in one cycle as a JSON object, composing the block id here and leaving the
 * three lists to the load writers.
 */
#include "service/schedule/schedule_block_json.h"

#include "scheduler/problem/process_records.h"
#include "scheduler/solve/schedule_records.h"
#include "scheduler/timing/timing_vocabulary.h"
#include "service/schedule/schedule_json_text.h"
#include "service/schedule/schedule_load_json.h"

namespace zarncli {

std::string gServeScheduleBlockJson(const TzMachineDayConfig& config, const TzCycleSlot& slot, const TzArmLoad& load) {
    std::string out = "{\"blockId\":";
    // Date D, machine M, arm A and cycle 3 give "D|M|A|3"; the joined text is escaped as a whole.
    oAppendJsonString(out,
                      config.date + L"|" + config.machineId + L"|" + load.armId + L"|" + gDecimalText(slot.cycleIndex));
    oAppendJsonIntegerMembers(out, {{",\"cycleIndex\":", slot.cycleIndex}});
    out += ",\"molds\":";
    out += gServeScheduleMoldsJson(load.moldQtys);
    out += ",\"products\":";
    out += gServeScheduleProductsJson(load.products);
    out += ",\"services\":";
    out += gServeScheduleServicesJson(load.services);
    out += '}';
    return out;
}

}  // namespace zarncli
