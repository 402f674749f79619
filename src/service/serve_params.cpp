/*
 * Turns the values of a request's params into native types and turns client mistakes into
 * "invalid_params" answers. The schema checks and strict value readers report through three
 * violation strings and a false result. The lenient readers return a plain value, so kind checks
 * have to come before them. The remaining functions look members up through TqServeJsonObject,
 * whose readers throw located faults. gServeParamsRefusal catches those and has
 * gServeClientMistakeError word them, and both the missing-member and the mistake answers take
 * their params from gServeValidationParams. Values are offsets into the frame, so a value must be
 * used with the text it was read from.
 */
#include "service/serve_params.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <locale>
#include <sstream>
#include <stdexcept>

#include "foundation/json_scanners.h"
#include "foundation/length_text.h"
#include "foundation/utf8.h"
#include "service/serve_json_object.h"

namespace zarncli {
namespace {

// The raw bytes of a value, so a string keeps its quotes and escapes. Offsets that do not fit the
// text show that a value was paired with another frame, which is a programming error and not a
// client mistake, hence the logic_error.
std::string_view valueBytes(std::string_view text, const TqServeJsonValue& value) {
    if (value.begin > value.end || value.end > text.size()) {
        throw std::logic_error("JSON value does not belong to this text");
    }
    return text.substr(value.begin, value.end - value.begin);
}

// Fills the three violation texts together and returns false, so that a check can report and fail
// in one return statement.
bool violation(std::string path, std::string_view rule, std::string message, std::string& violationPath,
               std::string& violationRule, std::string& violationMessage) {
    violationPath = std::move(path);
    violationRule.assign(rule);
    violationMessage = std::move(message);
    return false;
}

// Joins "$.params" and "width" to "$.params.width". The key goes in unescaped;
// gServeValidationParams escapes the whole path when it writes the answer.
std::string joinPath(std::string_view path, std::string_view key) {
    std::string out(path);
    out += '.';
    out += key;
    return out;
}

// The decimal text of a length value: the decoded string, or the number's own bytes.
std::string lengthText(const TqServeJsonReader& reader, const TqServeJsonValue& value) {
    // A string has to be decoded first, since its raw bytes hold quotes and perhaps escapes that
    // are no part of the length.
    if (value.kind == TqServeJsonKind::String) return gJsonStringAt(reader.text, value.begin);
    return std::string(valueBytes(reader.text, value));
}

}  // namespace

// Returns a copy of the value, so the result does not depend on the looked-up member, which is
// local here.
TqServeJsonValue gServeRequired(std::string_view frame, const std::vector<TqServeJsonMember>& members,
                                std::string_view key) {
    const std::optional<TqServeJsonMember> member = gServeMember(frame, members, key);
    if (!member) throw std::logic_error("required params member was not checked: " + std::string(key));
    return member->value;
}

std::string gServeText(std::string_view frame, const TqServeJsonValue& value) {
    // Only the start offset is handed over: the decoder finds the closing quote itself, and the
    // value's kind is not looked at here.
    return gJsonStringAt(frame, value.begin);
}

bool gServeBool(const TqServeJsonReader& reader, const TqServeJsonValue& value) {
    return valueBytes(reader.text, value) == "true";
}

std::int64_t gServeInteger(const TqServeJsonReader& reader, const TqServeJsonValue& value) {
    const std::string_view bytes = valueBytes(reader.text, value);
    std::int64_t result = 0;
    // from_chars stops at the first byte that is no digit, so "12.5" gives 12 and "1e3" gives 1.
    // The end pointer is ignored on purpose; qServeIntegerValue is the reader that insists on the
    // whole text.
    const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), result, 10);
    (void)end;
    return error == std::errc() ? result : 0;
}

double gServeDouble(const TqServeJsonReader& reader, const TqServeJsonValue& value) {
    std::istringstream in{std::string(valueBytes(reader.text, value))};
    // The classic locale keeps '.' as the decimal point whatever global locale the process has
    // set; with a comma locale "12.5" could stop at 12.
    in.imbue(std::locale::classic());
    in >> std::noskipws;
    double result = 0;
    in >> result;
    return result;
}

