// Whole-document reads by the span-tree reader next to nlohmann::json on the same bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "foundation/json_reader.h"

namespace {

// A case-like document of about `targetBytes`: one root object holding an array of mold
// records with names, escapes, integers, decimals, booleans, nulls, nested objects and arrays.
std::string gBenchDocument(std::size_t targetBytes) {
    // The seed is fixed, so one targetBytes gives the same text in every run and all three
    // benchmarks read identical bytes. It must not be zero, because the shift and xor steps would
    // then return zero for ever.
    std::uint64_t seed = 0x9E3779B97F4A7C15ull;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    std::string text = "{\"schema\":\"zarn.layout.case.v3\",\"options\":{\"language\":\"en\"},\"molds\":[";
    // The size is tested before a record is added and the 2 stands for the closing brackets, so
    // the text ends at or above the target, by less than one record. A target smaller than the
    // header leaves the array empty.
    for (int k = 0; text.size() + 2 < targetBytes; ++k) {
        if (k > 0) text += ',';
        // One draw feeds all numbers of a record. With r = 4005 the diameter is 5.28 and the
        // offset is -5.25e-1.
        const std::uint64_t r = next();
        // The name mixes escaped quotes, raw UTF-8 bytes and an escape that reaches the document
        // as backslash, u and four hex digits.
        text += "{\"name\":\"Tank \\\"" + std::to_string(k) + "\\\" \xE6\xA8\xA1\xE5\x85\xB7 \\u00e9\",";
        text += "\"instanceId\":" + std::to_string(r % 100000) + ",";
        text += "\"diameterMm\":" + std::to_string(r % 4000) + "." + std::to_string(r % 97) + ",";
        text += "\"offset\":-" + std::to_string(r % 1000) + ".25e-1,";
        text += "\"active\":" + std::string(r & 1 ? "true" : "false") + ",\"note\":null,";
        text += "\"tags\":[\"rotational\",\"lid\",\"cfg-" + std::to_string(r % 13) + "\"],";
        text += "\"outline\":[[0,0],[" + std::to_string(r % 1500) + ",0],[" + std::to_string(r % 1500) + "," +
                std::to_string(r % 900) + "]],";
        text += "\"arm\":{\"model\":\"A-" + std::to_string(r % 5) +
                "\",\"spider\":{\"side\":\"upper\","
                "\"heightMm\":" +
                std::to_string(r % 2000) + "}}}";
    }
    text += "]}";
    return text;
}

void BM_SpanTreeReader(benchmark::State& state) {
    const std::string text = gBenchDocument(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // A new reader is made in each pass, so its construction is timed together with the read;
        // the text is built before the loop and is not.
        const auto members = TqServeJsonReader{text}.gRootMembers();
        benchmark::DoNotOptimize(members.data());
    }
    // The rate uses the real text length, not the requested one, so the overshoot of the last
    // record is counted.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_NlohmannParse(benchmark::State& state) {
    const std::string text = gBenchDocument(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        nlohmann::json value = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Accept only checks the syntax and builds no value, so the gap to BM_NlohmannParse shows what
// building the tree costs.
void BM_NlohmannAccept(benchmark::State& state) {
    const std::string text = gBenchDocument(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(nlohmann::json::accept(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void oDocumentSizes(benchmark::internal::Benchmark* bench) {
    // The sizes are 1 KiB, 64 KiB, 1 MiB and 8 MiB, shared by the three benchmarks so their rows
    // compare directly.
    for (const std::int64_t bytes : {1ll << 10, 64ll << 10, 1ll << 20, 8ll << 20}) bench->Arg(bytes);
}

}  // namespace

BENCHMARK(BM_SpanTreeReader)->Apply(oDocumentSizes);
BENCHMARK(BM_NlohmannParse)->Apply(oDocumentSizes);
BENCHMARK(BM_NlohmannAccept)->Apply(oDocumentSizes);

BENCHMARK_MAIN();
