/*
 * Takes single values out of JSON text by plain byte scanning, with no tree built and no state
 * kept between calls. The lookups by key first turn the key into a byte offset, then hand that
 * offset to a reader for a string, number, bool or bracketed scope. An offset of kJsonNpos means
 * the key gave no value, and the bool-returning readers answer it with false, while a value that
 * is present but malformed throws. The array readers cut out the scope text first and then walk it
 * with the same offset readers, and removing root members rebuilds an object from copied slices.
 */
#include "foundation/json_scanners.h"

#include <algorithm>
#include <istream>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>

#include "foundation/ascii.h"
#include "foundation/utf8.h"

namespace zarncli {
namespace {

// Being noreturn lets value-returning functions end in this call without a return statement after
// it.
[[noreturn]] void oScanFail(const std::string& message) { throw std::runtime_error(message); }

// Moves the caller's offset in place and may leave it at text.size(), so callers test the range
// again before they read a byte.
void oSkipScanSpace(std::string_view text, std::uint64_t& i) {
    while (i < text.size() && qAsciiSpace(text[i])) ++i;
}

// Reads an optional sign and the digits after it, ignoring whatever follows the digits, with
// the failures of the standard string-to-integer conversions (`function` names which one).
template <class Int>
Int gSignedDecimalPrefix(std::string_view token, const char* function) {
    std::size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
        negative = token[i] == '-';
        ++i;
    }
    if (i >= token.size() || !qAsciiDigit(token[i])) throw std::invalid_argument(function);
    using Wide = unsigned long long;
    // A negative value may be one larger in magnitude than a positive one: for 32 bits the limit
    // is 2147483648 after a minus sign and 2147483647 otherwise.
    const Wide limit = negative ? Wide(std::numeric_limits<Int>::max()) + 1 : Wide(std::numeric_limits<Int>::max());
    Wide magnitude = 0;
    bool overflow = false;
    for (; i < token.size() && qAsciiDigit(token[i]); ++i) {
        const Wide digit = static_cast<Wide>(token[i] - '0');
        // Tests before multiplying, so magnitude * 10 + digit cannot pass the limit. With limit
        // 2147483647, magnitude 214748364 and digit 8, the bound is 214748363 and the value counts
        // as overflow; with digit 7 the bound is 214748364 and it fits.
        if (overflow || magnitude > (limit - digit) / 10) {
            overflow = true;  // keep consuming digits: the whole run is one out-of-range value
            continue;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (overflow) throw std::out_of_range(function);
    if (negative) {
        // Negates magnitude - 1 and then subtracts 1, because the magnitude of the smallest Int
        // does not fit in Int: 2147483648 becomes -2147483647 - 1. Zero is taken apart since
        // magnitude - 1 would wrap around.
        return magnitude == 0 ? Int(0) : static_cast<Int>(-static_cast<Int>(magnitude - 1) - 1);
    }
    return static_cast<Int>(magnitude);
}

}  // namespace

std::uint64_t gJsonValueOffset(std::string_view text, std::string_view key) {
    // The quotes are part of the search text, so looking for id does not match inside "width" or
    // "id2". The key is compared as raw bytes, so one spelled with escapes in the text is not
    // found.
    std::string needle;
    needle.reserve(key.size() + 2);
    needle.push_back('"');
    needle.append(key);
    needle.push_back('"');
    const std::size_t found = text.find(needle);
    if (found == std::string_view::npos) return kJsonNpos;
    std::uint64_t i = found + needle.size();
    oSkipScanSpace(text, i);
    // A quoted match with no colon after it, such as a string value equal to the key, gives
    // kJsonNpos; the search does not go on to a later match.
    if (i >= text.size() || text[i] != ':') return kJsonNpos;
    ++i;
    oSkipScanSpace(text, i);
    // May equal text.size() when nothing follows the colon. That is not kJsonNpos, so the readers
    // treat the key as present and throw on the missing value.
    return i;
}

int gJsonHexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Callers rely on the negative result to tell a bad digit from the value 0.
    return -1;
}

bool qJsonHexCodeUnit(std::string_view text, std::uint64_t offset, std::uint16_t& unit) {
    // Compares by subtraction after the range test, because offset + 4 could wrap around for a
    // very large offset.
    if (offset > text.size() || text.size() - offset < 4) return false;
    std::uint32_t value = 0;
    for (std::uint64_t k = 0; k < 4; ++k) {
        const int digit = gJsonHexDigit(text[offset + k]);
        if (digit < 0) return false;
        // Each digit shifts the earlier ones up four bits: "20AC" goes through 0x2, 0x20 and 0x20A
        // to 0x20AC.
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    unit = static_cast<std::uint16_t>(value);
    return true;
}

// Does not check for surrogates or an upper bound; gJsonStringAt replaces unpaired surrogates
// before it calls this.
void oAppendUtf8CodePoint(std::string& out, std::uint32_t codePoint) {
    if (codePoint < 0x80u) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800u) {
        out.push_back(static_cast<char>(0xC0u | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80u | (codePoint & 0x3Fu)));
    } else if (codePoint < 0x10000u) {
        // The lead byte takes the top four bits and each following byte six more: U+20AC becomes
        // E2 82 AC.
        out.push_back(static_cast<char>(0xE0u | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80u | ((codePoint >> 6) & 0x3Fu)));
        out.push_back(static_cast<char>(0x80u | (codePoint & 0x3Fu)));
    } else {
        out.push_back(static_cast<char>((0xF0u | (codePoint >> 18)) & 0xFFu));
        out.push_back(static_cast<char>(0x80u | ((codePoint >> 12) & 0x3Fu)));
        out.push_back(static_cast<char>(0x80u | ((codePoint >> 6) & 0x3Fu)));
        out.push_back(static_cast<char>(0x80u | (codePoint & 0x3Fu)));
    }
}

std::string gJsonStringAt(std::string_view text, std::uint64_t offset) {
    if (offset >= text.size() || text[offset] != '"') oScanFail("expected json string");
    std::string out;
    std::uint64_t i = offset + 1;
    for (;;) {
        if (i >= text.size()) oScanFail("unterminated json string");
        // Steps past the byte at once, so i stands on the next unread byte in each branch below;
        // the escape code counts on that.
        const char c = text[i++];
        if (c == '"') return out;
        if (c != '\\') {
            out.push_back(c);  // control bytes and malformed UTF-8 pass unchanged
            continue;
        }
        if (i >= text.size()) oScanFail("unterminated json string");
        const char letter = text[i++];
        switch (letter) {
            case '"':
            case '\\':
            case '/': out.push_back(letter); break;
            case 'b': out.push_back('\b'); break;
            case 'f': out.push_back('\f'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case 't': out.push_back('\t'); break;
            case 'u': {
                std::uint16_t unit = 0;
                if (!qJsonHexCodeUnit(text, i, unit)) oScanFail("invalid json unicode escape");
                i += 4;
                std::uint32_t codePoint = unit;
                // A low surrogate met here has no high one before it, since a valid pair is
                // consumed whole further down. It becomes U+FFFD, as surrogates have no UTF-8
                // form.
                if (unit >= 0xDC00 && unit <= 0xDFFF) {
                    codePoint = 0xFFFD;
                } else if (unit >= 0xD800 && unit <= 0xDBFF) {
                    codePoint = 0xFFFD;
                    std::uint16_t low = 0;
                    if (i + 6 <= text.size() && text[i] == '\\' && text[i + 1] == 'u' &&
                        qJsonHexCodeUnit(text, i + 2, low) && low >= 0xDC00 && low <= 0xDFFF) {
                        // Each half carries ten bits above 0x10000: D83D and DE00 give 0x10000 +
                        // (0x3D << 10) + 0x200 = 0x1F600.
                        codePoint = 0x10000u + ((static_cast<std::uint32_t>(unit) - 0xD800u) << 10) +
                                    (static_cast<std::uint32_t>(low) - 0xDC00u);
                        // Skips the second escape, backslash, u and four digits, so that it is not
                        // decoded again as a lone low surrogate.
                        i += 6;
                    }
                }
                oAppendUtf8CodePoint(out, codePoint);
                break;
            }
            default: out.push_back('?');
        }
    }
}

std::string_view gJsonStringUnspeltReason(std::string_view text, std::uint64_t offset) {
    constexpr std::string_view kLoneSurrogate = "holds a lone surrogate escape";
    constexpr std::string_view kNotUtf8 = "holds bytes that are not UTF-8";
    // Throws for an unterminated string, so the walk below has a fixed end. The closing quote is
    // never an escaped one, which is why a backslash before it always has a following byte to
    // read.
    const std::uint64_t close = gJsonStringEnd(text, offset);
    // Four hex digits within the string, read as one UTF-16 code unit.
    const auto hexUnit = [&](std::uint64_t at, std::uint16_t& unit) {
        return at + 4 <= close && qJsonHexCodeUnit(text, at, unit);
    };
    std::uint64_t i = offset + 1;
    while (i < close) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\\') {
            if (text[i + 1] != 'u') {
                i += 2;  // a one-letter escape; a broken one fails the decoder
                continue;
            }
            std::uint16_t unit = 0;
            if (!hexUnit(i + 2, unit)) return kLoneSurrogate;
            i += 6;
            if (unit >= 0xDC00 && unit <= 0xDFFF) return kLoneSurrogate;
            // A code unit outside the surrogate range is a whole character by itself; what goes on
            // from here is a high surrogate that needs its partner at once.
            if (unit < 0xD800 || unit > 0xDBFF) continue;
            std::uint16_t low = 0;
            if (i + 6 > close || text[i] != '\\' || text[i + 1] != 'u' || !hexUnit(i + 2, low) || low < 0xDC00 ||
                low > 0xDFFF) {
                return kLoneSurrogate;
            }
            i += 6;
            continue;
        }
        if (byte < 0x80) {
            ++i;
            continue;
        }
        // The shortest form of one code point of U+0080 to U+10FFFF, never a surrogate.
        const std::size_t length = gUtf8SequenceLength(text.substr(0, close), i);
        if (length == 0) return kNotUtf8;
        i += length;
    }
    return {};
}

