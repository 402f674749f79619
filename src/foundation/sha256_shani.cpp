// SHA-256 block compression on the x86 SHA extensions. The portable compression is several
// times slower than this, and workbook fingerprints and geometry identities hash files of
// hundreds of megabytes, so the engine uses these instructions whenever the processor has them.
#include "foundation/sha256.h"
#include "foundation/sha256_constants.h"

#include <stdexcept>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace zarncli {
namespace {

constexpr const auto& kRoundConstants = kSha256RoundConstants;

}  // namespace

__attribute__((target("sha,sse4.1,ssse3"))) void oSha256CompressBlocksHardware(std::array<std::uint32_t, 8>& words,
                                                                               const std::uint8_t* blocks,
                                                                               std::size_t blockCount) {
    // The instructions want the state as ABEF / CDGH rather than ABCD / EFGH.
    __m128i tmp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&words[0]));
    __m128i state1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&words[4]));
    tmp = _mm_shuffle_epi32(tmp, 0xB1);
    state1 = _mm_shuffle_epi32(state1, 0x1B);
    __m128i state0 = _mm_alignr_epi8(tmp, state1, 8);
    state1 = _mm_blend_epi16(state1, tmp, 0xF0);
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);

    for (std::size_t b = 0; b < blockCount; ++b, blocks += 64) {
        const __m128i savedAbef = state0;
        const __m128i savedCdgh = state1;
        // Four message vectors rotate through the sixteen groups of four rounds: group g uses
        // m[g % 4], finishes the schedule of group g + 1 and starts that of group g + 3.
        __m128i m[4];
#pragma GCC unroll 16
        for (int g = 0; g < 16; ++g) {
            if (g < 4) {
                m[g] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16 * g)), byteSwap);
            }
            __m128i msg =
                _mm_add_epi32(m[g % 4], _mm_load_si128(reinterpret_cast<const __m128i*>(&kRoundConstants[4 * g])));
            state1 = _mm_sha256rnds2_epu32(state1, state0, msg);
            if (g >= 3 && g <= 14) {
                const __m128i carried = _mm_alignr_epi8(m[g % 4], m[(g + 3) % 4], 4);
                m[(g + 1) % 4] = _mm_add_epi32(m[(g + 1) % 4], carried);
                m[(g + 1) % 4] = _mm_sha256msg2_epu32(m[(g + 1) % 4], m[g % 4]);
            }
            msg = _mm_shuffle_epi32(msg, 0x0E);
            state0 = _mm_sha256rnds2_epu32(state0, state1, msg);
            if (g >= 1 && g <= 12) {
                m[(g + 3) % 4] = _mm_sha256msg1_epu32(m[(g + 3) % 4], m[g % 4]);
            }
        }
        state0 = _mm_add_epi32(state0, savedAbef);
        state1 = _mm_add_epi32(state1, savedCdgh);
    }

    tmp = _mm_shuffle_epi32(state0, 0x1B);
    state1 = _mm_shuffle_epi32(state1, 0xB1);
    state0 = _mm_blend_epi16(tmp, state1, 0xF0);
    state1 = _mm_alignr_epi8(state1, tmp, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&words[0]), state0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&words[4]), state1);
}

bool qSha256HardwareAvailable() {
    static const bool available = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("sha") && __builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("ssse3");
    }();
    return available;
}

}  // namespace zarncli

#else

namespace zarncli {

bool qSha256HardwareAvailable() { return false; }

void oSha256CompressBlocksHardware(std::array<std::uint32_t, 8>&, const std::uint8_t*, std::size_t) {
    throw std::logic_error("SHA-256 processor extensions are not available on this platform");
}

}  // namespace zarncli

#endif
