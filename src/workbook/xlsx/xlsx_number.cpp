#include "workbook/xlsx/xlsx_number.h"

#include <charconv>
#include <locale>
#include <sstream>
#include <system_error>

#include "foundation/ascii.h"

namespace tqxlsx {

namespace {

using zarncli::qAsciiDigit;

// The characters a classic-locale stream takes into a double: an optional sign, digits with at
// most one point and at least one digit, then an optional exponent with at least one digit.
bool qStreamNumberSyntax(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    std::size_t digits = 0;
    for (; at < text.size() && qAsciiDigit(text[at]); ++at) {
        ++digits;
    }
    if (at < text.size() && text[at] == '.') {
        for (++at; at < text.size() && qAsciiDigit(text[at]); ++at) {
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        std::size_t exponentDigits = 0;
        for (; at < text.size() && qAsciiDigit(text[at]); ++at) {
            ++exponentDigits;
        }
        if (exponentDigits == 0) {
            return false;
        }
    }
    return at == text.size();
}

// The stream itself, for the rare text whose value lies outside what from_chars answers.
bool qStreamExtract(std::string_view text, double& value) {
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    in >> std::noskipws;
    double v = 0;
    in >> v;
    if (in.fail() || in.peek() != std::char_traits<char>::eof()) {
        return false;
    }
    value = v;
    return true;
}

}  // namespace

std::wstring gNumberText(double value) {
    char buffer[64];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return std::wstring(buffer, result.ptr);
}

bool qTryParseNumberUtf8(std::string_view text, double& value) {
    if (!qStreamNumberSyntax(text)) {
        return false;
    }
    const std::string_view digits = text.front() == '+' ? text.substr(1) : text;
    double v = 0;
    const std::from_chars_result result = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (result.ec == std::errc::result_out_of_range) {
        return qStreamExtract(text, value);
    }
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) {
        return false;
    }
    value = v;
    return true;
}

bool qTryParseNumber(std::wstring_view text, double& value) {
    std::string narrow;
    narrow.reserve(text.size());
    for (wchar_t c : text) {
        if (c < 0 || c > 0x7F) {
            return false;  // nothing outside ASCII belongs to a number
        }
        narrow.push_back(static_cast<char>(c));
    }
    return qTryParseNumberUtf8(narrow, value);
}

bool qSavedNumber(double value, double& saved) { return qTryParseNumber(gNumberText(value), saved); }

}  // namespace tqxlsx
