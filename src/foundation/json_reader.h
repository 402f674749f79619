#pragma once
// The strict JSON reader: checks that a UTF-8 text is well-formed JSON and hands values back
// as spans (a kind and byte offsets into the text). It builds no tree and copies no strings or
// numbers; the members or items of a nested container are listed when asked for, by reading
// that container again from its first byte. Keys are never compared or decoded here, so
// duplicate keys are all kept in text order and the caller decides what they mean.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

enum class TqServeJsonKind : std::int32_t {
    Object = 0,
    Array = 1,
    String = 2,
    Number = 3,
    Boolean = 4,
    Null = 5,
};

// One value: the bytes from `begin` up to `end` are exactly its text.
struct TqServeJsonValue {
    TqServeJsonKind kind = TqServeJsonKind::Null;
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

// One object member; `keyOffset` is the key's opening quote (decode it with
// zarncli::gJsonStringAt).
struct TqServeJsonMember {
    std::uint64_t keyOffset = 0;
    TqServeJsonValue value;
};

// A syntax error with the byte offset where reading failed.
class TqServeJsonParseError : public std::runtime_error {
public:
    TqServeJsonParseError(const std::string& message, std::uint64_t offset);
    ~TqServeJsonParseError() override;

    std::uint64_t offset = 0;
};

// Values nested this deep below the root (containers or scalars) are refused.
inline constexpr std::int32_t kServeJsonMaxDepth = 256;

// A non-owning view of the text being read: the text must outlive the reader and every value
// and member taken from it.
struct TqServeJsonReader {
    std::string_view text;

    // Reads the whole text as exactly one JSON object and returns its members in text order.
    std::vector<TqServeJsonMember> gRootMembers() const;

    // Reads one value at `offset` (white space before it is skipped) and leaves `offset` just
    // past it. When `members` is given and the value is an object, the object's own members are
    // appended to it (never those of nested objects).
    TqServeJsonValue gParseValue(std::uint64_t& offset, std::int32_t depth,
                                 std::vector<TqServeJsonMember>* members = nullptr) const;

    // The items of an array value taken from this reader over the same text, in order.
    std::vector<TqServeJsonValue> gArrayItems(const TqServeJsonValue& value) const;

    // Throws TqServeJsonParseError; request readers use it to refuse a value at its offset.
    [[noreturn]] static void oThrowParseError(const std::string& message, std::uint64_t offset);
};
