// An automatic solve of a month through `zarncli serve` as the factory's machines grow, in the
// two shapes of bench/machine_scale_frames.py: N machines of two arms sharing six molds of N
// copies each, the demand growing with N (5, 10 and 20 machines), and the planner's year's six
// molds repeated once per four machines with their stored plan (4, 8 and 16 machines). Each run
// opens the frame in a `zarncli serve` of its own and reports the child's processor seconds
// over its life ("cpuSeconds"), its peak resident memory once it has answered ("peakMiB") and
// the bytes of the answer (serve_child.h). The solve runs on as many threads as the child's
// CPUs (at most eight): run the benchmark under `taskset -c 0` for the figures of one core.
// Measured on one core of the shared build machine (under load): 4.2 / 12.7 / 42.5 s and 62 /
// 131 / 219 MiB at 5 / 10 / 20 machines of shared molds, 14.9 / 65.6 / 181 s and 116 / 252 /
// 524 MiB at 4 / 8 / 16 machines of mold groups.
#include <benchmark/benchmark.h>

#include <string>

#include "serve_child.h"

namespace {

// The frame that bench/machine_scale_frames.py writes for the shape and machine count.
std::string gMachineGrowthFrame(const char* shape, long machines) {
    return zarnbench::gWrittenFrame("machine_scale_frames.py", std::string(shape) + " " + std::to_string(machines));
}

// The argument is the machines, which share six molds of as many copies.
void BM_AutomaticMonthOfSharedMolds(benchmark::State& state) {
    zarnbench::oServeFrames(state, {gMachineGrowthFrame("machines", static_cast<long>(state.range(0)))});
}

// The argument is the machines, four to each group of the year's six molds.
void BM_AutomaticMonthOfMoldGroups(benchmark::State& state) {
    zarnbench::oServeFrames(state, {gMachineGrowthFrame("groups", static_cast<long>(state.range(0)))});
}

}  // namespace

BENCHMARK(BM_AutomaticMonthOfSharedMolds)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_AutomaticMonthOfMoldGroups)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kSecond)->Iterations(1);

BENCHMARK_MAIN();
