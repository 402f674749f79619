// Hashing 64 MiB: the engine's SHA-256 (dispatching, and its portable compression alone) next
// to OpenSSL's on the same bytes.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <random>
#include <vector>

#include "foundation/sha256.h"

namespace {

// Three benchmarks hash one shared 64 MiB buffer, so their throughput figures compare directly.
// The buffer is filled on the first call and kept in a function-local static; each benchmark
// fetches it before its timing loop, which keeps the fill out of the figures. The fixed seed gives
// the same bytes in every run.
const std::vector<std::uint8_t>& bytes64MiB() {
    static const std::vector<std::uint8_t> data = [] {
        std::vector<std::uint8_t> out(std::size_t{64} << 20);
        std::mt19937_64 random(42);
        for (std::size_t i = 0; i < out.size(); i += 8) {
            const std::uint64_t word = random();
            // Lowest byte first, whatever the host's byte order; i + k stays in range because the
            // size is a multiple of 8.
            for (int k = 0; k < 8; ++k) out[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
        }
        return out;
    }();
    return data;
}

void BM_Sha256Engine(benchmark::State& state) {
    const auto& data = bytes64MiB();
    for (auto _ : state) {
        TqSha256State hash;
        oSha256Update(hash, data.data(), data.size());
        benchmark::DoNotOptimize(gSha256Digest(hash));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(data.size()));
    state.SetLabel(zarncli::qSha256HardwareAvailable() ? "sha extensions" : "portable");
}
BENCHMARK(BM_Sha256Engine)->Unit(benchmark::kMillisecond);

void BM_Sha256EnginePortableCompression(benchmark::State& state) {
    const auto& data = bytes64MiB();
    for (auto _ : state) {
        TqSha256State hash;
        // The count is in 64-byte blocks: 67108864 / 64 = 1048576, with no remainder. No padding
        // block is added, so hash.h ends as a raw chaining state, not the message's digest.
        zarncli::oSha256CompressBlocksPortable(hash.h, data.data(), data.size() / 64);
        benchmark::DoNotOptimize(hash.h);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(BM_Sha256EnginePortableCompression)->Unit(benchmark::kMillisecond);

void BM_Sha256OpenSsl(benchmark::State& state) {
    const auto& data = bytes64MiB();
    for (auto _ : state) {
        // Sized for the largest digest OpenSSL supports; SHA-256 fills 32 bytes of it.
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(BM_Sha256OpenSsl)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
