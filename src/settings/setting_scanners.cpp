/*
 * Finds a key by searching the text for its quoted name, steps over the colon and converts what
 * stands there to a bool, string, integer or length. The typed readers all start from the index
 * giSettingJsonValue returns and take a negative one for an absent key, so a default the caller
 * set beforehand survives. gSettingJsonObject cuts out one section, and searching that piece keeps
 * a key of the same name outside it from being found. Nothing is kept between calls, and a reader
 * assigns its result only after the whole value has been read.
 */
#include "settings/setting_scanners.h"

#include <limits>
#include <stdexcept>

#include "foundation/ascii.h"
#include "foundation/length_text.h"
#include "foundation/utf8.h"

namespace zarncli {

namespace {

// Returns text.size() when nothing but space is left, so a caller checks the bound before it looks
// at the character.
std::size_t gSkipSpace(std::string_view text, std::size_t at) {
    while (at < text.size() && qAsciiSpace(text[at])) ++at;
    return at;
}

// Expects a character that qAsciiHexDigit has accepted; the last line takes whatever remains for
// "A" to "F" without checking.
std::uint32_t gHexValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
    return static_cast<std::uint32_t>(c - 'A' + 10);
}

// The four hex digits after "\u" at `at`, when all four are there.
bool qHexUnit(std::string_view text, std::size_t at, std::uint32_t& unit) {
    // The subtraction is unsigned, so `at` must not lie beyond the end of the text, or the test
    // would pass on a huge number.
    if (text.size() - at < 4) return false;
    unit = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        if (!qAsciiHexDigit(text[at + k])) return false;
        // Each digit shifts the earlier ones up by four bits: "00e9" runs through 0, 0, 14 and
        // ends at 14 * 16 + 9 = 233.
        unit = unit * 16 + gHexValue(text[at + k]);
    }
    return true;
}

bool qHighSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool qLowSurrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::int64_t giSettingJsonValue(std::string_view text, std::string_view key) {
    // The quotes belong to the search text, so that looking for "top" does not stop inside
    // "topMargin".
    const std::string needle = "\"" + std::string(key) + "\"";
    const std::size_t found = text.find(needle);
    if (found == std::string_view::npos) return -1;
    std::size_t at = gSkipSpace(text, found + needle.size());
    if (at >= text.size() || text[at] != ':') return -1;
    at = gSkipSpace(text, at + 1);
    // In {"n": 12} the quoted key starts at 1, the colon stands at 4 and the result is 6.
    return static_cast<std::int64_t>(at);
}

std::string gSettingJsonObject(std::string_view text, std::string_view key) {
    const std::int64_t index = giSettingJsonValue(text, key);
    // The empty text holds no key, so readers run on it change nothing.
    if (index < 0) return {};
    const auto start = static_cast<std::size_t>(index);
    if (start >= text.size() || text[start] != '{') {
        throw std::runtime_error("json key has wrong value type: " + std::string(key));
    }
    std::int64_t depth = 0;
    // Braces inside a string must not count, or the value {"a":"}"} would end one brace early.
    bool qInString = false;
    for (std::size_t at = start; at < text.size(); ++at) {
        const char c = text[at];
        if (qInString) {
            if (c == '\\') {
                // Steps over the escaped character, so that \" does not end the string.
                ++at;
            } else if (c == '"') {
                qInString = false;
            }
        } else if (c == '"') {
            qInString = true;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            return std::string(text.substr(start, at - start + 1));
        }
    }
    throw std::runtime_error("unterminated json scope");
}

void oReadSettingJsonBool(std::string_view text, std::string_view key, bool& value) {
    const std::int64_t index = giSettingJsonValue(text, key);
    if (index < 0) return;
    // The index may equal the text's size; substr then gives an empty view, which ends in the
    // throw below.
    const std::string_view rest = text.substr(static_cast<std::size_t>(index));
    if (rest.substr(0, 4) == "true") {
        value = true;
    } else if (rest.substr(0, 5) == "false") {
        value = false;
    } else {
        throw std::runtime_error("expected json bool");
    }
}