namespace {

// The plain form that client layouts write for every length, "-12.5" or "400", read without
// the general length parser: an optional minus, at most 15 digits in all and at most three
// decimals give the micrometres exactly, as the parser would (its digit limit lies above 15
// digits). Anything else is left to it.
constexpr std::size_t kPlainDigits = 15;

// Works in integers throughout, so no rounding can occur. For "-12.5" the whole part is 12 and the
// fraction 5 is scaled to 500, giving 12 * 1000 + 500 = 12500 and, with the sign, -12500. A false
// result means "not plain", not "invalid", and leaves the output untouched.
bool qPlainMillimetres(std::string_view text, std::int64_t& micrometres) {
    std::size_t i = 0;
    // The sign is kept apart from the digits because "-0.5" has the whole part 0, which could not
    // carry a minus.
    const bool qNegative = i < text.size() && text[i] == '-';
    if (qNegative) ++i;
    const std::size_t digitsStart = i;
    std::int64_t whole = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // Refuses on meeting a 16th digit. With at most 15 digits, whole * 1000 + fraction stays
        // below 10^18 and fits 64 bits, so the arithmetic below needs no overflow checks.
        if (i - digitsStart == kPlainDigits) return false;  // longer texts take the parser's own limits
        whole = whole * 10 + (text[i++] - '0');
    }
    // No digit before the point, as in "-" or ".5", is not the plain form.
    if (i == digitsStart) return false;
    std::int64_t fraction = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        const std::size_t fractionStart = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            // The second test counts whole and decimal digits together: fractionStart - 1 is the
            // position of the point, so subtracting digitsStart gives the number of whole digits.
            // With 13 whole digits two decimals are accepted and a third is refused.
            if (i - fractionStart == 3 || (i - fractionStart) + (fractionStart - 1 - digitsStart) == kPlainDigits) {
                return false;  // finer lengths are rounded, longer ones limited, by the parser
            }
            fraction = fraction * 10 + (text[i++] - '0');
        }
        const std::size_t decimals = i - fractionStart;
        if (decimals == 0) return false;
        // Scales the decimals read to thousandths: "5" becomes 500, "25" becomes 250, and three
        // decimals stay as they are.
        for (std::size_t d = decimals; d < 3; ++d) fraction *= 10;
    }
    // Bytes left over, such as the exponent in "1e3", send the text to the general parser.
    if (i != text.size()) return false;
    const std::int64_t value = whole * 1000 + fraction;
    micrometres = qNegative ? -value : value;
    return true;
}

}  // namespace

std::int64_t gServeMillimetres(const TqServeJsonReader& reader, const TqServeJsonValue& value) {
    std::int64_t micrometres = 0;
    // The quick path takes numbers only, because a string must be decoded before its digits can be
    // read. Whatever it declines is parsed again from the start below.
    if (value.kind == TqServeJsonKind::Number && qPlainMillimetres(valueBytes(reader.text, value), micrometres)) {
        return micrometres;
    }
    if (!qParseLengthUm(gWideFromUtf8(lengthText(reader, value)), TqLengthUnit::Millimetres, micrometres)) {
        return 0;
    }
    return micrometres;
}

// The order of the tests decides which rule is reported: a repeated member is refused as "unique"
// before its kind is looked at. An absent optional member passes with `member` empty, so callers
// must test it before use. On a "unique" or "type" failure `member` may still hold a value.
bool qServeSchemaMember(std::string_view frame, const std::vector<TqServeJsonMember>& members, std::string_view key,
                        TqServeJsonKind kind, bool required, std::string_view path,
                        std::optional<TqServeJsonMember>& member, std::string& violationPath,
                        std::string& violationRule, std::string& violationMessage) {
    std::size_t count = 0;
    member = gServeMember(frame, members, key, count);
    const std::string keyText(key);
    if (count == 0) {
        if (!required) return true;
        return violation(joinPath(path, key), "required", keyText + " is required", violationPath, violationRule,
                         violationMessage);
    }
    if (count > 1) {
        return violation(joinPath(path, key), "unique", keyText + " must occur exactly once", violationPath,
                         violationRule, violationMessage);
    }
    if (member->value.kind != kind) {
        return violation(joinPath(path, key), "type", keyText + " has the wrong JSON type", violationPath,
                         violationRule, violationMessage);
    }
    return true;
}

bool qServeOnlyProperties(std::string_view frame, const std::vector<TqServeJsonMember>& members,
                          const std::vector<std::string_view>& allowed, std::string_view path,
                          std::string& violationPath, std::string& violationRule, std::string& violationMessage) {
    for (const TqServeJsonMember& member : members) {
        const std::string key = gJsonStringAt(frame, member.keyOffset);
        if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
        // The path names the unsupported member, while the message names the object that holds it.
        return violation(joinPath(path, key), "additionalProperties",
                         std::string(path) + " contains an unsupported property", violationPath, violationRule,
                         violationMessage);
    }
    return true;
}

