// Round trips through the real request loop: a `zarncli serve` child on pipes answers
// version.get frames of a few sizes, so the large frames measure the standard input reader as
// the packaged engine runs it (bench_stdin compares it with the one-byte loop). The work happens
// in the child, so the figures are wall time.
#include <benchmark/benchmark.h>

#include <string>

#include "serve_child.h"

namespace {

using zarnbench::TqServeChild;

void BM_ServeVersionGetRoundTrip(benchmark::State& state) {
    TqServeChild child(zarnbench::kPipe, zarnbench::gExecZarnCliServe);
    const std::string frame = zarnbench::gVersionFrame(0);
    for (auto _ : state) benchmark::DoNotOptimize(child.gRoundTrip(frame));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ServeVersionGetRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ServeFrameOfSize(benchmark::State& state) {
    TqServeChild child(zarnbench::kPipe, zarnbench::gExecZarnCliServe);
    const std::string frame = zarnbench::gVersionFrame(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(child.gRoundTrip(frame));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(frame.size()));
}
BENCHMARK(BM_ServeFrameOfSize)->Arg(1 << 10)->Arg(1 << 20)->Arg(8 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
