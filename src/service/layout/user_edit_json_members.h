#pragma once
// Member lookup and value rules shared by the readers of the user-edit JSON forms: an object's
// members listed once with their keys decoded, the last of repeated keys counting, and the
// text and 32-bit integer rules. Also the small compact-object writer of those forms.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json_reader.h"

namespace zarncli {

class TqUserEditJsonObject {
public:
    // Throws TqServeJsonParseError "JSON value must be an object" at the value's offset.
    TqUserEditJsonObject(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& value);
    // An object whose members were listed already.
    TqUserEditJsonObject(std::string_view frame, const TqServeJsonReader& reader,
                         std::vector<TqServeJsonMember> members);
    // The keys view the object's own storage, so a copy would view another's.
    TqUserEditJsonObject(const TqUserEditJsonObject&) = delete;
    TqUserEditJsonObject& operator=(const TqUserEditJsonObject&) = delete;

    // The value of the last member with the key, or null.
    const TqServeJsonValue* gFind(std::string_view key) const;
    // The same; an absent key throws std::runtime_error "missing json key: <key>".
    const TqServeJsonValue& gRequired(std::string_view key) const;

    // Required members by value rule.
    std::string gText(std::string_view key) const;
    std::int64_t gInteger(std::string_view key) const;
    std::int32_t gInteger32(std::string_view key) const;  // the low 32 bits
    bool gBool(std::string_view key) const;
    double gDouble(std::string_view key) const;
    std::vector<TqServeJsonValue> gArray(std::string_view key) const;
    // An optional text: empty when the key is absent.
    std::string gOptionalText(std::string_view key) const;

    std::string_view frame;
    const TqServeJsonReader& reader;

private:
    void oIndexKeys();

    std::vector<TqServeJsonMember> members_;
    std::vector<std::string_view> keys_;
    std::deque<std::string> decodedKeys_;  // keys that held escapes; deque keeps views valid
};

// Reads the items of an array value in order, each as an object: one pass over the array lists
// an item's members as it reads the item, so no item is parsed twice. Throws "JSON value must
// be an array" at the value, "JSON value must be an object" at an item of another kind; an
// item is read before the next one is looked at.
void oReadObjectItems(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& value,
                      const std::function<void(const TqUserEditJsonObject&)>& read);

// The decoded text of a string value; any other kind throws "expected json string".
std::string gUserEditJsonText(std::string_view frame, const TqServeJsonValue& value);

// Appends one compact object member by member: "{", then key and value pairs separated by
// commas, then "}".
class TqUserEditJsonWriter {
public:
    explicit TqUserEditJsonWriter(std::string& out) : out_(out) {}
    void oRaw(std::string_view key, std::string_view json);
    void oText(std::string_view key, std::string_view text);
    void oInteger(std::string_view key, std::int64_t value);
    void oBool(std::string_view key, bool value);
    void oDouble(std::string_view key, double value);
    // Writes the key and gives the text to append the member's value to.
    std::string& gMember(std::string_view key);
    void oClose();

private:
    std::string& out_;
    bool qFirst_ = true;
};

void oAppendUserEditJsonInteger(std::string& out, std::int64_t value);

}  // namespace zarncli
