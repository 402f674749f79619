#pragma once
// Little-endian reading and writing shared by the binary geometry member codecs.
#include <bit>
#include <cstddef>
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

// Appends the bit pattern of a double as eight bytes, least significant first.
inline void oAppendLittleEndianF64(std::vector<std::uint8_t>& bytes, double value) {
    oAppendLittleEndianU64(bytes, std::bit_cast<std::uint64_t>(value));
}

// A read position over member bytes. Every read checks the bytes left first; a read that does
// not fit fails without moving, so a decoder can never read past the member.
struct TqLittleEndianReader {
    const std::vector<std::uint8_t>& bytes;
    std::size_t at = 0;

    std::size_t gRemaining() const { return bytes.size() - at; }

    bool qReadU32(std::uint32_t& out) {
        if (gRemaining() < 4) {
            return false;
        }
        out = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            out |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
        }
        at += 4;
        return true;
    }
    bool qReadU64(std::uint64_t& out) {
        if (gRemaining() < 8) {
            return false;
        }
        out = 0;
        for (std::size_t i = 0; i < 8; ++i) {
            out |= static_cast<std::uint64_t>(bytes[at + i]) << (8 * i);
        }
        at += 8;
        return true;
    }
    bool qReadI32(std::int32_t& out) {
        std::uint32_t bits = 0;
        if (!qReadU32(bits)) {
            return false;
        }
        out = std::bit_cast<std::int32_t>(bits);
        return true;
    }
    bool qReadI64(std::int64_t& out) {
        std::uint64_t bits = 0;
        if (!qReadU64(bits)) {
            return false;
        }
        out = std::bit_cast<std::int64_t>(bits);
        return true;
    }
    bool qReadF64(double& out) {
        std::uint64_t bits = 0;
        if (!qReadU64(bits)) {
            return false;
        }
        out = std::bit_cast<double>(bits);
        return true;
    }
    // A 32-bit float widened to double.
    bool qReadF32(double& out) {
        std::uint32_t bits = 0;
        if (!qReadU32(bits)) {
            return false;
        }
        out = static_cast<double>(std::bit_cast<float>(bits));
        return true;
    }
};

}  // namespace zarncli
