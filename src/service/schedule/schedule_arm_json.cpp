#include "service/schedule/schedule_arm_json.h"

#include "service/schedule/schedule_arm_clock_json.h"
#include "service/schedule/schedule_arm_timeline_json.h"
#include "service/schedule/schedule_arm_runs_json.h"
#include "service/schedule/schedule_json_text.h"
#include "service/schedule/schedule_session.h"
#include "service/schedule/schedule_session_lookups.h"

namespace zarncli {

namespace {

// The day's bound for the arm when it has one; else the slots of the day, or of the
// configuration when the candidate planned no such day.
std::int32_t gArmCycleLimit(const TzMachineDayConfig& config, const TzMachineArm& arm, const TzMachineDay* machineDay) {
    if (machineDay == nullptr) return config.cycleSlotCount;
    for (const TzArmCycleBound& bound : machineDay->armCycleBounds) {
        if (bound.armId == arm.armId) return bound.cycleLimit;
    }
    return machineDay->cycleSlotCount;
}

// One block per cycle whose first load of the arm carries molds or services; a load holding
// only product starts shows nothing, and a second load of the arm in a slot is never read.
void oAppendArmBlocks(std::string& out, const TzMachineDayConfig& config, const TzMachineArm& arm,
                      const TzMachineDay* machineDay) {
    out += '[';
    if (machineDay != nullptr) {
        bool qFirst = true;
        for (const TzCycleSlot& slot : machineDay->cycleSlots) {
            for (const TzArmLoad& load : slot.armLoads) {
                if (load.armId != arm.armId) continue;
                if (!load.moldQtys.empty() || !load.services.empty()) {
                    if (!qFirst) out += ',';
                    qFirst = false;
                    out += gServeScheduleBlockJson(config, slot, load);
                }
                break;
            }
        }
    }
    out += ']';
}

}  // namespace

std::string gServeScheduleArmJson(const TqServeScheduleSession& session, const TzMachineDayConfig& config,
                                  const TzMachineArm& arm, const TzMachineDay* machineDay,
                                  const TzMachineTimeline* timeline, const TzArmClock& armClock) {
    const TzArmSchedule* armSchedule = gServeScheduleArmSchedule(session, config.machineId, arm.armId);
    std::string out = "{\"armId\":";
    oAppendJsonString(out, arm.armId);
    out += ",\"armType\":";
    oAppendJsonString(out, arm.armType);
    out += ",\"qAvailable\":";
    oAppendJsonTruth(out, arm.qAvailable);
    oAppendJsonIntegerMembers(out, {{",\"cycleLimit\":", gArmCycleLimit(config, arm, machineDay)}});
    out += ",\"blocks\":";
    oAppendArmBlocks(out, config, arm, machineDay);
    out += ",\"assignments\":";
    out += gServeScheduleAssignmentsJson(armSchedule, config.date);
    out += ",\"setupTransitions\":";
    out += gServeScheduleSetupTransitionsJson(armSchedule, config.date, session.selected.timelines);
    out += gServeScheduleArmTimelineFields(timeline, config, arm.armId);
    out += gServeScheduleArmClockFields(armClock);
    out += '}';
    return out;
}

}  // namespace zarncli
