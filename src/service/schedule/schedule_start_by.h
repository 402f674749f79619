#pragma once
// schedule.startBy: for every demand owner of a resident document, the starts planned, the day
// by which production must start, the first day that runs it, the starts short, the peak of
// starts on one day and whether a fit was assumed, as the document "zarn.schedule.startby.v1".
// The rows are computed from the session's problem on the first question and kept in the
// session until something changes what they depend on.
#include <cstdint>
#include <string>

namespace zarncli {

struct TqServeScheduleSession;

// The answer's byte limit: 8 KiB and 512 bytes per job of the session's problem, never more than
// 8 MiB.
std::uint64_t gServeScheduleStartByByteLimit(const TqServeScheduleSession& session);

// The result document over the session's cached rows, which must be computed.
std::string gServeScheduleStartByJson(const TqServeScheduleSession& session);

// Drops the session's start-by rows, so that the next question computes them again: called when
// the session's problem changes in a way that moves start-by days (a new plan window, a recorded
// reading).
void oClearServeScheduleStartBy(TqServeScheduleSession& session);

}  // namespace zarncli