bool qJsonStringSpellsText(std::string_view text, std::uint64_t offset) {
    return gJsonStringUnspeltReason(text, offset).empty();
}

bool qJsonStringAt(std::string_view text, std::uint64_t offset, std::wstring& out) {
    if (offset == kJsonNpos) return false;
    // The decoding runs before the assignment, so a throw from gJsonStringAt leaves out as it was.
    out = gWideFromUtf8(gJsonStringAt(text, offset));
    return true;
}

bool qJsonString(std::string_view text, std::string_view key, std::wstring& out) {
    return qJsonStringAt(text, gJsonValueOffset(text, key), out);
}

std::wstring gOptionalJsonString(std::string_view text, std::string_view key, const std::wstring& fallback) {
    std::wstring value;
    // The fallback stands in only for a key without a value offset. A present empty string is
    // returned as empty, and a present value that is not a string throws.
    return qJsonString(text, key, value) ? value : fallback;
}

std::uint64_t gJsonStringEnd(std::string_view text, std::uint64_t offset) {
    // Also keeps offset + 1 from wrapping to 0 when offset is kJsonNpos. The byte at offset is
    // taken to be the opening quote and is not checked.
    if (offset < text.size()) {
        for (std::uint64_t i = offset + 1; i < text.size(); ++i) {
            if (text[i] == '\\') {
                // Together with the loop's own step this passes over the escaped byte, so \" does
                // not end the string and in \\" the quote does.
                ++i;
            } else if (text[i] == '"') {
                return i;
            }
        }
    }
    oScanFail("unterminated json string");
}

