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

// The most a session stored under the document id may hold: the session budget, or what the
// total leaves beside the other sessions, whichever is less.
std::uint64_t gServeScheduleLimitBytes(const TqServeScheduleSessionMap& sessions, std::string_view documentId);

// Builds whose estimate stays below this are made and then measured; above it the estimate
// alone decides, before anything is built. A count in a request (dates, machines, arms, cycle
// slots, stops) can ask for far more memory than any budget allows.
inline constexpr std::uint64_t kServeSchedulePrebuildFloorBytes = 16777216;

// What the views of a schedule hold at least for the machine day of the configuration: one
// cycle load per cycle of each available arm, the cycles counted as an arm of the day runs them
// at least (its declared turns when fewer than its slots). 0 for a count outside what validation
// accepts, which refuses such a problem on its own.
std::uint64_t gServeScheduleDayViewBytes(const TzMachineDayConfig& config);

// The day views of every configuration dated inside the problem's plan window (only of the
// available ones with `qAvailableOnly`): what an empty schedule, or a solve that plans every
// day, builds.
std::uint64_t gServeScheduleWindowViewBytes(const TzProblem& problem, bool qAvailableOnly);

// What the process clocks of a schedule hold at least: every view refresh gives every
// configuration of the problem, whatever its date, a clock with one cycle per slot of each arm.
std::uint64_t gServeScheduleClockBytes(const TzProblem& problem);

// What one stopped position holds at least in the problem's stopped positions or copies.
std::uint64_t gServeScheduleStoppedEntryBytes();

// The "session_limit" error line, made before building, when `buildBytes` is at least the floor
// and a session holding `heldBytes` already and `buildBytes` more would exceed the limit of its
// document; empty text otherwise.
std::string gServeSchedulePrebuildRefusal(std::string_view idText, const TqServeScheduleSessionMap& sessions,
                                          std::string_view documentId, std::uint64_t heldBytes,
                                          std::uint64_t buildBytes);

// The "session_limit" error line when storing `session` under its document id would exceed a
// budget (the session budget, or what the total leaves beside the other sessions), or empty
// text when it fits; then the session's `residentBytes` holds its estimate. Made after the
// session is built and before it is stored, so a refused session leaves the map as it was.
std::string gServeScheduleMemoryRefusal(std::string_view idText, const TqServeScheduleSessionMap& sessions,
                                        TqServeScheduleSession& session);

}  // namespace zarncli