// The bounds are 64-bit but the result is 32-bit, so callers must give bounds that lie within the
// 32-bit range. `out` is written only on success.
bool qServeIntegerValue(const TqServeJsonReader& reader, const TqServeJsonValue& value, std::int64_t minimum,
                        std::int64_t maximum, std::int32_t& out, std::string_view path, std::string& violationPath,
                        std::string& violationRule, std::string& violationMessage) {
    const std::string notInteger = std::string(path) + " must be an integer";
    if (value.kind != TqServeJsonKind::Number) {
        return violation(std::string(path), "type", notInteger, violationPath, violationRule, violationMessage);
    }
    const std::string_view bytes = valueBytes(reader.text, value);
    std::int64_t integer = 0;
    const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), integer, 10);
    // The whole text must be consumed, so "12.0" and "1e3" fail although their values are whole. A
    // number beyond 64 bits also ends here, as "integer" and not as "maximum".
    if (error != std::errc() || end != bytes.data() + bytes.size()) {
        return violation(std::string(path), "integer", notInteger, violationPath, violationRule, violationMessage);
    }
    if (integer < minimum || integer > maximum) {
        return violation(std::string(path), integer < minimum ? "minimum" : "maximum",
                         std::string(path) + " is outside the supported integer range", violationPath, violationRule,
                         violationMessage);
    }
    // Reached only when the caller's own bounds are too wide: with a maximum of 3000000000 the
    // value 2500000000 passes the range test and throws here instead of being cut to 32 bits.
    if (integer < INT32_MIN || integer > INT32_MAX) {
        throw std::logic_error("integer bounds exceed the 32-bit destination");
    }
    out = static_cast<std::int32_t>(integer);
    return true;
}

bool qServeMillimetresValue(const TqServeJsonReader& reader, const TqServeJsonValue& value, std::int64_t& out,
                            std::string_view path, std::string& violationPath, std::string& violationRule,
                            std::string& violationMessage) {
    return qServeLengthValue(reader, value, TqLengthUnit::Millimetres, out, path, violationPath, violationRule,
                             violationMessage);
}

bool qServeLengthValue(const TqServeJsonReader& reader, const TqServeJsonValue& value, TqLengthUnit unit,
                       std::int64_t& out, std::string_view path, std::string& violationPath, std::string& violationRule,
                       std::string& violationMessage) {
    // The reason for a value that is neither number nor string: the parser is then not called, and
    // this text goes into the message as it stands.
    std::wstring reason = L"expected json number";
    // Parsed into a local first, so that a refused length leaves the caller's `out` as it was.
    std::int64_t micrometres = 0;
    if ((value.kind == TqServeJsonKind::Number || value.kind == TqServeJsonKind::String) &&
        qParseLengthUm(gWideFromUtf8(lengthText(reader, value)), unit, micrometres, &reason)) {
        out = micrometres;
        return true;
    }
    const char* const unitName =
        unit == TqLengthUnit::Inches ? " must be a length in inches: " : " must be a length in millimetres: ";
    return violation(std::string(path), "type", std::string(path) + unitName + gUtf8FromWide(reason), violationPath,
                     violationRule, violationMessage);
}

// The table pairs each key with the field it fills, and its order decides which missing key is
// returned. The loop goes on after a missing key, so that an error answer can still echo the
// members present: for {"revision":7} it stores "7" and returns "documentId". Fields of absent
// members keep their earlier content.
std::string gServeStatefulCaseMembers(std::string_view frame, const TqServeJsonReader& reader,
                                      const TqServeJsonValue& params, TqServeStatefulCase& statefulCase) {
    const TqServeJsonObject object(frame, reader, params);
    std::string missing;
    for (const auto& [key, field] :
         {std::pair{"documentId", &TqServeStatefulCase::documentId},
          std::pair{"revision", &TqServeStatefulCase::revision}, std::pair{"sequence", &TqServeStatefulCase::sequence},
          std::pair{"case", &TqServeStatefulCase::caseText}}) {
        if (const TqServeJsonValue* value = object.gFind(key)) {
            // Copies the raw bytes, so a string keeps its quotes and can be written back into an
            // answer as JSON without escaping.
            statefulCase.*field = std::string(frame.substr(value->begin, value->end - value->begin));
        } else if (missing.empty()) {
            missing = key;
        }
    }
    return missing;
}

void oServeStatefulCase(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& params,
                        TqServeStatefulCase& statefulCase) {
    // The case is filled before the throw, so the texts that were present remain available to the
    // caller. The exception is a plain runtime_error and carries no TqServeMemberFault.
    const std::string missing = gServeStatefulCaseMembers(frame, reader, params, statefulCase);
    if (!missing.empty()) throw std::runtime_error("missing json key: " + missing);
}

