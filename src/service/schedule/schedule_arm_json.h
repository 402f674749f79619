#pragma once
// One arm's entry in a machine day of the schedule snapshot: the arm's identity and
// availability, the cycles it may run, the blocks it carries cycle by cycle, the assignments
// and setup transitions of its schedule on the day's date, its lane of the day's projected
// timeline and its process clock. It reads the session and the records handed to it only.
#include <string>

struct TzArmClock;
struct TzMachineArm;
struct TzMachineDay;
struct TzMachineDayConfig;
struct TzMachineTimeline;

namespace zarncli {

struct TqServeScheduleSession;

// The arm's object, from "{" to "}". `machineDay` is the selected candidate's day of the
// configuration (null when there is none), `timeline` its projected timeline (possibly null)
// and `armClock` the clock of this arm on the day. What the writers it calls throw passes
// through.
std::string gServeScheduleArmJson(const TqServeScheduleSession& session, const TzMachineDayConfig& config,
                                  const TzMachineArm& arm, const TzMachineDay* machineDay,
                                  const TzMachineTimeline* timeline, const TzArmClock& armClock);

}  // namespace zarncli
