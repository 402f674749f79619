#pragma once
// Pieces that the expectation checkers of a schedule case share: the members of the expect
// object that block checkers own, the object that states how many findings carry each code
// ("diagnosticCodeCounts", a clock's "issueCodeCounts"), and the search for the first finding
// with a code and a fragment of its message.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scheduler/problem/diagnostics.h"

namespace zarncli {

// The expect members read by the block checkers themselves ("checks", "candidates", "clocks",
// ...): a checker that reads the expect object's own keys at their first occurrence, at any
// depth, cuts these away first so that their nested keys are not taken for its own.
extern const std::vector<std::string> kScheduleExpectBlockMembers;

// The members of the counts object in text order, each a code and a whole number. A count that
// cannot be found again by its key throws `requiresText`; a fraction or an exponent throws
// "<code> must be a whole number"; a value that is no number "expected json number".
std::vector<std::pair<std::wstring, std::int32_t>> gExpectedCodeCounts(std::string_view countsText,
                                                                       const char* requiresText);

// How many findings carry exactly the code.
std::int64_t gDiagnosticCodeCount(const std::vector<TzDiagnostic>& diagnostics, std::wstring_view code);

// The first finding, in list order, with exactly the code and a message that holds the fragment
// (an empty fragment holds for every message); null when there is none.
const TzDiagnostic* gFirstDiagnosticContaining(const std::vector<TzDiagnostic>& diagnostics, std::wstring_view code,
                                               std::wstring_view fragment);

}  // namespace zarncli
