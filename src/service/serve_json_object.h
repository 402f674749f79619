#pragma once
// Member lookup over one JSON object of a request or a client document: the members listed
// once with their keys decoded, the last of repeated keys counting, and the lenient value
// rules of the request readers. Shared by every reader of nested client JSON. Values must come
// from a frame the strict reader has checked whole (every value a reader hands out does), so
// listing members again only finds token ends and checks nothing.
#include <cstdint>
#include <forward_list>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json_reader.h"

namespace zarncli {

class TqServeJsonObject {
public:
    // Throws TqServeJsonParseError "JSON value must be an object" at the value's offset.
    TqServeJsonObject(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& value);
    // An object whose members were listed already.
    TqServeJsonObject(std::string_view frame, const TqServeJsonReader& reader, std::vector<TqServeJsonMember> members);
    // The keys view the object's own storage, so a copy would view another's.
    TqServeJsonObject(const TqServeJsonObject&) = delete;
    TqServeJsonObject& operator=(const TqServeJsonObject&) = delete;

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
    // Keys that held escapes; list nodes keep the views valid, and an empty list allocates nothing.
    std::forward_list<std::string> decodedKeys_;
};

// Reads the items of an array value in order, each as an object: one pass over the array lists
// an item's members as it reads the item, so no item is parsed twice. Throws "JSON value must
// be an array" at the value, "JSON value must be an object" at an item of another kind; an
// item is read before the next one is looked at.
void oServeReadObjectItems(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& value,
                           const std::function<void(const TqServeJsonObject&)>& read);

// The decoded text of a string value; any other kind throws "expected json string".
std::string gServeJsonObjectText(std::string_view frame, const TqServeJsonValue& value);

}  // namespace zarncli
