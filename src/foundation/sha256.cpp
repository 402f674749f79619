/*
 * Computes SHA-256 over memory, files or data fed in pieces. oSha256Update gathers bytes into
 * 64-byte blocks and passes full ones to oSha256CompressBlocks, which runs the hardware or the
 * portable compression; gSha256Digest then pads the rest and writes out the chaining words. The
 * state carries those words, the unfinished block and the total byte count from call to call, so
 * pieces must arrive in message order. The file and in-memory helpers are built on the same update
 * and digest steps.
 */
#include "foundation/sha256.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/regular_file.h"
#include "foundation/sha256_constants.h"
#include "foundation/utf8.h"

namespace {

// n must lie in 1 to 31: with 0 the left shift would be by 32, which is undefined for a 32-bit
// value. The callers here use 2 to 25.
inline std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

inline std::uint32_t loadBigEndian(const std::uint8_t* p) {
    // Each byte is widened to unsigned before shifting, so a high first byte cannot overflow a
    // signed int. Bytes 61 62 63 80 (hex) give 0x61626380 on a machine of either byte order.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

using CompressBlocks = void (*)(std::array<std::uint32_t, 8>&, const std::uint8_t*, std::size_t);

CompressBlocks chosenCompression() {
    // The processor is asked once, on the first call; initialisation of a local static is
    // thread-safe, and later calls reuse the pointer.
    static const CompressBlocks chosen = zarncli::qSha256HardwareAvailable() ? &zarncli::oSha256CompressBlocksHardware
                                                                             : &zarncli::oSha256CompressBlocksPortable;
    return chosen;
}

}  // namespace

namespace zarncli {

void oSha256CompressBlocksPortable(std::array<std::uint32_t, 8>& words, const std::uint8_t* blocks,
                                   std::size_t blockCount) {
    for (std::size_t b = 0; b < blockCount; ++b, blocks += 64) {
        std::uint32_t w[64];
        for (int i = 0; i < 16; ++i) w[i] = loadBigEndian(blocks + 4 * i);
        // Stretches the 16 message words to 64, each from four earlier ones: w[16] comes from
        // w[0], w[1], w[9] and w[14]. Sums wrap modulo 2^32, as the algorithm requires, so the
        // words must stay unsigned.
        for (int i = 16; i < 64; ++i) {
            const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::uint32_t a = words[0], bb = words[1], c = words[2], d = words[3];
        std::uint32_t e = words[4], f = words[5], g = words[6], h = words[7];
        for (int i = 0; i < 64; ++i) {
            const std::uint32_t s1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
            const std::uint32_t choose = (e & f) ^ (~e & g);
            const std::uint32_t t1 = h + s1 + choose + kSha256RoundConstants[i] + w[i];
            const std::uint32_t s0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
            const std::uint32_t majority = (a & bb) ^ (a & c) ^ (bb & c);
            const std::uint32_t t2 = s0 + majority;
            // The variables shift down from h to a, so each is read before it is overwritten; t1
            // and t2 were taken from the old values beforehand.
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = bb;
            bb = a;
            a = t1 + t2;
        }
        // The block's result is added to the words it started from, and the next block starts from
        // that sum. Blocks therefore cannot be reordered or compressed independently.
        words[0] += a;
        words[1] += bb;
        words[2] += c;
        words[3] += d;
        words[4] += e;
        words[5] += f;
        words[6] += g;
        words[7] += h;
    }
}

void oSha256CompressBlocks(std::array<std::uint32_t, 8>& words, const std::uint8_t* blocks, std::size_t blockCount) {
    if (blockCount != 0) chosenCompression()(words, blocks, blockCount);
}

std::string gSha256Hex(const std::array<std::uint8_t, 32>& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(64);
    for (const std::uint8_t byte : digest) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0x0f]);
    }
    return text;
}

std::string gSha256HexOf(std::span<const std::uint8_t> bytes) {
    TqSha256State state;
    // An empty span may have a null data pointer; the update returns on length zero before
    // touching it.
    oSha256Update(state, bytes.data(), bytes.size());
    return gSha256Hex(gSha256Digest(state));
}

