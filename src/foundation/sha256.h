#pragma once
// SHA-256: the hash behind every content identity and fingerprint of the engine.
//
// Usage: default-construct a TqSha256State (it starts at the initial hash value), feed it
// with oSha256Update as often as needed, then take the 32 bytes with gSha256Digest.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct TqSha256State {
    std::array<std::uint32_t, 8> h{0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au,
                                   0x510e527fu, 0x9b05688cu, 0x1f83d9abu, 0x5be0cd19u};
    std::array<std::uint8_t, 64> block{};
    std::uint64_t byteCount = 0;
    std::uint64_t blockFill = 0;
};

// Adds message bytes; any length, zero included, in any number of calls.
void oSha256Update(TqSha256State& state, const void* bytes, std::size_t length);

// The compression function over one 64-byte block, added into the eight chaining words.
void oSha256Compress(std::array<std::uint32_t, 8>& words, const std::uint8_t* block);

// Pads, compresses the last block(s) and gives the digest. The state is used up.
std::array<std::uint8_t, 32> gSha256Digest(TqSha256State& state);

namespace zarncli {

// Compression of consecutive 64-byte blocks. The dispatching form picks the processor's SHA
// instructions when present; the portable form is always available (and is what tests compare
// against).
void oSha256CompressBlocks(std::array<std::uint32_t, 8>& words, const std::uint8_t* blocks, std::size_t blockCount);
void oSha256CompressBlocksPortable(std::array<std::uint32_t, 8>& words, const std::uint8_t* blocks,
                                   std::size_t blockCount);
// True when this processor has the x86 SHA extensions and the accelerated path is in use.
bool qSha256HardwareAvailable();
// Only valid when qSha256HardwareAvailable() is true.
void oSha256CompressBlocksHardware(std::array<std::uint32_t, 8>& words, const std::uint8_t* blocks,
                                   std::size_t blockCount);

// Lower-case hexadecimal of a digest: two digits per byte, high half first (64 characters).
std::string gSha256Hex(const std::array<std::uint8_t, 32>& digest);
// The SHA-256 of bytes held in memory, in that form.
std::string gSha256HexOf(std::span<const std::uint8_t> bytes);

// The SHA-256 of a file as "sha256:" + 64 lower-case hex digits. On failure `message` gets the
// reason, `digestText` is left as it was and the result is false.
bool qSha256File(std::wstring_view path, std::string& digestText, std::string& message);

}  // namespace zarncli
