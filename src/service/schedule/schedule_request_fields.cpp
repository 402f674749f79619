/*
 * Turns members of a params object into typed values in two ways. The lenient readers return a
 * value and leave its judgement to the caller, with an absent member as a broken invariant. The
 * bool readers fill a violation at the first client mistake, which gServeScheduleInvalidParams
 * then turns into the answer. Strings are decoded from `frame` and numbers cut from `reader.text`
 * by the same value offsets, so both views must cover the same request text from the same start.
 */
#include "service/schedule/schedule_request_fields.h"

#include <charconv>
#include <cstddef>
#include <limits>
#include <optional>
#include <stdexcept>

#include "foundation/json_scanners.h"
#include "foundation/utf8.h"
#include "service/serve_envelope.h"
#include "service/serve_params.h"

namespace zarncli {

std::string gServeScheduleText(std::string_view frame, const std::vector<TqServeJsonMember>& members,
                               std::string_view key) {
    return gServeText(frame, gServeRequired(frame, members, key));
}

std::wstring gServeScheduleIdentifier(std::string_view frame, const std::vector<TqServeJsonMember>& members,
                                      std::string_view key) {
    return gWideFromUtf8(gServeScheduleText(frame, members, key));
}

// For example "42.9" gives 42 and "-5" gives 0, because the loop ends at the first character that
// is no digit.
std::uint64_t gServeScheduleUnsigned(std::string_view rawText) {
    std::size_t at = 0;
    while (at < rawText.size() && rawText[at] == '0') ++at;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (; at < rawText.size() && rawText[at] >= '0' && rawText[at] <= '9'; ++at) {
        const auto digit = static_cast<std::uint64_t>(rawText[at] - '0');
        // Tested before the multiplication, since unsigned arithmetic would wrap silently. With
        // value 1844674407370955161 a digit 5 still passes and gives the largest 64-bit number,
        // while a digit 6 lowers the bound to 1844674407370955160 and the result is 0.
        if (value > (kMax - digit) / 10) return 0;  // beyond 64 bits
        value = value * 10 + digit;
    }
    return value;
}

std::uint64_t gServeScheduleInteger(std::string_view frame, const TqServeJsonReader& reader,
                                    const std::vector<TqServeJsonMember>& members, std::string_view key) {
    const TqServeJsonValue value = gServeRequired(frame, members, key);
    // `end` is the offset just past the value, so the difference is the length of its raw text.
    return gServeScheduleUnsigned(reader.text.substr(value.begin, value.end - value.begin));
}

std::int32_t gServeCopyCount(std::string_view frame, const TqServeJsonReader& reader,
                             const std::vector<TqServeJsonMember>& members) {
    if (!gServeMember(frame, members, "copyCount")) return 1;
    // Taken as the 32-bit count the answers carry: the low 32 bits, as a signed number.
    return static_cast<std::int32_t>(gServeScheduleInteger(frame, reader, members, "copyCount"));
}

std::string gServeCopyCountJson(std::int32_t copyCount) {
    if (copyCount < 2) return {};
    return ",\"copyCount\":" + std::to_string(copyCount);
}

TqServeScheduleViolation gServeScheduleMissingMember(std::string_view path, std::string_view key) {
    return {std::string(path) + "." + std::string(key), "required", std::string(key) + " is required"};
}

TqServeScheduleViolation gServeScheduleWrongKind(std::string_view path, std::string_view key) {
    return {std::string(path) + "." + std::string(key), "type", std::string(key) + " has the wrong JSON type"};
}

bool qServeScheduleParamsObject(const TqServeJsonReader& reader, const TqServeJsonValue& params,
                                std::vector<TqServeJsonMember>& members, TqServeScheduleViolation& violation) {
    if (params.kind != TqServeJsonKind::Object) {
        violation = {"$.params", "type", "params has the wrong JSON type"};
        return false;
    }
    // The caller may pass a vector that still holds members of an earlier read.
    members.clear();
    // The members are gathered by parsing the object again from its first character; the local
    // offset keeps `params` unchanged.
    std::uint64_t at = params.begin;
    reader.gParseValue(at, 0, &members);
    return true;
}

bool qServeScheduleRequiredText(std::string_view frame, const std::vector<TqServeJsonMember>& members,
                                std::string_view key, std::string_view path, std::string& out,
                                TqServeScheduleViolation& violation) {
    const std::optional<TqServeJsonMember> member = gServeMember(frame, members, key);
    if (!member) {
        violation = gServeScheduleMissingMember(path, key);
        return false;
    }
    // Another JSON kind and a string that fails to decode both fall through to the same "type"
    // violation. Only std::runtime_error is caught, so a std::logic_error would still reach the
    // caller.
    if (member->value.kind == TqServeJsonKind::String) {
        try {
            out = gJsonStringAt(frame, member->value.begin);
            return true;
        } catch (const std::runtime_error&) {
            // A string the decoder refuses is the client's mistake too.
        }
    }
    violation = gServeScheduleWrongKind(path, key);
    return false;
}

bool qServeScheduleCount(const TqServeJsonReader& reader, const TqServeJsonValue& value, std::string_view path,
                         std::string_view key, std::int32_t minimum, std::int32_t& out,
                         TqServeScheduleViolation& violation) {
    constexpr std::int64_t kCountMaximum = 2147483647;
    if (value.kind != TqServeJsonKind::Number) {
        violation = gServeScheduleWrongKind(path, key);
        return false;
    }
    const std::string_view digits = reader.text.substr(value.begin, value.end - value.begin);
    // -1 stands for every number that is not plain digits, such as -1, 2.0 or 1e3. It fails the
    // range check below as long as `minimum` is 0 or more, as it is for the callers here.
    std::int64_t number = -1;
    // Ten digits at most keep the number within 64 bits, so from_chars cannot overflow. The limit
    // alone is not enough: 2147483648 also has ten digits and is refused by the range check.
    const bool qPlain =
        !digits.empty() && digits.size() <= 10 && digits.find_first_not_of("0123456789") == std::string_view::npos;
    if (qPlain) std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (number < minimum || number > kCountMaximum) {
        violation = {std::string(path) + "." + std::string(key), "integer",
                     std::string(key) + " must be an integer from " + std::to_string(minimum) + " to " +
                         std::to_string(kCountMaximum)};
        return false;
    }
    // The range check makes this narrowing exact; on a refusal `out` keeps its former value.
    out = static_cast<std::int32_t>(number);
    return true;
}

// Decodes into a local text first, so `out` is written only on success. The violation is a
// reference to the caller's object, which holds the mistake once this returns false.
bool TqServeScheduleMemberReader::qText(std::string_view key, std::wstring& out) {
    std::string text;
    if (!qServeScheduleRequiredText(frame, members, key, path, text, violation)) return false;
    out = gWideFromUtf8(text);
    return true;
}

bool TqServeScheduleMemberReader::qCount(std::string_view key, std::int32_t& out) {
    const std::optional<TqServeJsonMember> member = gServeMember(frame, members, key);
    if (!member) {
        violation = gServeScheduleMissingMember(path, key);
        return false;
    }
    return qServeScheduleCount(reader, member->value, path, key, 0, out, violation);
}

// Absence is no mistake here, unlike in qCount. A count that is present is checked strictly, so 0
// or 4294967298 is refused where gServeCopyCount would take the low 32 bits.
bool TqServeScheduleMemberReader::qCopyCount(std::int32_t& out) {
    const std::optional<TqServeJsonMember> member = gServeMember(frame, members, "copyCount");
    if (!member) {
        out = 1;
        return true;
    }
    return qServeScheduleCount(reader, member->value, path, "copyCount", 1, out, violation);
}

std::string gServeScheduleInvalidParams(std::string_view idText, const TqServeScheduleViolation& violation) {
    return gServeError(idText, "invalid_params", violation.message,
                       gServeValidationParams(violation.path, violation.rule));
}

// The order of the checks decides which mistake is reported when there are several: the object,
// then documentId, revision and sequence. Outputs read before a failure stay written, so a missing
// sequence leaves documentId and revision already set; callers should use them only after true.
bool qServeScheduleRequestHead(std::string_view frame, const TqServeJsonReader& reader,
                               const TqServeJsonValue& params, std::vector<TqServeJsonMember>& members,
                               std::string& documentId, std::uint64_t& revision, std::uint64_t& sequence,
                               TqServeScheduleViolation& violation) {
    if (!qServeScheduleParamsObject(reader, params, members, violation)) return false;
    if (!qServeScheduleRequiredText(frame, members, "documentId", "$.params", documentId, violation)) return false;
    for (const auto& [key, value] : {std::pair{"revision", &revision}, std::pair{"sequence", &sequence}}) {
        // Presence is tested first because gServeScheduleInteger treats an absent member as a
        // broken invariant and throws, while here it is the client's mistake.
        if (!gServeMember(frame, members, key)) {
            violation = gServeScheduleMissingMember("$.params", key);
            return false;
        }
        *value = gServeScheduleInteger(frame, reader, members, key);
    }
    return true;
}

}  // namespace zarncli
