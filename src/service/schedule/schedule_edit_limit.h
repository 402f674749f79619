#pragma once
// The byte limit of the answers to a manual schedule edit: 8 KiB, 16 KiB per configured machine
// day, 2 KiB per configured arm cycle slot and the caller's extra bytes (the snapshot an apply
// answer carries), never more than 8 MiB.
#include <cstdint>

namespace zarncli {

struct TqServeScheduleSession;

inline constexpr std::uint64_t kServeScheduleEditAnswerCap = 8388608;

// The limit of an edit answer for the session's problem; a negative cycle slot count adds no
// slot, and figures too large for the arithmetic give the cap.
std::uint64_t gServeScheduleApplyByteLimit(const TqServeScheduleSession& session, std::uint64_t extraBytes);

}  // namespace zarncli
