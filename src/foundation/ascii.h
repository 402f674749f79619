#pragma once
// Character classification by the fixed ASCII sets of the classic locale. JSON, numbers and
// workbook text must never depend on the user's locale, so these replace <cctype> and the
// <locale> classifiers wherever text is read. Bytes and units outside ASCII are never space,
// digit or letter, and are never case-mapped. Every function takes any character or integer
// type (char, unsigned char, wchar_t, char32_t, int).
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace zarncli {

// A plain or signed char is widened through unsigned char, so that bytes of 0x80 and above
// never look like ASCII after sign extension; any other negative value stays outside ASCII.
template <class C>
constexpr std::uint32_t gAsciiUnit(C c) noexcept {
    static_assert(std::is_integral_v<C>, "ASCII classification takes character or integer values");
    if constexpr (std::is_same_v<C, char> || std::is_same_v<C, signed char>) {
        return static_cast<unsigned char>(c);
    } else {
        return static_cast<std::uint32_t>(c);
    }
}

// Space, tab, line feed, vertical tab, form feed, carriage return.
template <class C>
constexpr bool qAsciiSpace(C c) noexcept {
    const std::uint32_t u = gAsciiUnit(c);
    return u == 0x20 || (u >= 0x09 && u <= 0x0D);
}
template <class C>
constexpr bool qAsciiDigit(C c) noexcept {
    const std::uint32_t u = gAsciiUnit(c);
    return u >= '0' && u <= '9';
}
template <class C>
constexpr bool qAsciiUpper(C c) noexcept {
    const std::uint32_t u = gAsciiUnit(c);
    return u >= 'A' && u <= 'Z';
}
template <class C>
constexpr bool qAsciiLower(C c) noexcept {
    const std::uint32_t u = gAsciiUnit(c);
    return u >= 'a' && u <= 'z';
}
template <class C>
constexpr bool qAsciiAlpha(C c) noexcept {
    return qAsciiUpper(c) || qAsciiLower(c);
}
template <class C>
constexpr bool qAsciiAlnum(C c) noexcept {
    return qAsciiAlpha(c) || qAsciiDigit(c);
}
template <class C>
constexpr bool qAsciiHexDigit(C c) noexcept {
    const std::uint32_t u = gAsciiUnit(c);
    return qAsciiDigit(c) || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

// Case mapping of the 26 ASCII letters only; every other value is returned as it is.
template <class C>
constexpr C gAsciiLower(C c) noexcept {
    return qAsciiUpper(c) ? static_cast<C>(c - 'A' + 'a') : c;
}
template <class C>
constexpr C gAsciiUpper(C c) noexcept {
    return qAsciiLower(c) ? static_cast<C>(c - 'a' + 'A') : c;
}

inline std::string gAsciiLowerText(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = gAsciiLower(c);
    return out;
}
inline std::wstring gAsciiLowerText(std::wstring_view text) {
    std::wstring out(text);
    for (wchar_t& c : out) c = gAsciiLower(c);
    return out;
}

// A byte that can stand in a JSON number: digits, signs, the point and the exponent letter.
constexpr bool qNumberByte(char c) noexcept {
    return qAsciiDigit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

}  // namespace zarncli
