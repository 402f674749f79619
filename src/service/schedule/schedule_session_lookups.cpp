/*
 * Linear searches over a session's candidate that give back the address of the stored record
 * itself, the first match winning.
 */
#include "service/schedule/schedule_session_lookups.h"

namespace zarncli {

const TzMachineDay* gServeScheduleMachineDay(const TqServeScheduleSession& session, const TzMachineDayConfig& config) {
    // The `selected` member exists even when nothing is selected, so the flag must be tested
    // before its days count as an answer.
    if (!session.qSelected) return nullptr;
    for (const TzMachineDay& day : session.selected.machineDays) {
        if (day.date == config.date && day.machineId == config.machineId) return &day;
    }
    return nullptr;
}

const TzArmSchedule* gServeScheduleArmSchedule(const TqServeScheduleSession& session, const std::wstring& machineId,
                                               const std::wstring& armId) {
    for (const TzMachineSchedule& machine : session.selected.machineSchedules) {
        if (machine.machineId != machineId) continue;
        for (const TzArmSchedule& arm : machine.armSchedules) {
            if (arm.armId == armId) return &arm;
        }
    }
    return nullptr;
}

}  // namespace zarncli
