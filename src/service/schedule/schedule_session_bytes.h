#pragma once
// The memory a resident schedule session holds, estimated from its records, and the budgets
// that bound it: one session may hold at most the session budget, all of them together at most
// the total budget. The estimate counts texts at 4 bytes a wide character, lists by their
// lengths times their element sizes, and 16 bytes per heap block, over the problem, the
// selected candidate with its views, the pending preview and the start-by rows.
#include <cstdint>
#include <string>
#include <string_view>

#include "service/schedule/schedule_session.h"

namespace zarncli {

// The estimated bytes the session holds beyond its own record.
std::uint64_t gServeScheduleSessionBytes(const TqServeScheduleSession& session);

// The "session_limit" error line when storing `session` under its document id would exceed a
// budget (the session budget, or what the total leaves beside the other sessions), or empty
// text when it fits; then the session's `residentBytes` holds its estimate. Made after the
// session is built and before it is stored, so a refused session leaves the map as it was.
std::string gServeScheduleMemoryRefusal(std::string_view idText, const TqServeScheduleSessionMap& sessions,
                                        TqServeScheduleSession& session);

}  // namespace zarncli
