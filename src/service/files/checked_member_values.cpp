/*
 * Puts strict checks in front of the lenient readers. A checked read first looks at the JSON kind,
 * then tests that the text can be held by the target, and only then lets the lenient reader
 * produce the value, so an accepted member reads the same on both routes. Refusals are thrown with
 * the value's offset in the text, from which the fault can be located.
 */
#include "service/files/checked_member_values.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "foundation/json_scanners.h"
#include "foundation/length_text.h"
#include "foundation/utf8.h"
#include "service/serve_json_object.h"
#include "service/serve_params.h"

namespace zarncli {

namespace {

[[noreturn]] void oThrowWrongKind(const char* expected, const TqServeJsonValue& value) {
    throw TqServeMemberError(expected, {value.begin, {}, "type", {}});
}

// The view points into the reader's text and covers exactly the token.
std::string_view gNumberBytes(const TqServeJsonReader& reader, const TqServeJsonValue& value) {
    if (value.kind != TqServeJsonKind::Number) oThrowWrongKind("expected json number", value);
    return reader.text.substr(value.begin, value.end - value.begin);
}

// The number a JSON number token stands for, or none when no double holds it.
bool qNumberValue(std::string_view bytes, double& number) {
    // The whole token must be consumed; 1e999 fails here with an out-of-range error.
    const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), number);
    return error == std::errc() && end == bytes.data() + bytes.size() && std::isfinite(number);
}

}  // namespace

bool gServeCheckedBool(const TqServeJsonReader& reader, const TqServeJsonValue& value) {
    if (value.kind != TqServeJsonKind::Boolean) oThrowWrongKind("expected json boolean", value);
    return gServeBool(reader, value);
}

TqServeCheckedInteger gServeCheckedInteger32(const TqServeJsonReader& reader, const TqServeJsonValue& value) {
    const std::string_view bytes = gNumberBytes(reader, value);
    constexpr std::int64_t kLow = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kHigh = std::numeric_limits<std::int32_t>::max();
    std::int64_t whole = 0;
    // Plain integers end here: 42 is returned as sent. For 12.7 the parse stops at the point, so
    // the token goes on to the double check below.
    const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), whole);
    if (error == std::errc() && end == bytes.data() + bytes.size() && whole >= kLow && whole <= kHigh) {
        return {static_cast<std::int32_t>(whole), true};
    }
    double sent = 0;
    // Both limits are exact as doubles, so the comparison is too. It judges the number sent, not
    // the cut one: 3000000000 is refused, and so is 1e10, though its leading digit alone would
    // fit.
    if (!qNumberValue(bytes, sent) || sent < static_cast<double>(kLow) || sent > static_cast<double>(kHigh)) {
        throw TqServeMemberRangeError("expected a number from -2147483648 to 2147483647", value.begin);
    }
    const auto read = static_cast<std::int32_t>(gServeInteger(reader, value));
    // 12.0 reads 12 and counts as sent, while 12.7 also reads 12 but does not.
    return {read, static_cast<double>(read) == sent};
}

double gServeCheckedDouble(const TqServeJsonReader& reader, const TqServeJsonValue& value) {
    double sent = 0;
    // The parsed number serves only as the test and is dropped.
    if (!qNumberValue(gNumberBytes(reader, value), sent)) {
        throw TqServeMemberRangeError("the number does not fit a double", value.begin);
    }
    return gServeDouble(reader, value);
}

std::int64_t gServeCheckedMillimetres(const TqServeJsonReader& reader, const TqServeJsonValue& value) {
    if (value.kind != TqServeJsonKind::Number && value.kind != TqServeJsonKind::String) {
        oThrowWrongKind("expected json number", value);
    }
    // A string is decoded first so that escapes are resolved; a number is taken as its raw bytes.
    const std::string text = value.kind == TqServeJsonKind::String
                                 ? gJsonStringAt(reader.text, value.begin)
                                 : std::string(reader.text.substr(value.begin, value.end - value.begin));
    std::int64_t micrometres = 0;
    std::wstring reason;
    // Parsed here for the verdict and the reason; the micrometres returned come from the lenient
    // reader.
    if (!qParseLengthUm(gWideFromUtf8(text), TqLengthUnit::Millimetres, micrometres, &reason)) {
        throw TqServeMemberError(gUtf8FromWide(reason), {value.begin, {}, "type", {}});
    }
    return gServeMillimetres(reader, value);
}

void oRefuseUnsavableValue(const TqServeJsonValue& value, const std::string& rule, const std::string& message) {
    throw TqServeMemberError(message, {value.begin, {}, rule, {}});
}

void oAddMemberWarning(std::vector<std::wstring>& warnings, const std::string& member, const std::string& what) {
    // The closing full stop is added here, so `what` comes without one.
    warnings.push_back(gWideFromUtf8(member + " " + what + "."));
}

}  // namespace zarncli
