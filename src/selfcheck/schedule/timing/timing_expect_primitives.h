#pragma once
// The comparison primitives of the timing expectations. Each takes its expected value from one
// expectation object of a schedule case file, handed over as the raw UTF-8 text of that JSON
// object, and appends one line per difference to the caller's list; a member is found by the
// scanners' first-occurrence rule (its first quoted occurrence followed by a colon, at any depth).
#include <string_view>

#include "devtools/expect_checks.h"

namespace zarncli {

// The object's string member `key` against `actual`, under the key as label; an absent member
// expects the empty text. A member of another kind throws "expected json string": read as an
// empty text it would let a wrong expectation of an empty actual text pass unseen.
void oExpectTimingText(std::string_view key, std::wstring_view actual, std::string_view objectText,
                       TqCliErrorList& failures);

}  // namespace zarncli