std::string gJsonNumberToken(std::string_view text, std::uint64_t offset) {
    std::uint64_t end = offset;
    while (end < text.size() && qNumberByte(text[end])) ++end;
    // Must come before substr, which throws a different exception type for an offset beyond the
    // text.
    if (offset >= text.size() || end == offset) oScanFail("expected json number");
    return std::string(text.substr(offset, end - offset));
}

bool qJsonIntAt(std::string_view text, std::uint64_t offset, std::string_view name, std::int32_t& out) {
    if (offset == kJsonNpos) return false;
    const std::string token = gJsonNumberToken(text, offset);
    // The prefix reader stops at the first byte that is no digit, so without this test 1.5 and 1e3
    // would both be read as 1.
    if (token.find_first_of(".eE") != std::string::npos) {
        oScanFail(std::string(name) + " must be a whole number");
    }
    // "stoi" is the message of the exceptions thrown for a token without digits or a value outside
    // 32 bits.
    out = gSignedDecimalPrefix<std::int32_t>(token, "stoi");
    return true;
}

bool qJsonInt(std::string_view text, std::string_view key, std::int32_t& out) {
    return qJsonIntAt(text, gJsonValueOffset(text, key), key, out);
}

bool qJsonInt64(std::string_view text, std::string_view key, std::int64_t& out) {
    const std::uint64_t offset = gJsonValueOffset(text, key);
    if (offset == kJsonNpos) return false;
    out = gSignedDecimalPrefix<std::int64_t>(gJsonNumberToken(text, offset), "stoll");
    return true;
}

