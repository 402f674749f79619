#pragma once
// The "machineDays" of a schedule snapshot: one object per machine-day configuration of the
// session's problem, with the configuration's own figures, the window, pitch and timing state
// of the day's process clock, the grid of cycle spans, one entry per arm and the projected
// timeline of the day. Read only.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "service/schedule/schedule_arm_json.h"
#include "service/schedule/schedule_json_text.h"

struct TzMachineDay;
struct TzMachineDayClock;
struct TzMachineDayConfig;
struct TzMachineTimeline;

namespace zarncli {

struct TqServeScheduleSession;

// The array; [] without a selected candidate. A configuration whose clock the candidate lacks
// throws std::out_of_range, and nothing is returned.
std::string gServeScheduleMachineDaysJson(const TqServeScheduleSession& session);

// (date, machine id), each compared by its code units.
using TzMachineDayRecordKey = std::pair<std::wstring_view, std::wstring_view>;

// What the days are written from, gathered once: the selected candidate's first clock, timeline
// and machine day of each (date, machine), and the runs that all the dates of an arm share. A
// snapshot measures its days before it writes them, and both passes read the one record. It
// points into the session, which must not change while the record is in use; it is empty
// without a selected candidate.
struct TqServeScheduleMachineDaySources {
    std::map<TzMachineDayRecordKey, const TzMachineDayClock*> clocks;
    std::map<TzMachineDayRecordKey, const TzMachineTimeline*> timelines;
    std::map<TzMachineDayRecordKey, const TzMachineDay*> machineDays;
    TqServeScheduleArmRunsCache runs;
};
TqServeScheduleMachineDaySources gServeScheduleMachineDaySources(const TqServeScheduleSession& session);

// The array's draft, its kept text taken from `keepBytes`; [] without a selected candidate.
TzJsonArrayDraft gServeScheduleMachineDaysDraft(const TqServeScheduleSession& session,
                                                TqServeScheduleMachineDaySources& sources, std::uint64_t& keepBytes);
// The drafted array appended to `out`, whose room the caller made for it.
void oAppendScheduleMachineDaysJson(std::string& out, const TqServeScheduleSession& session,
                                    TqServeScheduleMachineDaySources& sources, TzJsonArrayDraft& draft);

// One machine day's object. `timeline` may be null (no "timeline" member); `clock` is the clock
// of the configuration's date and machine, its arm clocks in the configuration's arm order.
std::string gServeScheduleMachineDayJson(const TqServeScheduleSession& session, const TzMachineDayConfig& config,
                                         const TzMachineTimeline* timeline, const TzMachineDayClock& clock);

}  // namespace zarncli