bool qReadSettingJsonString(std::string_view text, std::string_view key, std::wstring& value, bool* qUtf8) {
    const std::int64_t index = giSettingJsonValue(text, key);
    if (index < 0) return false;
    std::size_t at = static_cast<std::size_t>(index);
    if (at >= text.size() || text[at] != '"') throw std::runtime_error("expected json string");
    ++at;
    // Collected as UTF-8 and decoded once, so that raw UTF-8 and \u escapes mix freely.
    std::string bytes;
    // Takes a whole code point as one wchar_t, which needs 32 bits for a joined surrogate pair.
    const auto oAppendUnit = [&bytes](std::uint32_t unit) {
        bytes += gUtf8FromWide(std::wstring(1, static_cast<wchar_t>(unit)));
    };
    for (;;) {
        if (at >= text.size()) throw std::runtime_error("unterminated json string");
        const char c = text[at++];
        if (c == '"') break;
        if (c != '\\') {
            bytes += c;
            continue;
        }
        if (at >= text.size()) throw std::runtime_error("unterminated json string");
        const char escaped = text[at++];
        std::uint32_t unit = 0;
        switch (escaped) {
            case '"':
            case '/':
            case '\\': bytes += escaped; break;
            case 'b': bytes += '\b'; break;
            case 'f': bytes += '\f'; break;
            case 'n': bytes += '\n'; break;
            case 'r': bytes += '\r'; break;
            case 't': bytes += '\t'; break;
            case 'u':
                if (!qHexUnit(text, at, unit)) {
                    bytes += '?';
                    break;
                }
                at += 4;
                if (qHighSurrogate(unit)) {
                    std::uint32_t low = 0;
                    if (text.size() - at >= 6 && text[at] == '\\' && text[at + 1] == 'u' &&
                        qHexUnit(text, at + 2, low) && qLowSurrogate(low)) {
                        // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200
                        // = 0x1F600.
                        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                        at += 6;
                    } else {
                        // The text after the lone half is not consumed, so an ordinary escape
                        // there is still decoded on the next round.
                        unit = 0xFFFD;
                    }
                } else if (qLowSurrogate(unit)) {
                    unit = 0xFFFD;
                }
                oAppendUnit(unit);
                break;
            default: bytes += '?'; break;
        }
    }
    // What the escapes add is well-formed and begins no sequence a raw byte could end, so
    // the bytes are well-formed exactly when the raw ones are.
    if (qUtf8 != nullptr) *qUtf8 = gWellFormedUtf8(bytes) == bytes;
    value = gWideFromUtf8(bytes);
    return true;
}

std::string gSettingJsonNumberText(std::string_view text, std::int64_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= text.size()) {
        throw std::runtime_error("expected json number");
    }
    std::size_t end = static_cast<std::size_t>(index);
    // An exponent letter ends the run, so 1e5 yields the text "1"; the order of signs and points
    // is left to the callers.
    while (end < text.size() && (qAsciiDigit(text[end]) || text[end] == '+' || text[end] == '-' || text[end] == '.')) {
        ++end;
    }
    if (end == static_cast<std::size_t>(index)) throw std::runtime_error("expected json number");
    return std::string(text.substr(static_cast<std::size_t>(index), end - static_cast<std::size_t>(index)));
}

void oReadSettingJsonInteger(std::string_view text, std::string_view key, std::int32_t& value) {
    const std::int64_t index = giSettingJsonValue(text, key);
    if (index < 0) return;
    const std::string number = gSettingJsonNumberText(text, index);
    std::size_t at = 0;
    const bool qNegative = number[0] == '-';
    if (number[0] == '-' || number[0] == '+') ++at;
    // A sign alone or a leading point, as in "-.5", has no digit here and is refused.
    if (at >= number.size() || !qAsciiDigit(number[at])) throw std::runtime_error("expected json integer");
    // Accumulated towards the sign, so that the 32-bit minimum itself still reads.
    std::int64_t result = 0;
    for (; at < number.size() && qAsciiDigit(number[at]); ++at) {
        const std::int64_t digit = number[at] - '0';
        result = result * 10 + (qNegative ? -digit : digit);
        // Checked after every digit, so the 64-bit sum stays far from overflow however long the
        // number is.
        if (result > std::numeric_limits<std::int32_t>::max() || result < std::numeric_limits<std::int32_t>::min()) {
            throw std::runtime_error("json integer out of range");
        }
    }
    value = static_cast<std::int32_t>(result);
}

void oReadSettingJsonLengthMm(std::string_view text, std::string_view key, std::int64_t& valueUm) {
    const std::int64_t index = giSettingJsonValue(text, key);
    if (index < 0) return;
    // A value without a single number character still throws here; only a number text that the
    // parser refuses is passed over.
    const std::wstring number = gWideFromBytes(gSettingJsonNumberText(text, index));
    std::int64_t micrometres = 0;
    if (qParseLengthUm(number, TqLengthUnit::Millimetres, micrometres)) valueUm = micrometres;
}

std::wstring gWideFromBytes(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    // The cast through signed char gives the same result whether plain char is signed or not: byte
    // 0xE9 becomes -23 before it is widened.
    for (const char c : text) out.push_back(static_cast<wchar_t>(static_cast<signed char>(c)));
    return out;
}

}  // namespace zarncli
