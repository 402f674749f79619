#pragma once
// A whole number that a case may state as null, meaning that the answer does not know the value:
// null expects the value unknown, any other number expects it known and equal. The member is
// found in raw JSON text by the first-occurrence rule.
#include <cstdint>
#include <string_view>

#include "devtools/expect_checks.h"

namespace zarncli {

// Nothing when the member is absent. Null with the value known appends "<key> unknown: expected
// false, got true". A number appends "<key> known: expected true, got false" when the value is
// unknown, then compares the number (read in base 10 up to its first non-integer character, so
// 12.9 is 12) with the actual one under the key alone. A member that is no number throws
// "expected json number"; one outside 64 bits the conversion's error.
void oExpectProcessNumber(std::string_view expectText, std::string_view key, bool qKnown, std::int64_t actual,
                          TqCliErrorList& failures);

}  // namespace zarncli
