#pragma once
// A schedule case of the default case library by its base name, for the suites that name their
// case files (the sharing, hybrid sharing and machine checkpoint suites): the name with ".json"
// appended, read as the case runner reads a file, and its first case handed over whole.
#include <string>

#include "devtools/schedule_cases.h"

namespace zarncli {

// A name already ending in ".json" gets a second one. The reader's failures pass unchanged: a
// missing or unreadable file throws "could not open case file", a text that is no case throws
// the reader's own message; a file that yields no case throws std::out_of_range "vector".
TqCliScheduleCase gNamedScheduleCase(const std::wstring& caseName);

}  // namespace zarncli
