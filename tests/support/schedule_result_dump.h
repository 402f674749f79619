#pragma once
// A text dump of everything a schedule result holds, for tests that must prove two solves gave
// the same answer: every field of every record in declared order, recursively through the
// candidates, machine days, loads, layout results (whole, with their profiles), views,
// diagnostics, traces and summaries. One line per field, "name=value"; a record opens with
// "name{" and closes with "}", a list with "name[" and its length and closes with "]", an
// optional or pointer with "name?0" or "name?1". Whole numbers are decimal, reals the hex of
// their 64-bit pattern ("d:3ff0000000000000"; the records hold no 32-bit reals), texts quoted with every character outside
// printable ASCII (and the quote and backslash) as \u{hex}. The SHA-256 of the dump stands for
// the whole result.
#include <string>
#include <string_view>

#include "scheduler/solve/schedule_result.h"

namespace zarntest {

std::string gScheduleResultDump(const TzResult& result);

// Lower-case hex SHA-256 of gScheduleResultDump(result).
std::string gScheduleResultDigest(const TzResult& result);

// Lower-case hex SHA-256 of the bytes.
std::string gSha256Hex(std::string_view bytes);

}  // namespace zarntest
