#pragma once
// Member lookup over one JSON object of a request or a client document: the members listed
// once with their keys decoded, the last of repeated keys counting, and the lenient value
// rules of the request readers. Shared by every reader of nested client JSON. Values must come
// from a frame the strict reader has checked whole (every value a reader hands out does), so
// listing members again only finds token ends and checks nothing.
#include <cstdint>
#include <forward_list>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json_reader.h"

namespace zarncli {

// Where in the frame a reader met a client mistake: the offset of the value it refused (for a
// missing member, of the object that lacks it, and the member's key), and the rule broken:
// "type", "range" or "required". A value read from a copy of its text names its path below
// the params instead ("at", e.g. ".layout.placedRects[2]"), and a member read by a reader of
// its own may carry that reader's rule. The request service answers such a mistake
// invalid_params at the value's path; any other exception of a reader stays an engine fault.
struct TqServeMemberFault {
    std::uint64_t offset = 0;
    std::string key;
    std::string rule;
    std::string at;
};

// A value of the wrong kind or a missing member; the text is the reader's message.
class TqServeMemberError : public std::runtime_error, public TqServeMemberFault {
public:
    TqServeMemberError(const std::string& message, TqServeMemberFault fault);
    ~TqServeMemberError() override;
};

// A value of the right kind outside its range.
class TqServeMemberRangeError : public std::invalid_argument, public TqServeMemberFault {
public:
    TqServeMemberRangeError(const std::string& message, std::uint64_t offset);
    ~TqServeMemberRangeError() override;
};

// A container of the wrong kind, refused as the strict reader refuses a value (a parse error at
// the value's offset), with the fault that locates it.
class TqServeMemberKindError : public TqServeJsonParseError, public TqServeMemberFault {
public:
    TqServeMemberKindError(const std::string& message, std::uint64_t offset);
    ~TqServeMemberKindError() override;
};

// A mold angle read from a member, made by the factory's checked maker: an angle outside one
// turn throws TqServeMemberRangeError with the maker's message at the member's offset.
std::int32_t gServeCheckedMoldOrient(std::int64_t milliDeg, std::uint64_t offset);

// Throws TqServeMemberKindError "JSON value must be an object" or "... an array" at the value.
[[noreturn]] void oThrowServeMemberKind(const std::string& message, std::uint64_t offset);
// The items of an array value; any other kind throws TqServeMemberKindError.
std::vector<TqServeJsonValue> gServeArrayItems(const TqServeJsonReader& reader, const TqServeJsonValue& value);

// The fault a reader's exception carries, or null for any exception that no reader located.
std::optional<TqServeMemberFault> gServeMemberFault(const std::exception& error);

// The path of the value at `offset` below `root` (a value of `frame`), in the form ".a.b[2]"
// relative to the root; the deepest value whose text holds the offset.
std::string gServeJsonPathBelow(std::string_view frame, const TqServeJsonValue& root, std::uint64_t offset);

class TqServeJsonObject {
public:
    // Throws TqServeMemberKindError "JSON value must be an object" at the value's offset.
    TqServeJsonObject(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& value);
    // An object whose members were listed already; `begin` is its opening brace, which is found
    // before the first member when not given.
    TqServeJsonObject(std::string_view frame, const TqServeJsonReader& reader, std::vector<TqServeJsonMember> members);
    TqServeJsonObject(std::string_view frame, const TqServeJsonReader& reader, std::vector<TqServeJsonMember> members,
                      std::uint64_t begin);
    // The keys view the object's own storage, so a copy would view another's.
    TqServeJsonObject(const TqServeJsonObject&) = delete;
    TqServeJsonObject& operator=(const TqServeJsonObject&) = delete;

    // The value of the last member with the key, or null.
    const TqServeJsonValue* gFind(std::string_view key) const;
    // The same; an absent key throws TqServeMemberError "missing json key: <key>".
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

    std::uint64_t begin_ = 0;  // the opening brace in the frame
    std::vector<TqServeJsonMember> members_;
    std::vector<std::string_view> keys_;
    // Keys that held escapes; list nodes keep the views valid, and an empty list allocates nothing.
    std::forward_list<std::string> decodedKeys_;
};

// Reads the items of an array value in order, each as an object: one pass over the array lists
// an item's members as it reads the item, so no item is parsed twice. Throws TqServeMemberKindError
// "JSON value must be an array" at the value, "JSON value must be an object" at an item of
// another kind; an item is read before the next one is looked at.
void oServeReadObjectItems(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& value,
                           const std::function<void(const TqServeJsonObject&)>& read);

// The decoded text of a string value; any other kind throws TqServeMemberError "expected json
// string".
std::string gServeJsonObjectText(std::string_view frame, const TqServeJsonValue& value);

}  // namespace zarncli