// Only presence counts: a member whose value is null is not missing. The order of `keys` decides
// which one is reported, and params that are no object throw even when `keys` is empty.
std::string gServeFirstMissingMember(std::string_view frame, const TqServeJsonReader& reader,
                                     const TqServeJsonValue& params, const std::vector<std::string_view>& keys) {
    const TqServeJsonObject object(frame, reader, params);
    for (const std::string_view key : keys) {
        if (object.gFind(key) == nullptr) return std::string(key);
    }
    return {};
}

std::string gServeRequiredMemberError(std::string_view idText, std::string_view key,
                                      const TqServeStatefulCase* statefulCase) {
    const std::string name(key);
    return gServeError(idText, "invalid_params", name + " is required",
                       gServeValidationParams("$.params." + name, "required", statefulCase));
}

// Builds the path in two parts: where the fault lies, then the key that is missing there. A
// "required" fault at the object ".layout" with the key "width" gives the path
// "$.params.layout.width" and the message "layout.width is required".
std::optional<std::string> gServeClientMistakeError(std::string_view idText, std::string_view frame,
                                                    const TqServeJsonValue& params, const std::exception& error,
                                                    const TqServeStatefulCase* statefulCase) {
    const std::optional<TqServeMemberFault> fault = gServeMemberFault(error);
    if (!fault) return std::nullopt;
    // A reader that worked on a copy of the text supplies its path in `at`, because its offsets
    // would not fit this frame; otherwise the path is found from the offset.
    std::string below = fault->at.empty() ? gServeJsonPathBelow(frame, params, fault->offset) : fault->at;
    if (!fault->key.empty()) below += '.' + fault->key;
    // Named below the params, as every missing member is named; the params value itself by its own name.
    const std::string name = below.empty() ? std::string("params") : below.substr(1);
    std::string message;
    if (fault->rule == "required") {
        message = name + " is required";
    } else if (fault->rule == "range") {
        message = name + " is out of range: " + error.what();
    } else if (fault->rule == "type") {
        message = name + " has the wrong JSON type: " + error.what();
    } else {
        message = error.what();  // a reader of its own words its refusals itself
    }
    return gServeError(idText, "invalid_params", message,
                       gServeValidationParams("$.params" + below, fault->rule, statefulCase));
}

// `statefulCase` is looked at only after `read` has thrown, so a `read` that fills the same case
// first gets those texts echoed in the refusal.
std::string gServeParamsRefusal(std::string_view idText, std::string_view frame, const TqServeJsonValue& params,
                                const TqServeStatefulCase* statefulCase, const std::function<std::string()>& read) {
    try {
        return read();
    } catch (const std::exception& error) {
        std::optional<std::string> refusal = gServeClientMistakeError(idText, frame, params, error, statefulCase);
        // Rethrows the exception being handled with its own type, so outer handlers see it
        // unchanged.
        if (!refusal) throw;
        return *std::move(refusal);
    }
}

std::string gServeTextParamRefusal(std::string_view idText, std::string_view frame, const TqServeJsonReader& reader,
                                   const TqServeJsonValue& params, std::string_view key, std::string& text) {
    // The object is built inside the callback so that params of the wrong kind are refused as an
    // answer too. An absent key is answered directly, without an exception. `text` is assigned
    // only after decoding has succeeded.
    return gServeParamsRefusal(idText, frame, params, nullptr, [&] {
        const TqServeJsonObject object(frame, reader, params);
        const TqServeJsonValue* value = object.gFind(key);
        if (value == nullptr) return gServeRequiredMemberError(idText, key, nullptr);
        text = gServeJsonObjectText(frame, *value);
        return std::string();
    });
}

// Without a case the result looks like {"path":"$.params.width","rule":"required"}. Path and rule
// are plain text and get escaped, but the case's texts are inserted as they are, so they must be
// raw JSON as gServeStatefulCaseMembers stores them; a decoded string would lose its quotes and
// break the answer.
std::string gServeValidationParams(std::string_view path, std::string_view rule,
                                   const TqServeStatefulCase* statefulCase) {
    std::string out = "{\"path\":\"";
    out += gJsonEscape(path);
    out += "\",\"rule\":\"";
    out += gJsonEscape(rule);
    out += '"';
    if (statefulCase != nullptr) {
        // The texts are echoed as the request had them; a member the request lacked has no text,
        // and is written as null so that the answer stays JSON.
        const auto raw = [](const std::string& text) -> std::string_view {
            return text.empty() ? std::string_view("null") : std::string_view(text);
        };
        out += ",\"documentId\":";
        out += raw(statefulCase->documentId);
        out += ",\"revision\":";
        out += raw(statefulCase->revision);
        out += ",\"sequence\":";
        out += raw(statefulCase->sequence);
    }
    out += '}';
    return out;
}

}  // namespace zarncli
