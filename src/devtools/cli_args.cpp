/*
 * Looks up flags, option values and paths by scanning the argument words from left to right, and
 * turns words into numbers and units. The scans keep no state, so they can be called in any order.
 * The q functions report failure through their result, while the unit and required path readers
 * build on them and throw.
 */
#include "devtools/cli_args.h"

#include <climits>
#include <cstdint>
#include <stdexcept>

#include "foundation/ascii.h"
#include "foundation/utf8.h"

namespace zarncli {

// Null words are skipped, since comparing a view with a null pointer is undefined.
bool qHasArg(int count, const wchar_t* const* words, std::wstring_view word) {
    for (int i = 1; i < count; ++i) {
        if (words[i] != nullptr && word == words[i]) return true;
    }
    return false;
}

bool qArgValue(int count, const wchar_t* const* words, std::wstring_view option, std::wstring& value) {
    for (int i = 1; i + 1 < count; ++i) {
        if (words[i] != nullptr && option == words[i]) {
            value = words[i + 1] != nullptr ? words[i + 1] : L"";
            return true;
        }
    }
    return false;
}

// Written out rather than left to wcstol, whose white space follows the C library's locale.
bool qTryParseWholeInt(std::wstring_view text, int& value) {
    std::size_t at = 0;
    while (at < text.size() && qAsciiSpace(text[at])) ++at;
    bool qNegative = false;
    if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) qNegative = text[at++] == L'-';
    // Refuses empty text, white space alone and a bare sign.
    if (at == text.size()) return false;
    // The magnitude stops growing once it is past every int, so it never overflows.
    std::int64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        if (!qAsciiDigit(text[at])) return false;
        // Growth stops above 2147483648, so the magnitude can reach 21474836489 at most. Later
        // digits are still checked, so a long number with a letter in it fails on the letter.
        if (magnitude <= std::int64_t{INT_MAX} + 1) magnitude = magnitude * 10 + (text[at] - L'0');
    }
    const std::int64_t number = qNegative ? -magnitude : magnitude;
    // The range is not symmetric: "-2147483648" passes and "2147483648" fails, which is why the
    // magnitude is held in 64 bits.
    if (number < INT_MIN || number > INT_MAX) return false;
    value = static_cast<int>(number);
    return true;
}

bool qTryParseInt(std::wstring_view text, int& value) {
    int number = 0;
    if (!qTryParseWholeInt(text, number)) return false;
    // "0" and "-5" both give 1.
    value = number < 1 ? 1 : number;
    return true;
}

// Compares exactly, so callers lower-case the word first. `unit` is unchanged when the result is
// false.
bool qParseDisplayUnit(std::wstring_view text, TqLengthUnit& unit) {
    if (text == L"in" || text == L"inch" || text == L"inches") {
        unit = TqLengthUnit::Inches;
        return true;
    }
    if (text == L"mm" || text == L"millimetre" || text == L"millimetres" || text == L"millimeter" ||
        text == L"millimeters") {
        unit = TqLengthUnit::Millimetres;
        return true;
    }
    return false;
}

TqLengthUnit gDisplayUnitArg(int count, const wchar_t* const* words) {
    std::wstring word;
    if (!qArgValue(count, words, L"--unit", word)) return TqLengthUnit::Millimetres;
    TqLengthUnit unit = TqLengthUnit::Millimetres;
    if (!qParseDisplayUnit(gAsciiLowerText(word), unit)) throw std::runtime_error("--unit must be mm or in");
    return unit;
}

std::wstring gOutPathArg(int count, const wchar_t* const* words) {
    std::wstring path;
    // The result can be ignored because `path` stays empty when the option is not found.
    qArgValue(count, words, L"--out", path);
    return path;
}

std::wstring gCasePathArg(int count, const wchar_t* const* words, int start, std::wstring_view fallback) {
    // A negative start counts as 0.
    for (int i = start < 0 ? 0 : start; i < count; ++i) {
        const std::wstring_view word = words[i] != nullptr ? words[i] : L"";
        if (word == L"--json") continue;
        if (word == L"--out") {
            // Steps over the option's value too, so "--out a.json b.json" yields "b.json".
            ++i;
            continue;
        }
        return std::wstring(word);
    }
    return std::wstring(fallback);
}

std::wstring gRequiredPathArg(int count, const wchar_t* const* words, int start, std::wstring_view placeholder) {
    std::wstring path = gCasePathArg(count, words, start, L"");
    // An empty word given as the path is refused just like an absent one.
    if (path.empty()) throw std::runtime_error("missing path argument: " + gUtf8FromWide(placeholder));
    return path;
}

}  // namespace zarncli
