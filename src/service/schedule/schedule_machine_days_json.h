#pragma once
// The "machineDays" of a schedule snapshot: one object per machine-day configuration of the
// session's problem, with the configuration's own figures, the window, pitch and timing state
// of the day's process clock, the grid of cycle spans, one entry per arm and the projected
// timeline of the day. Read only.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

struct TzMachineDayClock;
struct TzMachineDayConfig;
struct TzMachineTimeline;

namespace zarncli {

struct TqServeScheduleSession;

// The array; [] without a selected candidate. A configuration whose clock the candidate lacks
// throws std::out_of_range, and nothing is returned.
std::string gServeScheduleMachineDaysJson(const TqServeScheduleSession& session);
// The same array appended to `out`, whose room is then made for the array and `roomAfter` more
// bytes at once: the snapshot's largest member is copied once and its text never regrown. When
// `out` with the array and `roomAfter` would be longer than `keepWithin`, nothing is appended
// and no more than one day's text is held at a time. Answers the array's length either way.
std::uint64_t oAppendScheduleMachineDaysJson(std::string& out, const TqServeScheduleSession& session,
                                             std::size_t roomAfter = 0,
                                             std::uint64_t keepWithin = std::numeric_limits<std::uint64_t>::max());

// One machine day's object. `timeline` may be null (no "timeline" member); `clock` is the clock
// of the configuration's date and machine, its arm clocks in the configuration's arm order.
std::string gServeScheduleMachineDayJson(const TqServeScheduleSession& session, const TzMachineDayConfig& config,
                                         const TzMachineTimeline* timeline, const TzMachineDayClock& clock);

}  // namespace zarncli
