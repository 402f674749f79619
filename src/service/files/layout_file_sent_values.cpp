#include "service/files/layout_file_sent_values.h"

#include <utility>

#include "foundation/json_scanners.h"
#include "foundation/utf8.h"
#include "service/serve_json_object.h"
#include "service/serve_params.h"

namespace zarncli {

namespace {

// Why a JSON string token, as its bytes stand in the document, cannot come back from a
// workbook as sent, or empty when it can. Decoding turns a lone surrogate escape into U+FFFD
// and bytes that are not UTF-8 into other characters before the workbook sees them.
std::string gUnkeptTextReason(std::string_view text, const TqServeJsonValue& value) {
    // Between the quotes; the reader has checked the token's escapes already.
    std::size_t i = value.begin + 1;
    const std::size_t end = value.end - 1;
    // Four hex digits within the token, read as one UTF-16 code unit.
    const auto hexUnit = [&](std::size_t at, std::uint16_t& unit) {
        return at + 4 <= end && qJsonHexCodeUnit(text, at, unit);
    };
    const std::string_view loneSurrogate = "holds a lone surrogate escape";
    const std::string_view notUtf8 = "holds bytes that are not UTF-8";
    while (i < end) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\\') {
            if (text[i + 1] != 'u') {
                i += 2;
                continue;
            }
            std::uint16_t unit = 0;
            if (!hexUnit(i + 2, unit)) return std::string(loneSurrogate);
            i += 6;
            if (unit >= 0xDC00 && unit <= 0xDFFF) return std::string(loneSurrogate);
            if (unit < 0xD800 || unit > 0xDBFF) continue;
            std::uint16_t low = 0;
            if (i + 6 > end || text[i] != '\\' || text[i + 1] != 'u' || !hexUnit(i + 2, low) || low < 0xDC00 ||
                low > 0xDFFF) {
                return std::string(loneSurrogate);
            }
            i += 6;
            continue;
        }
        if (byte < 0x80) {
            ++i;
            continue;
        }
        // The shortest form of one code point of U+0080 to U+10FFFF, never a surrogate.
        const std::size_t length = byte >= 0xC2 && byte <= 0xDF ? 2 : byte >= 0xE0 && byte <= 0xEF ? 3
                                   : byte >= 0xF0 && byte <= 0xF4                                 ? 4
                                                                                                   : 0;
        if (length == 0 || i + length > end) return std::string(notUtf8);
        std::uint32_t code = byte & (0xFFu >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) return std::string(notUtf8);
            code = (code << 6) | (next & 0x3Fu);
        }
        const std::uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::string(notUtf8);
        i += length;
    }
    return {};
}

// Refuses the value at its member: the message is the member's path followed by `what`.
[[noreturn]] void oRefuse(const TqSentPath& path, const char* rule, std::string_view what) {
    std::string at = path();
    const std::string message = at + std::string(what);
    throw TqUnkeptValueError(std::move(at), rule, message);
}

}  // namespace

TqUnkeptValueError::TqUnkeptValueError(std::string memberPath, std::string memberRule, const std::string& message)
    : std::runtime_error(message), path(std::move(memberPath)), rule(std::move(memberRule)) {}

TqUnkeptValueError::~TqUnkeptValueError() = default;

std::int32_t gSentInteger32(const TqServeJsonReader& reader, const TqServeJsonValue& value, const TqSentPath& path) {
    std::int32_t integer = 0;
    std::string at;
    std::string rule;
    std::string message;
    if (qServeIntegerValue(reader, value, INT32_MIN, INT32_MAX, integer, {}, at, rule, message)) return integer;
    // Worded again with the member's path, which is worked out only now.
    qServeIntegerValue(reader, value, INT32_MIN, INT32_MAX, integer, path(), at, rule, message);
    throw TqUnkeptValueError(std::move(at), std::move(rule), message);
}

bool gSentFlag(const TqServeJsonValue& value, const TqSentPath& path) {
    if (value.kind != TqServeJsonKind::Boolean) oRefuse(path, "type", " must be true or false");
    return value.end - value.begin == 4;  // "true"
}

double gSentNumber(const TqServeJsonReader& reader, const TqServeJsonValue& value, const TqSentPath& path) {
    if (value.kind != TqServeJsonKind::Number) oRefuse(path, "type", " must be a number");
    return gServeDouble(reader, value);
}

std::int64_t gSentLength(const TqServeJsonReader& reader, const TqServeJsonValue& value, TqLengthUnit unit,
                         const TqSentPath& path) {
    std::int64_t micrometres = 0;
    std::string at;
    std::string rule;
    std::string message;
    if (qServeLengthValue(reader, value, unit, micrometres, {}, at, rule, message)) return micrometres;
    // Worded again with the member's path, which is worked out only now.
    qServeLengthValue(reader, value, unit, micrometres, path(), at, rule, message);
    throw TqUnkeptValueError(std::move(at), std::move(rule), message);
}

std::wstring gSentKeptText(std::string_view text, const TqServeJsonValue& value, const TqSentPath& path) {
    if (value.kind == TqServeJsonKind::String) {
        if (const std::string reason = gUnkeptTextReason(text, value); !reason.empty()) {
            oRefuse(path, "unicode", " " + reason + ", which a layout workbook cannot keep");
        }
    }
    return gWideFromUtf8(gServeJsonObjectText(text, value));
}

TqLayoutScalarReaders gSentScalars(std::string_view text, std::string path) {
    const auto at = [text, path = std::move(path)](const TqServeJsonValue& value) -> TqSentPath {
        return [text, path, value] {
            std::uint64_t begin = 0;
            const TqServeJsonValue root = TqServeJsonReader{text}.gParseValue(begin, 0);
            return path + gServeJsonPathBelow(text, root, value.begin);
        };
    };
    return {
        [text, at](const TqServeJsonValue& value) { return gSentInteger32(TqServeJsonReader{text}, value, at(value)); },
        [at](const TqServeJsonValue& value) { return gSentFlag(value, at(value)); },
        [text, at](const TqServeJsonValue& value, TqLengthUnit unit) {
            return gSentLength(TqServeJsonReader{text}, value, unit, at(value));
        },
        [text, at](const TqServeJsonValue& value) { return gSentKeptText(text, value, at(value)); }};
}

}  // namespace zarncli
