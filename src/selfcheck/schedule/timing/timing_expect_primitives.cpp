/*
 * Scans the expected text out of the raw JSON on each call and leaves the comparing, and the line
 * for a difference, to oExpectText.
 */
#include "selfcheck/schedule/timing/timing_expect_primitives.h"

#include <string>

#include "foundation/json_scanners.h"
#include "foundation/utf8.h"

namespace zarncli {

void oExpectTimingText(std::string_view key, std::wstring_view actual, std::string_view objectText,
                       TqCliErrorList& failures) {
    const std::wstring expected = gOptionalJsonString(objectText, key, L"");
    oExpectText(gWideFromUtf8(key), actual, expected, failures);
}

}  // namespace zarncli
