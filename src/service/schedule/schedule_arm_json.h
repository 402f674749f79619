#pragma once
// One arm's entry in a machine day of the schedule snapshot: the arm's identity and
// availability, the cycles it may run, the blocks it carries cycle by cycle, the assignments
// and setup transitions of its schedule on the day's date, its lane of the day's projected
// timeline and its process clock. It reads the session and the records handed to it only.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scheduler/edits/arm_schedule_records.h"
#include "scheduler/edits/arm_setup_walk.h"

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

// An arm schedule's assignment sequence and setup walk span all its dates, and a snapshot writes
// the arm once per date: a writer of many machine days works each out once per arm schedule and
// keeps it here. The entries point at the schedules of one candidate, which must not change while
// the record is in use.
// Each list's places by the date an element takes effect on, in list order, so that the writer
// of a day reads the day's elements alone.
struct TqServeScheduleArmRuns {
    std::vector<TzAssignment> assignments;
    std::vector<TzArmSetupTransition> transitions;
    std::map<std::wstring_view, std::vector<std::size_t>> assignmentsOf;
    std::map<std::wstring_view, std::vector<std::size_t>> transitionsOf;
};
struct TqServeScheduleArmRunsCache {
    std::map<const TzArmSchedule*, TqServeScheduleArmRuns> runs;
    // The session's arm schedules by machine and arm id (the first, as gServeScheduleArmSchedule
    // finds it) and its selected timelines by origin date and machine, made on the first arm
    // written: a search of them for every arm of every day grew with the square of the machine
    // days.
    bool qIndexed = false;
    std::map<std::pair<std::wstring_view, std::wstring_view>, const TzArmSchedule*> schedules;
    TzOriginTimelineIndex timelines;
};

// The same object as above, the arm schedule's runs taken from `runs` (worked out and kept there
// the first time).
std::string gServeScheduleArmJson(const TqServeScheduleSession& session, const TzMachineDayConfig& config,
                                  const TzMachineArm& arm, const TzMachineDay* machineDay,
                                  const TzMachineTimeline* timeline, const TzArmClock& armClock,
                                  TqServeScheduleArmRunsCache& runs);

}  // namespace zarncli
