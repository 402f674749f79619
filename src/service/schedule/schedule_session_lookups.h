#pragma once
// The records of a session's candidate that the per-machine-day and per-arm writers print: the
// machine day of a machine-day configuration and the arm schedule of a machine's arm. Both
// answer a pointer into the session's candidate, valid while the candidate is unchanged, or
// null when there is none; they copy nothing.
#include <string>

#include "service/schedule/schedule_session.h"

namespace zarncli {

// The first machine day of the selected candidate with the configuration's date and machine;
// null when the session has no selected candidate, whatever its candidate holds.
const TzMachineDay* gServeScheduleMachineDay(const TqServeScheduleSession& session, const TzMachineDayConfig& config);

// The first arm with the id among the candidate's machine schedules of the machine, in stored
// order (a machine listed twice is searched in both). Searched also without a selected
// candidate: the arm writers fall back on the candidate the session holds.
const TzArmSchedule* gServeScheduleArmSchedule(const TqServeScheduleSession& session, const std::wstring& machineId,
                                               const std::wstring& armId);

}  // namespace zarncli
