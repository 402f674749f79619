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

inline void oPutUnsignedVarint(std::string& out, std::uint64_t value) {
    while (value >= 0x80) {
        oPutByte(out, static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    oPutByte(out, static_cast<std::uint8_t>(value));
}

// Zigzag keeps small negative values short: -1 is 1, 1 is 2.
inline void oPutSignedVarint(std::string& out, std::int64_t value) {
    const std::uint64_t bits = static_cast<std::uint64_t>(value);
    oPutUnsignedVarint(out, (bits << 1) ^ static_cast<std::uint64_t>(value >> 63));
}

// A run of integer fields of a record, each as a signed varint.
inline void oPutSignedRun(std::string& out, std::initializer_list<std::int64_t> values) {
    for (const std::int64_t value : values) oPutSignedVarint(out, value);
}

inline void oPutDouble(std::string& out, double value) {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i, bits >>= 8) oPutByte(out, static_cast<std::uint8_t>(bits & 0xFF));
}

inline void oPutNarrowText(std::string& out, std::string_view text) {
    oPutUnsignedVarint(out, text.size());
    out.append(text);
}

// Each character's code as an unsigned varint of its 32 bits.
inline void oPutWideText(std::string& out, std::wstring_view text) {
    oPutUnsignedVarint(out, text.size());
    for (const wchar_t c : text) oPutUnsignedVarint(out, static_cast<std::uint32_t>(c));
}

// A list: its element count, then each element as `putElement` writes it.
template <typename List, typename PutElement>
void oPutList(std::string& out, const List& list, PutElement putElement) {
    oPutUnsignedVarint(out, list.size());
    for (const auto& element : list) putElement(out, element);
}

}  // namespace tqlayout
