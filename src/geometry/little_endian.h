#pragma once
// Little-endian writing shared by the binary geometry member codecs.
#include <cstdint>
#include <vector>

namespace zarncli {

// Appends the low 32 bits of value as four bytes, least significant first.
inline void oAppendLittleEndianU32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value >> 16));
    bytes.push_back(static_cast<std::uint8_t>(value >> 24));
}

// Appends all 64 bits of value as eight bytes, least significant first (signed values in two's
// complement go through this as their unsigned bit pattern).
inline void oAppendLittleEndianU64(std::vector<std::uint8_t>& bytes, std::uint64_t value) {
    oAppendLittleEndianU32(bytes, static_cast<std::uint32_t>(value));
    oAppendLittleEndianU32(bytes, static_cast<std::uint32_t>(value >> 32));
}

}  // namespace zarncli
