#pragma once
// The numbers, lengths and truth values of the client's masterdata edits and setting document.
// The saves write them into the planner's files, so a value of the wrong JSON kind, or a number
// that the field cannot hold, is refused at the member (a fault located at the value, answered
// invalid_params with rule "type" or "range") instead of becoming 0 or false. A value of the
// right kind is read as the lenient readers read it, and the caller learns whether that is the
// value sent, so that a save can name each member it writes otherwise in its warnings.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/json_reader.h"

namespace zarncli {

// The literal true or false; any other kind throws "expected json boolean".
bool gServeCheckedBool(const TqServeJsonReader& reader, const TqServeJsonValue& value);

// An integer member read as gServeInteger reads it (a fraction or an exponent cut off at the
// first byte that is no digit), kept in 32 bits. `qAsSent` is false when that differs from the
// number sent (12.7 reads 12, 1e3 reads 1). A value that is no JSON number throws "expected json
// number"; a number beyond the 32-bit range throws a range fault.
struct TqServeCheckedInteger {
    std::int32_t value = 0;
    bool qAsSent = true;
};
TqServeCheckedInteger gServeCheckedInteger32(const TqServeJsonReader& reader, const TqServeJsonValue& value);

// A JSON number read as gServeDouble reads it; any other kind throws "expected json number", and
// a number that no double holds throws a range fault.
double gServeCheckedDouble(const TqServeJsonReader& reader, const TqServeJsonValue& value);

// A length in millimetres (a JSON number or a string of decimal millimetres) read as
// gServeMillimetres reads it; anything else throws with the reason it is no length.
std::int64_t gServeCheckedMillimetres(const TqServeJsonReader& reader, const TqServeJsonValue& value);

// Refuses a value of the right kind that a save cannot write so that the next load reads it as
// sent: a fault located at the value with the rule broken ("minimum", "maximum", "unicode",
// "readBack") and `message`, which names the member and says why.
[[noreturn]] void oRefuseUnsavableValue(const TqServeJsonValue& value, const std::string& rule,
                                        const std::string& message);

// The warning that a save took `member` (a path below the params or the document, such as
// "edits[0].moldCount") otherwise than sent: "<member> <what>.", e.g. "edits[0].moldCount was
// written as 0.".
void oAddMemberWarning(std::vector<std::wstring>& warnings, const std::string& member, const std::string& what);

}  // namespace zarncli
