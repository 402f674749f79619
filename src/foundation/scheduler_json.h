#pragma once
// One JSON object held together with the list of its own root members, for the scheduler's
// document readers. Typed accessors take a member by key (the first of equal keys wins, keys
// compared after decoding) and convert its value with the text scanners at the value's offset.
// A nested object is read by taking its text out and making a new object of it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json_reader.h"

namespace zarncli {

struct TqSchedulerJsonObject {
    std::string text;
    // Always refers to this object's own `text`; copies and moves re-point it.
    TqServeJsonReader reader;
    std::vector<TqServeJsonMember> members;
    bool qValid = false;

    // An empty object that did not parse: every key is absent.
    TqSchedulerJsonObject();
    // Takes the text over and reads its root members. A strict object passes a
    // TqServeJsonParseError on; a lenient one keeps no members and sets qValid to false.
    explicit TqSchedulerJsonObject(std::string objectText, bool strict = true);

    TqSchedulerJsonObject(const TqSchedulerJsonObject& other);
    TqSchedulerJsonObject(TqSchedulerJsonObject&& other) noexcept;
    TqSchedulerJsonObject& operator=(const TqSchedulerJsonObject& other);
    TqSchedulerJsonObject& operator=(TqSchedulerJsonObject&& other) noexcept;
    ~TqSchedulerJsonObject() = default;
};

// Accessors by key. An absent key gives false / the fallback / an empty result; a present key
// with a value of the wrong kind throws the scanner's error (the container accessors answer a
// wrong kind like an absent key).
bool qJsonString(const TqSchedulerJsonObject& object, std::string_view key, std::wstring& out);
std::wstring gOptionalJsonString(const TqSchedulerJsonObject& object, std::string_view key,
                                 const std::wstring& fallback);
bool qJsonInt(const TqSchedulerJsonObject& object, std::string_view key, std::int32_t& out);
bool qJsonDouble(const TqSchedulerJsonObject& object, std::string_view key, double& out);
bool qJsonBool(const TqSchedulerJsonObject& object, std::string_view key, bool& out);
// A millimetre length (decimal number or string) in micrometres.
bool qJsonLength(const TqSchedulerJsonObject& object, std::string_view key, std::int64_t& out);
// The text of an object value; empty when absent or not an object.
std::string gJsonObject(const TqSchedulerJsonObject& object, std::string_view key);
// The first member with the key, or null. Points into `object.members`.
const TqServeJsonMember* gFindJsonMember(const TqSchedulerJsonObject& object, std::string_view key);
// The texts of the object items of an array value, other items skipped.
std::vector<std::string> gJsonArrayObjects(const TqSchedulerJsonObject& object, std::string_view key);
// The string items of an array value as wide text, other items skipped.
std::vector<std::wstring> gJsonArrayStrings(const TqSchedulerJsonObject& object, std::string_view key);

// The raw text of a value of this object's text, as it stands there.
inline std::string gJsonValueText(const TqSchedulerJsonObject& object, const TqServeJsonValue& value) {
    return object.text.substr(value.begin, value.end - value.begin);
}
// The decoded text of a string value of this object's text ("expected json string" otherwise).
std::wstring gJsonMemberString(const TqSchedulerJsonObject& object, const TqServeJsonValue& value);
// The members of an object value of this object's text; any other kind throws
// TqServeJsonParseError "JSON value must be an object" at the value's begin.
std::vector<TqServeJsonMember> gJsonObjectMembers(const TqSchedulerJsonObject& object, const TqServeJsonValue& value);

}  // namespace zarncli
