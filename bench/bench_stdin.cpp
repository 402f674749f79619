// The request loop's standard input reader against the one-byte-per-read loop it replaced, side
// by side through the whole loop: a forked child runs the loop on a pipe or a socket, once with
// the reader that fits the input and once reading one byte per call. Workloads: one 8 MiB frame,
// one 1 MiB frame, and 10,000 version.get requests sent back to back while the answers are read.
// The work happens in the child, so the figures are wall time.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <thread>

#include "serve_child.h"
#include "service/host/serve_host.h"

namespace {

using zarnbench::TqServeChild;
using zarnbench::TqTransport;
using zarncli::TqServeInputKind;

enum TqReader { kFitting = 0, kOneByte = 1 };

TqServeChild gLoopChild(const benchmark::State& state) {
    const auto transport = static_cast<TqTransport>(state.range(0));
    const TqServeInputKind kind = state.range(1) == kOneByte      ? TqServeInputKind::ByteAtATime
                                  : transport == zarnbench::kPipe ? TqServeInputKind::Pipe
                                                                  : TqServeInputKind::Socket;
    return TqServeChild(transport, [kind] { return zarncli::oRunServeReading(kind); });
}

void oCheckAnswer(const std::string& line) {
    if (line.find("\"result\"") == std::string::npos) throw std::runtime_error("unexpected answer: " + line);
}

// One frame of range(2) bytes per iteration, answered before the next is sent.
void BM_StdinLargeFrame(benchmark::State& state) {
    TqServeChild child = gLoopChild(state);
    const std::string frame = zarnbench::gVersionFrame(static_cast<std::size_t>(state.range(2)));
    for (auto _ : state) oCheckAnswer(child.gRoundTrip(frame));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(frame.size()));
}

// 10,000 version.get requests per iteration, written by a second thread while the answers are read.
void BM_StdinTenThousandRequests(benchmark::State& state) {
    constexpr int kRequests = 10000;
    TqServeChild child = gLoopChild(state);
    std::string burst;
    for (int i = 0; i < kRequests; ++i) burst += zarnbench::gVersionFrame(0);
    for (auto _ : state) {
        std::thread writer([&] { child.oSend(burst); });
        for (int i = 0; i < kRequests; ++i) oCheckAnswer(child.gReadLine());
        writer.join();
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}

// Side by side: for each transport the fitting reader, then the one-byte loop.
void oLargeFrameArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"socket", "oneByte", "bytes"});
    for (const int size : {8 << 20, 1 << 20}) {
        for (const int transport : {zarnbench::kPipe, zarnbench::kSocket}) {
            for (const int reader : {kFitting, kOneByte}) b->Args({transport, reader, size});
        }
    }
}

void oRequestArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"socket", "oneByte"});
    for (const int transport : {zarnbench::kPipe, zarnbench::kSocket}) {
        for (const int reader : {kFitting, kOneByte}) b->Args({transport, reader});
    }
}

BENCHMARK(BM_StdinLargeFrame)
    ->Apply(oLargeFrameArgs)
    ->Iterations(1)
    ->Repetitions(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_StdinTenThousandRequests)
    ->Apply(oRequestArgs)
    ->Iterations(1)
    ->Repetitions(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