bool qSha256File(std::wstring_view path, std::string& digestText, std::string& message) {
    const std::string narrowPath = gUtf8FromWide(path);
    // A zero unit would silently cut the path short and name another file.
    int fd = -1;
    // This starting value stands when the path holds a zero unit, so such a path is reported as
    // one that could not be opened.
    TqRegularOpen opened = TqRegularOpen::CannotOpen;
    if (narrowPath.find('\0') == std::string::npos) {
        struct stat status {};
        opened = gOpenRegularFile(narrowPath, O_RDONLY, fd, status);
    }
    // Only a regular file has bytes to hash: a FIFO would hold the read until a writer came, and
    // a folder opens but reads nothing.
    if (opened != TqRegularOpen::Opened) {
        message =
            opened == TqRegularOpen::NotRegular ? "could not read workbook bytes" : "could not open workbook bytes";
        return false;
    }

    constexpr std::size_t kBufferBytes = 65536;
    const std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[kBufferBytes]);
    TqSha256State state;
    bool readFailed = false;
    for (;;) {
        // A read may return fewer bytes than asked for; the update accepts any length, so only 0
        // ends the file. An interrupted read is tried again without losing bytes.
        const ssize_t got = ::read(fd, buffer.get(), kBufferBytes);
        if (got < 0) {
            if (errno == EINTR) continue;
            readFailed = true;
            break;
        }
        if (got == 0) break;
        oSha256Update(state, buffer.get(), static_cast<std::size_t>(got));
    }

    // A close interrupted by a signal has still released the descriptor on Linux; retrying it
    // could close a descriptor another part of the program has just opened.
    const bool closeFailed = ::close(fd) != 0 && errno != EINTR;
    // Failures are reported only after the close, so a failed read does not leak the descriptor.
    // When both fail, the read error is the one told.
    if (readFailed) {
        message = "could not read workbook bytes";
        return false;
    }
    if (closeFailed) {
        message = "could not close workbook bytes";
        return false;
    }
    digestText = "sha256:" + gSha256Hex(gSha256Digest(state));
    return true;
}

}  // namespace zarncli

void oSha256Compress(std::array<std::uint32_t, 8>& words, const std::uint8_t* block) {
    zarncli::oSha256CompressBlocks(words, block, 1);
}

// Between calls blockFill stays within 0 to 63. With 60 bytes waiting and 200 added, 4 complete
// the waiting block, 192 go through as three whole blocks and the last 4 are kept.
void oSha256Update(TqSha256State& state, const void* bytes, std::size_t length) {
    if (length == 0) return;
    const auto* input = static_cast<const std::uint8_t*>(bytes);
    state.byteCount += length;
    if (state.blockFill != 0) {
        const std::size_t room = 64 - static_cast<std::size_t>(state.blockFill);
        const std::size_t take = length < room ? length : room;
        std::memcpy(state.block.data() + state.blockFill, input, take);
        state.blockFill += take;
        input += take;
        length -= take;
        // Still short of a full block means that all the input was taken, so nothing is left to
        // process.
        if (state.blockFill < 64) return;
        zarncli::oSha256CompressBlocks(state.h, state.block.data(), 1);
        state.blockFill = 0;
    }
    // Whole blocks go straight from the caller's bytes; only the tail is copied.
    const std::size_t wholeBlocks = length / 64;
    zarncli::oSha256CompressBlocks(state.h, input, wholeBlocks);
    input += wholeBlocks * 64;
    length -= wholeBlocks * 64;
    if (length != 0) {
        // The waiting block is empty by now, so the tail starts at its first byte.
        std::memcpy(state.block.data(), input, length);
        state.blockFill = length;
    }
}

// Padding is a 0x80 byte, zeros up to byte 56 and the message length in bits in the last 8 bytes.
// blockFill is below 64 on entry, so the marker byte fits.
std::array<std::uint8_t, 32> gSha256Digest(TqSha256State& state) {
    const std::uint64_t bitCount = state.byteCount * 8;
    std::size_t fill = static_cast<std::size_t>(state.blockFill);
    state.block[fill++] = 0x80;
    // The length needs bytes 56 to 63. A 55-byte tail reaches 56 with the marker and fits one
    // block; a 56-byte tail reaches 57, so this block is filled with zeros and the length goes
    // into a further one.
    if (fill > 56) {
        std::memset(state.block.data() + fill, 0, 64 - fill);
        zarncli::oSha256CompressBlocks(state.h, state.block.data(), 1);
        fill = 0;
    }
    std::memset(state.block.data() + fill, 0, 56 - fill);
    // The length is stored high byte first: a 3-byte message has 24 bits, so byte 63 is 0x18 and
    // bytes 56 to 62 are zero.
    for (int i = 0; i < 8; ++i) state.block[56 + i] = static_cast<std::uint8_t>(bitCount >> (56 - 8 * i));
    zarncli::oSha256CompressBlocks(state.h, state.block.data(), 1);
    // The chaining words and byte count are not reset, so another message needs a fresh state.
    state.blockFill = 0;

    std::array<std::uint8_t, 32> digest{};
    // Words are written high byte first whatever the machine's order: 0xba7816bf becomes ba 78 16
    // bf.
    for (int i = 0; i < 8; ++i) {
        digest[4 * i] = static_cast<std::uint8_t>(state.h[i] >> 24);
        digest[4 * i + 1] = static_cast<std::uint8_t>(state.h[i] >> 16);
        digest[4 * i + 2] = static_cast<std::uint8_t>(state.h[i] >> 8);
        digest[4 * i + 3] = static_cast<std::uint8_t>(state.h[i]);
    }
    return digest;
}
