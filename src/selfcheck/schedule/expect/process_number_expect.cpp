/*
 * Checks one optional number of a case against an answer value that may itself be unknown, in the
 * order absent, null, number.
 */
#include "selfcheck/schedule/expect/process_number_expect.h"

#include <string>

#include "foundation/json_scanners.h"
#include "foundation/utf8.h"

namespace zarncli {

void oExpectProcessNumber(std::string_view expectText, std::string_view key, bool qKnown, std::int64_t actual,
                          TqCliErrorList& failures) {
    const std::uint64_t offset = gJsonValueOffset(expectText, key);
    if (offset == kJsonNpos) return;
    const std::wstring label = gWideFromUtf8(std::string(key));
    if (expectText.substr(offset).starts_with("null")) {
        if (qKnown) oExpectBool(label + L" unknown", true, false, failures);
        return;
    }
    // There is no return here: an unknown value passed as 0 against a stated 12 fails twice, as
    // unknown and as 0.
    if (!qKnown) oExpectBool(label + L" known", false, true, failures);
    std::int64_t expected = 0;
    qJsonInt64(expectText, key, expected);
    oExpectInt(label, actual, expected, failures);
}

}  // namespace zarncli
