#pragma once
// The response envelopes of the request protocol and the pieces of JSON output that every
// request handler shares: escaping narrow text, quoting wide text, numbers, the echo of the
// request id and member lookup in a request's params.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json_reader.h"

namespace zarncli {

// The request envelope of the layout methods: the raw JSON texts of the documentId, revision,
// sequence and case members, copied byte for byte from the frame, so that answers echo the
// three ids unchanged whatever JSON the client wrote, and the case reader gets the case.
struct TqServeStatefulCase {
    std::string documentId;
    std::string revision;
    std::string sequence;
    std::string caseText;
};

// Ids of this magnitude and above cannot be echoed exactly by every client (2 to the power 53).
inline constexpr unsigned long long kServeMaxSafeInteger = 9007199254740992ULL;

// Narrow text escaped for the inside of a JSON string, without quotes: quote, backslash,
// \b \f \n \r \t, other bytes below 0x20 as \u00XX (upper-case hex); every other byte as is.
std::string gJsonEscape(std::string_view text);

// A wide text as a quoted JSON string (UTF-8).
std::string gServeJsonString(std::wstring_view text);

// A double as a JSON number, as %.17g writes it in the classic locale. A value that is not
// finite is written as null, so that an answer always stays valid JSON.
std::string gServeJsonDouble(double value);

// The error envelope line {"id":<idText>,"error":{"code":..,"message":..,"params":<paramsText>}}.
// The id text and the params text are inserted unchanged and must be JSON.
std::string gServeError(std::string_view idText, std::string_view code, std::string_view message,
                        std::string_view paramsText);

// Whether a number token is an echoable id: decimal digits only, below 2 to the power 53.
bool qServeSafeInteger(std::string_view text);

// When the value is an echoable id (a non-empty string or a safe integer), replaces the id
// text with the value's token as written in the frame and returns true; otherwise leaves the
// id text alone and returns false.
bool qServeRequestId(std::string_view frame, const TqServeJsonValue& value, std::string& idText);

// The id text of a frame read again from the start: the echo of its last root "id" member, or
// "null" when anything fails. Never throws.
std::string gServeFrameIdJson(std::string_view frame) noexcept;

// The last member whose decoded key equals `key`, or none. Keys are decoded with
// gJsonStringAt; a key that cannot be decoded throws the decoder's error.
std::optional<TqServeJsonMember> gServeMember(std::string_view frame, const std::vector<TqServeJsonMember>& members,
                                              std::string_view key);
// The same, also counting the members with that key.
std::optional<TqServeJsonMember> gServeMember(std::string_view frame, const std::vector<TqServeJsonMember>& members,
                                              std::string_view key, std::size_t& count);

// The code and message every request answers with when its handling failed unexpectedly.
inline constexpr std::string_view kServeInternalErrorCode = "internal_error";
inline constexpr std::string_view kServeInternalErrorMessage = "Unexpected serve failure";

// The internal_error envelope with empty params.
std::string gServeInternalError(std::string_view idText);

}  // namespace zarncli