bool qJsonDoubleAt(std::string_view text, std::uint64_t offset, double& out) {
    if (offset == kJsonNpos) return false;
    // A classic-locale stream, so that neither a comma decimal nor digit grouping of the
    // user's locale changes what a number means.
    std::istringstream stream(gJsonNumberToken(text, offset));
    stream.imbue(std::locale::classic());
    // Read into a local first, because a failed extraction may still store a number in its target.
    double value = 0.0;
    if (!(stream >> value)) oScanFail("expected json number");
    out = value;
    return true;
}

bool qJsonDouble(std::string_view text, std::string_view key, double& out) {
    return qJsonDoubleAt(text, gJsonValueOffset(text, key), out);
}

bool qJsonBoolAt(std::string_view text, std::uint64_t offset, bool& out) {
    if (offset == kJsonNpos) return false;
    // An offset equal to the text's size gives an empty rest, which then fails as not a bool.
    const std::string_view rest = offset < text.size() ? text.substr(offset) : std::string_view();
    // Only the leading bytes are compared; what follows the word is not looked at.
    if (rest.starts_with("true")) {
        out = true;
    } else if (rest.starts_with("false")) {
        out = false;
    } else {
        oScanFail("expected json bool");
    }
    return true;
}

bool qJsonBool(std::string_view text, std::string_view key, bool& out) {
    return qJsonBoolAt(text, gJsonValueOffset(text, key), out);
}

// Counts just the given bracket pair, so other kinds of bracket inside are passed over unmatched.
// In [1,"]",[2]] the quoted bracket is ignored, depth reaches 2 at the inner array, and offset 10
// is returned. The two bytes must differ, or the closing branch is never reached.
std::uint64_t gJsonScopeEnd(std::string_view text, std::uint64_t offset, char open, char close) {
    if (offset >= text.size() || text[offset] != open) oScanFail("invalid json scope");
    bool inString = false;
    bool escaped = false;
    std::uint64_t depth = 0;
    for (std::uint64_t i = offset; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == open) {
            ++depth;
        } else if (c == close) {
            // The first byte has already raised depth to 1, and the scan returns as soon as it is
            // back at 0, so the unsigned count never goes below zero.
            if (--depth == 0) return i;
        }
    }
    oScanFail("unterminated json scope");
}

std::string gJsonScopeText(std::string_view text, std::string_view key, char open, char close, bool required) {
    const std::uint64_t offset = gJsonValueOffset(text, key);
    if (offset == kJsonNpos) {
        if (required) oScanFail("missing json key: " + std::string(key));
        return std::string();
    }
    if (offset >= text.size() || text[offset] != open) {
        if (required) oScanFail("json key has wrong value type: " + std::string(key));
        return std::string();
    }
    // A scope that opens but never closes throws even when required is false; that flag covers
    // only an absent key or another kind of value.
    const std::uint64_t end = gJsonScopeEnd(text, offset, open, close);
    return std::string(text.substr(offset, end - offset + 1));
}

