#pragma once
// The strict readers of the row blocks of a schedule case ("loadProducts", "jobExceptions",
// "rooms", the rows of "netting", the preview loads): a block that must be an array is cut
// into the raw texts of its rows, a required member of a row object is read as text, whole
// number, truth value or raw JSON, and the members a checker does not support are reported as
// one failure text. A missing or mistyped member throws std::runtime_error with a fixed text
// naming the key: a wrong expectation is a fault of the case file, not a difference to list.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "devtools/expect_checks.h"
#include "foundation/scheduler_json.h"

namespace zarncli {

// The raw texts of the elements of the array `blockText`, in order, each exactly from its first
// to its last character; the elements may be of any kind. Anything but an array throws
// "machine expectation must be an array".
std::vector<std::string> gMachineExpectationRows(std::string_view blockText);

// The first member with the key. A string, decoded ("machine expectation requires string <key>").
std::wstring gMachineExpectationText(const TqSchedulerJsonObject& row, std::string_view key);
// A number whose value is whole and fits 32 bits: 5, 5.0, 5e0 and -0 are whole, 5.5 and
// 2147483648 are not ("machine expectation requires integer <key>").
std::int32_t gMachineExpectationInt(const TqSchedulerJsonObject& row, std::string_view key);
// Whether the member is a number whose value is whole and fits 32 bits, and that value; false
// for a null member.
bool qMachineExpectationWhole(const TqSchedulerJsonObject& row, const TqServeJsonMember* member, std::int32_t& out);
// true or false ("machine expectation requires boolean <key>").
bool gMachineExpectationBool(const TqSchedulerJsonObject& row, std::string_view key);
// The value's text as it stands, of any kind, null included ("machine expectation requires <key>").
std::string gMachineExpectationRaw(const TqSchedulerJsonObject& row, std::string_view key);

// Appends "<label> contains unsupported members: <rest>" when the object has members outside
// `allowedKeys`; the rest is the object without the allowed members and with every ASCII
// white-space byte removed, inside strings too. A text without an opening brace is reported whole.
void oExpectMachineMembers(std::string_view objectText, const std::vector<std::string>& allowedKeys,
                           std::wstring_view label, TqCliErrorList& failures);

}  // namespace zarncli
