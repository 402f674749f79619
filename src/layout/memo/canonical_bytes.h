#pragma once
// The primitives of the canonical byte strings that the layout memo keys questions by and that
// compare layout answers: single bytes, LEB128 varints (zigzag for signed values), doubles as
// their eight little-endian IEEE bytes, length-prefixed texts and lists. The strings are built
// in memory and compared, never parsed back.
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tqlayout {

inline void oPutByte(std::string& out, std::uint8_t value) { out.push_back(static_cast<char>(value)); }

inline void oPutBool(std::string& out, bool q) { oPutByte(out, q ? 1 : 0); }

// The varint bytes of `value` written from `at` on (at most ten); returns their end. Keys are
// built in bursts through small buffers, since a push per byte dominated their cost.
inline char* gPutVarintBytes(char* at, std::uint64_t value) {
    while (value >= 0x80) {
        *at++ = static_cast<char>(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    *at++ = static_cast<char>(static_cast<std::uint8_t>(value));
    return at;
}

// Zigzag keeps small negative values short: -1 is 1, 1 is 2.
inline std::uint64_t gZigzag(std::int64_t value) {
    const std::uint64_t bits = static_cast<std::uint64_t>(value);
    return (bits << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

inline void oPutUnsignedVarint(std::string& out, std::uint64_t value) {
    if (value < 0x80) {
        oPutByte(out, static_cast<std::uint8_t>(value));
        return;
    }
    char bytes[10];
    out.append(bytes, static_cast<std::size_t>(gPutVarintBytes(bytes, value) - bytes));
}

inline void oPutSignedVarint(std::string& out, std::int64_t value) { oPutUnsignedVarint(out, gZigzag(value)); }

// Room for a burst of varints, flushed whenever fewer than ten bytes are left.
struct TqVarintBurst {
    char bytes[96];
    char* end = bytes;

    void oPut(std::string& out, std::uint64_t value) {
        if (end > bytes + sizeof bytes - 10) oFlush(out);
        end = gPutVarintBytes(end, value);
    }
    void oFlush(std::string& out) {
        out.append(bytes, static_cast<std::size_t>(end - bytes));
        end = bytes;
    }
};

// A run of integer fields of a record, each as a signed varint.
inline void oPutSignedRun(std::string& out, std::initializer_list<std::int64_t> values) {
    TqVarintBurst burst;
    for (const std::int64_t value : values) burst.oPut(out, gZigzag(value));
    burst.oFlush(out);
}

inline void oPutDouble(std::string& out, double value) {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    char bytes[8];
    for (char& byte : bytes) {
        byte = static_cast<char>(static_cast<std::uint8_t>(bits & 0xFF));
        bits >>= 8;
    }
    out.append(bytes, sizeof bytes);
}

inline void oPutNarrowText(std::string& out, std::string_view text) {
    oPutUnsignedVarint(out, text.size());
    out.append(text);
}

// Each character's code as an unsigned varint of its 32 bits.
inline void oPutWideText(std::string& out, std::wstring_view text) {
    TqVarintBurst burst;
    burst.oPut(out, text.size());
    for (const wchar_t c : text) burst.oPut(out, static_cast<std::uint32_t>(c));
    burst.oFlush(out);
}

// A list: its element count, then each element as `putElement` writes it.
template <typename List, typename PutElement>
void oPutList(std::string& out, const List& list, PutElement putElement) {
    oPutUnsignedVarint(out, list.size());
    for (const auto& element : list) putElement(out, element);
}

}  // namespace tqlayout
