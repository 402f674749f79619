/*
 * Reads single JSON values for the layout document and throws TqUnkeptValueError, with the
 * member's path and rule, when one cannot be kept as sent. Paths arrive as functions, so an
 * accepted value does not pay for finding its place in the document. gSentScalars bundles four of
 * these readers for the layout reader, which knows values only by their offsets in its own text.
 */
#include "service/files/layout_file_sent_values.h"

#include <utility>

#include "foundation/json_scanners.h"
#include "foundation/utf8.h"
#include "service/serve_json_object.h"
#include "service/serve_params.h"

namespace zarncli {

namespace {

// Refuses the value at its member: the message is the member's path followed by `what`.
[[noreturn]] void oRefuse(const TqSentPath& path, const char* rule, std::string_view what) {
    // Held in a variable because it is needed twice: the message copies it before it is moved into
    // the error.
    std::string at = path();
    const std::string message = at + std::string(what);
    throw TqUnkeptValueError(std::move(at), rule, message);
}

}  // namespace

TqUnkeptValueError::TqUnkeptValueError(std::string memberPath, std::string memberRule, const std::string& message)
    : std::runtime_error(message), path(std::move(memberPath)), rule(std::move(memberRule)) {}

TqUnkeptValueError::~TqUnkeptValueError() = default;

// The first attempt passes an empty path, and only a refusal runs `path`, which for a layout
// member means parsing the text again. The second attempt fails the same way and is made for its
// wording.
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
    // The kind is already known to be Boolean, so the length decides: "true" spans 4 characters,
    // "false" 5.
    return value.end - value.begin == 4;  // "true"
}

double gSentNumber(const TqServeJsonReader& reader, const TqServeJsonValue& value, const TqSentPath& path) {
    if (value.kind != TqServeJsonKind::Number) oRefuse(path, "type", " must be a number");
    return gServeDouble(reader, value);
}

// Returns micrometres whatever the unit sent; 1 inch is 25400 of them. A refusal is worded in two
// passes, as for integers.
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
        // Must look at the raw JSON spelling, before decoding hides what was sent. Values of
        // another kind skip this test and are left to gServeJsonObjectText below.
        if (const std::string_view reason = gJsonStringUnspeltReason(text, value.begin); !reason.empty()) {
            oRefuse(path, "unicode", " " + std::string(reason) + ", which a layout workbook cannot keep");
        }
    }
    return gWideFromUtf8(gServeJsonObjectText(text, value));
}

// The returned readers hold `text` as a view, so its characters must outlive them, and they accept
// only values parsed from that same text.
TqLayoutScalarReaders gSentScalars(std::string_view text, std::string path) {
    const auto at = [text, path = std::move(path)](const TqServeJsonValue& value) -> TqSentPath {
        return [text, path, value] {
            std::uint64_t begin = 0;
            // A value carries its offset but not its path, so on a refusal the whole text is
            // parsed again and searched for the member that begins there. The result is joined to
            // the prefix, here the path of the layout itself.
            const TqServeJsonValue root = TqServeJsonReader{text}.gParseValue(begin, 0);
            return path + gServeJsonPathBelow(text, root, value.begin);
        };
    };
    // Filled by position: integer, flag, length, kept text. The order has to match the fields of
    // TqLayoutScalarReaders.
    return {
        [text, at](const TqServeJsonValue& value) { return gSentInteger32(TqServeJsonReader{text}, value, at(value)); },
        [at](const TqServeJsonValue& value) { return gSentFlag(value, at(value)); },
        [text, at](const TqServeJsonValue& value, TqLengthUnit unit) {
            return gSentLength(TqServeJsonReader{text}, value, unit, at(value));
        },
        [text, at](const TqServeJsonValue& value) { return gSentKeptText(text, value, at(value)); }};
}

}  // namespace zarncli
