#pragma once
// Decimal digits of an integer in a wide text, without the formatted-output machinery:
// std::to_wstring goes through vswprintf, which costs more than the rest of a key built for
// every cycle of a schedule. The digits never depend on the locale.
#include <charconv>
#include <cstdint>
#include <string>

inline void oAppendDecimal(std::wstring& out, std::int64_t value) {
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, written.ptr);
}

inline std::wstring gDecimalText(std::int64_t value) {
    std::wstring text;
    oAppendDecimal(text, value);
    return text;
}