std::vector<std::int32_t> gJsonArrayInts(std::string_view text, std::string_view key) {
    const std::string scope = gJsonScopeText(text, key, '[', ']', false);
    std::vector<std::int32_t> values;
    std::uint64_t i = 0;
    while (i < scope.size()) {
        const char c = scope[i];
        if (qAsciiDigit(c) || c == '+' || c == '-') {
            const std::string token = gJsonNumberToken(scope, i);
            values.push_back(gSignedDecimalPrefix<std::int32_t>(token, "stoi"));
            // Steps over the whole token, so that the 2 of 12 is not read again as a number of its
            // own.
            i += token.size();
        } else {
            ++i;
        }
    }
    return values;
}

std::vector<std::wstring> gJsonArrayStrings(std::string_view text, std::string_view key) {
    const std::string scope = gJsonScopeText(text, key, '[', ']', false);
    std::vector<std::wstring> values;
    std::uint64_t i = 0;
    while (i < scope.size()) {
        if (scope[i] == '"') {
            values.push_back(gWideFromUtf8(gJsonStringAt(scope, i)));
            // Goes on after the closing quote, which would otherwise be taken for the opening of
            // the next string.
            i = gJsonStringEnd(scope, i) + 1;
        } else {
            ++i;
        }
    }
    return values;
}

// Copies each kept member byte for byte from its key's quote to the end of its value, while white
// space and commas between members are written anew. Removing b from {"a":1, "b":2,"c":3} gives
// {"a":1,"c":3}. Text before the first brace and after its closing one is left out; a text with no
// brace comes back whole.
std::string gJsonWithoutRootMembers(std::string_view text, const std::vector<std::string>& names) {
    const std::size_t brace = text.find('{');
    if (brace == std::string_view::npos) return std::string(text);
    std::string out = "{";
    bool wroteMember = false;
    std::uint64_t i = brace + 1;
    for (;;) {
        oSkipScanSpace(text, i);
        if (i >= text.size()) oScanFail("unterminated json object");
        const char c = text[i];
        if (c == ',') {
            ++i;
            if (i >= text.size()) oScanFail("unterminated json object");
            continue;
        }
        if (c == '}') {
            out.push_back('}');
            return out;
        }
        if (c != '"') oScanFail("invalid json object member");

        const std::uint64_t keyBegin = i;
        // The key is decoded for the comparison, so a name spelled with escapes still matches,
        // while the copy keeps the spelling of the text.
        const std::string key = gJsonStringAt(text, keyBegin);
        i = gJsonStringEnd(text, keyBegin) + 1;
        oSkipScanSpace(text, i);
        if (i >= text.size() || text[i] != ':') oScanFail("invalid json object member");
        ++i;
        oSkipScanSpace(text, i);
        if (i >= text.size()) oScanFail("unterminated json object");

        std::uint64_t valueEnd = 0;  // one past the value's last byte
        switch (text[i]) {
            case '"': valueEnd = gJsonStringEnd(text, i) + 1; break;
            // Nested containers are passed over as one value, so names inside them are not
            // compared.
            case '[': valueEnd = gJsonScopeEnd(text, i, '[', ']') + 1; break;
            case '{': valueEnd = gJsonScopeEnd(text, i, '{', '}') + 1; break;
            default:
                valueEnd = i;
                // Numbers and words have no closing byte of their own and end at a comma, a brace,
                // white space or the end of the text.
                while (valueEnd < text.size() && text[valueEnd] != ',' && text[valueEnd] != '}' &&
                       !qAsciiSpace(text[valueEnd])) {
                    ++valueEnd;
                }
        }
        if (std::find(names.begin(), names.end(), key) == names.end()) {
            // The comma depends on what has been written, not on what was read, so dropping the
            // first or last member leaves no stray comma.
            if (wroteMember) out.push_back(',');
            out.append(text.substr(keyBegin, valueEnd - keyBegin));
            wroteMember = true;
        }
        i = valueEnd;
    }
}

}  // namespace zarncli
