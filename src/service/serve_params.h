#pragma once
// Readers of a request's params. The schema checks are strict: they report a violation as a
// JSON path, a rule word and an English message, which a handler answers with an
// "invalid_params" envelope whose params come from gServeValidationParams. The typed readers
// are lenient (false or 0 for anything unexpected) and are only meant for values whose kind
// the handler has checked already.
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json_reader.h"
#include "foundation/length_text.h"
#include "service/serve_envelope.h"

namespace zarncli {

// The value of the last member with `key`. The caller must have checked that the key is
// present; an absent key is a broken invariant (std::logic_error).
TqServeJsonValue gServeRequired(std::string_view frame, const std::vector<TqServeJsonMember>& members,
                                std::string_view key);

// The decoded UTF-8 text of a string value; any other value throws the decoder's error.
std::string gServeText(std::string_view frame, const TqServeJsonValue& value);

// Lenient readers: never report, give false / 0 for anything they cannot read.
// True exactly when the value's bytes are "true".
bool gServeBool(const TqServeJsonReader& reader, const TqServeJsonValue& value);
// An optional "-" and decimal digits from the start of the bytes; a fraction or exponent is
// cut off; anything else, or a number beyond 64 bits, gives 0.
std::int64_t gServeInteger(const TqServeJsonReader& reader, const TqServeJsonValue& value);
// The number read from the start of the bytes in the classic locale, or 0.
double gServeDouble(const TqServeJsonReader& reader, const TqServeJsonValue& value);
// A millimetre length (number or decimal string) in micrometres; 0 when the text is not a
// length. A typo becomes 0 mm here without a word, so a handler reading a length it has not
// validated uses qServeMillimetresValue instead.
std::int64_t gServeMillimetres(const TqServeJsonReader& reader, const TqServeJsonValue& value);

// Checks of a params object. On false the three violation texts are replaced; on true they
// are left as they were.
//
// The member `key` of an object at `path`: counted by decoded key; absent ("required" when
// required), repeated ("unique", also when optional) or of another kind ("type") fails.
// `member` gets the last member with the key, or none.
bool qServeSchemaMember(std::string_view frame, const std::vector<TqServeJsonMember>& members, std::string_view key,
                        TqServeJsonKind kind, bool required, std::string_view path,
                        std::optional<TqServeJsonMember>& member, std::string& violationPath,
                        std::string& violationRule, std::string& violationMessage);
// The first member whose key is not in `allowed` fails with "additionalProperties".
bool qServeOnlyProperties(std::string_view frame, const std::vector<TqServeJsonMember>& members,
                          const std::vector<std::string_view>& allowed, std::string_view path,
                          std::string& violationPath, std::string& violationRule, std::string& violationMessage);
// A number whose bytes are exactly a 64-bit decimal integer within [minimum, maximum], stored
// in `out`; otherwise "type", "integer", "minimum" or "maximum".
bool qServeIntegerValue(const TqServeJsonReader& reader, const TqServeJsonValue& value, std::int64_t minimum,
                        std::int64_t maximum, std::int32_t& out, std::string_view path, std::string& violationPath,
                        std::string& violationRule, std::string& violationMessage);
// The checked form of gServeMillimetres: a number or a string whose text reads as a
// millimetre length, stored in `out`; otherwise rule "type" with path + " must be a length in
// millimetres: " + the reason.
bool qServeMillimetresValue(const TqServeJsonReader& reader, const TqServeJsonValue& value, std::int64_t& out,
                            std::string_view path, std::string& violationPath, std::string& violationRule,
                            std::string& violationMessage);
// The same for a length in `unit` ("... must be a length in inches: " for inches).
bool qServeLengthValue(const TqServeJsonReader& reader, const TqServeJsonValue& value, TqLengthUnit unit,
                       std::int64_t& out, std::string_view path, std::string& violationPath, std::string& violationRule,
                       std::string& violationMessage);

// Fills the texts of the stateful case members the params object has, each the byte span of
// the last member with its decoded key, and returns the first of "documentId", "revision",
// "sequence" and "case" that it lacks (empty when none). Params that are not an object throw the
// parse error "JSON value must be an object".
std::string gServeStatefulCaseMembers(std::string_view frame, const TqServeJsonReader& reader,
                                      const TqServeJsonValue& params, TqServeStatefulCase& statefulCase);
// The same, throwing std::runtime_error "missing json key: <key>" for a missing member, since no
// layout method can go on without one.
void oServeStatefulCase(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& params,
                        TqServeStatefulCase& statefulCase);
// The first of the keys that the params object lacks, or empty when it has them all.
std::string gServeFirstMissingMember(std::string_view frame, const TqServeJsonReader& reader,
                                     const TqServeJsonValue& params, const std::vector<std::string_view>& keys);
// The "invalid_params" answer of a missing member: path "$.params.<key>", rule "required",
// message "<key> is required", and the stateful case's texts where the method has them.
std::string gServeRequiredMemberError(std::string_view idText, std::string_view key,
                                      const TqServeStatefulCase* statefulCase);

// The "invalid_params" answer of a client mistake that a reader of the params refused with a
// fault located in the frame (gServeMemberFault): the path of the refused value below
// "$.params" (for a missing member the object's path and the key), the fault's rule, and a
// message that names the member and gives the reader's text (the reader's text alone for a
// rule of a reader of its own); the stateful case's texts where the method has them. Null for
// an exception that carries no such fault.
std::optional<std::string> gServeClientMistakeError(std::string_view idText, std::string_view frame,
                                                    const TqServeJsonValue& params, const std::exception& error,
                                                    const TqServeStatefulCase* statefulCase);

// Runs `read`, a reader of a request's params that returns the answer refusing them (empty when
// they were read), and returns its answer. A client mistake that the reader throws, located in the
// frame, is answered as gServeClientMistakeError words it (with the stateful case's texts where
// the method has them); any other exception passes on as an engine fault.
std::string gServeParamsRefusal(std::string_view idText, std::string_view frame, const TqServeJsonValue& params,
                                const TqServeStatefulCase* statefulCase, const std::function<std::string()>& read);
// The params of a method that reads one string member `key` of its params object: the decoded
// text in `text` and an empty answer, or the answer that refuses the params: the member absent
// (gServeRequiredMemberError), the params no object or the member no string (invalid_params, rule
// "type", at the params or at the member).
std::string gServeTextParamRefusal(std::string_view idText, std::string_view frame, const TqServeJsonReader& reader,
                                   const TqServeJsonValue& params, std::string_view key, std::string& text);

// The params object of an "invalid_params" envelope: "path" and "rule", then, with a stateful
// case, its documentId, revision and sequence as the raw JSON they were in the request.
std::string gServeValidationParams(std::string_view path, std::string_view rule,
                                   const TqServeStatefulCase* statefulCase = nullptr);

}  // namespace zarncli
