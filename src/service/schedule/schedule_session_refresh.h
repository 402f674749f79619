#pragma once
// Two services that the schedule edits share: bringing a session's totals, diagnostics and job
// exceptions up to date after its selected candidate or its problem changed, and the apply
// tokens that an accepted preview hands out. A token is a per-process random prefix of 32
// lower-case hex digits, "-" and a counter from 1: it tells a stale preview from the pending
// one, and a token of an earlier process never matches. It is no secret.
#include <array>
#include <cstdint>
#include <string>

namespace zarncli {

struct TqServeScheduleSession;

// Writes `summary`, `diagnostics` and `jobExceptions` from the session's problem and selected
// candidate; the sharing, demand and process notes and the historical compatibility conflict of
// the old list are dropped and come back only as the new totals and the candidate bring them.
void oRefreshServeScheduleSessionAfterEdit(TqServeScheduleSession& session);

// A new apply token; the first of a process ends in "-1". The first call makes the prefix, and
// when the random device fails it throws and keeps nothing, so the next call tries again.
std::string gServeSchedulePreviewToken();

// Reads the random device once and returns the 32 hex digits of a prefix.
std::string gServeSchedulePreviewTokenPrefix();

// The parts of the above: the prefix from the device at `devicePath` (std::system_error when
// it cannot be opened or yields fewer than 16 bytes), the digits of four drawn values, each
// zero-filled to 8, and the token of a prefix and a counter value.
std::string gServeScheduleTokenPrefixFrom(const char* devicePath);
std::string gServeScheduleTokenPrefixText(const std::array<std::uint32_t, 4>& values);
std::string gServeScheduleTokenText(const std::string& prefix, std::uint64_t counter);

}  // namespace zarncli
