/*
 * Divides the count by 1000 and widens the characters std::to_chars writes into a stack buffer.
 */
#include "selfcheck/geometry/millimetre_text.h"

#include <charconv>

namespace zarncli {

std::wstring gSixDecimalMillimetres(std::int64_t um) {
    // The longest 64-bit input needs 24 characters here, so the conversion cannot run out of room.
    char text[64];
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text, static_cast<double>(um) / 1000.0, std::chars_format::fixed, 6);
    return std::wstring(text, written.ptr);
}

}  // namespace zarncli
