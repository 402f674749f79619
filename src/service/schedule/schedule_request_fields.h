#pragma once
// Readers of the members of one params object of the schedule methods, and the writer of the
// copy count member of their answers. Each reader takes the last member with its key, so a
// repeated key counts by its last occurrence. The text and integer readers need the member to
// be present: a handler tests presence first, and an absent member is a broken invariant
// (std::logic_error naming the key).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json_reader.h"

namespace zarncli {

// The decoded UTF-8 text of the member's JSON string; any other value throws the decoder's error.
std::string gServeScheduleText(std::string_view frame, const std::vector<TqServeJsonMember>& members,
                               std::string_view key);
// The same text as wide text.
std::wstring gServeScheduleIdentifier(std::string_view frame, const std::vector<TqServeJsonMember>& members,
                                      std::string_view key);

// The leading decimal digits of a value's raw text as an unsigned 64-bit number. It never
// fails: leading zeros are skipped, anything that does not start with a digit after them
// (a sign, a quote, a literal, a container) reads as 0, a fraction or an exponent is cut off,
// and a number beyond 64 bits reads as 0. Callers' own rules decide what a 0 means.
std::uint64_t gServeScheduleUnsigned(std::string_view rawText);
// gServeScheduleUnsigned of the member's raw value text.
std::uint64_t gServeScheduleInteger(std::string_view frame, const TqServeJsonReader& reader,
                                    const std::vector<TqServeJsonMember>& members, std::string_view key);

// The "copyCount" member taken as a 32-bit signed count; 1 when the object has none.
std::int32_t gServeCopyCount(std::string_view frame, const TqServeJsonReader& reader,
                             const std::vector<TqServeJsonMember>& members);
// ",\"copyCount\":<count>" for a count of 2 or more; nothing for a single copy or less.
std::string gServeCopyCountJson(std::int32_t copyCount);

// A client mistake in the params of a schedule method: where ("$.params.documentId"), the rule
// broken ("type", "required", or a reader's own) and the message that names the member. Such a
// mistake is answered "invalid_params", never as an engine fault.
struct TqServeScheduleViolation {
    std::string path;
    std::string rule;
    std::string message;
};

// The violations of a member `key` of an object at `path`: absent (rule "required", "<key> is
// required") or of the wrong JSON kind (rule "type", "<key> has the wrong JSON type").
TqServeScheduleViolation gServeScheduleMissingMember(std::string_view path, std::string_view key);
TqServeScheduleViolation gServeScheduleWrongKind(std::string_view path, std::string_view key);

// The members of the params value; false with path "$.params", rule "type" when it is not an
// object.
bool qServeScheduleParamsObject(const TqServeJsonReader& reader, const TqServeJsonValue& params,
                                std::vector<TqServeJsonMember>& members, TqServeScheduleViolation& violation);

// The decoded text of the last member `key` of an object at `path`: false with rule "required"
// ("<key> is required") when it is absent, or rule "type" ("<key> has the wrong JSON type")
// when it is no string or a string that does not decode.
bool qServeScheduleRequiredText(std::string_view frame, const std::vector<TqServeJsonMember>& members,
                                std::string_view key, std::string_view path, std::string& out,
                                TqServeScheduleViolation& violation);

// The head every edit-like request shares: the params object's members, "documentId" (a
// required text) and "revision" and "sequence", required but read leniently (another kind reads
// as 0 and fails the revision check later). False with the first violation.
bool qServeScheduleRequestHead(std::string_view frame, const TqServeJsonReader& reader,
                               const TqServeJsonValue& params, std::vector<TqServeJsonMember>& members,
                               std::string& documentId, std::uint64_t& revision, std::uint64_t& sequence,
                               TqServeScheduleViolation& violation);

// A count or cycle index of an edit or a selection, the member `key` of an object at `path`: a
// plain decimal number from `minimum` to 2147483647, the 32-bit slots the scheduler counts in
// (taking the low bits of a larger one would name another run than the one sent). False with
// rule "integer" for any other number, rule "type" for another JSON kind.
bool qServeScheduleCount(const TqServeJsonReader& reader, const TqServeJsonValue& value, std::string_view path,
                         std::string_view key, std::int32_t minimum, std::int32_t& out,
                         TqServeScheduleViolation& violation);

// The members of one object of the params at `path` (an edit operation, a selection) read one
// by one, keeping the first mistake: texts required, counts required from 0, the copy count 1
// when absent and from 1 otherwise, each under qServeScheduleCount's rule.
struct TqServeScheduleMemberReader {
    std::string_view frame;
    const TqServeJsonReader& reader;
    std::string_view path;
    std::vector<TqServeJsonMember> members;
    TqServeScheduleViolation& violation;

    bool qText(std::string_view key, std::wstring& out);
    bool qCount(std::string_view key, std::int32_t& out);
    bool qCopyCount(std::int32_t& out);
};

// The "invalid_params" error line of a violation; its params hold "path" and "rule" only.
std::string gServeScheduleInvalidParams(std::string_view idText, const TqServeScheduleViolation& violation);

}  // namespace zarncli
