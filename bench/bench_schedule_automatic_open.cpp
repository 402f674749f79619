// schedule.open of a stored plan with "basePlan" "automatic" through `zarncli serve`: the plan is
// reopened and the schedule solved again from it, in the two shapes of
// bench/automatic_plan_frames.py (which the timed gate tests/perf/schedule_automatic_growth_perf.py
// opens too): a planner's year of four two-arm machines of five cycles a day, six molds of two to
// six copies and monthly orders, at 60, 120, 180 and 365 days; and many short days of five one-arm
// machines of one cycle, one mold of five copies and a stored load on every machine day, at 500,
// 1,000, 2,000 and 4,000 loads. Each run opens the frame in a `zarncli serve` of its own and
// reports the child's processor seconds over its life ("cpuSeconds"), its peak resident memory
// once it has answered ("peakMiB") and the bytes of the answer (serve_child.h). The solve runs on as many
// threads as the child's CPUs (at most eight): run the benchmark under `taskset -c 0` for the
// figures of one core. Measured on one core of the shared build machine: the year takes 23.4 /
// 49.6 / 78.4 / 158 s and 78 / 124 / 176 / 333 MiB at 60 / 120 / 180 / 365 days with the machine
// loaded by other work (16.4 / 33.4 / 51.0 s and 212 / 401 / 591 MiB at 60 / 120 / 180 days on a
// quieter machine, and 1,170 MiB at 365 days, while its states kept every refused candidate;
// 22.0 / 44.1 / 69.7 s and 751 / 1,481 / 2,216 MiB before its candidates shared their parts), the
// short days 0.50 / 1.00 / 2.01 / 4.06 s at 500 / 1,000 / 2,000 / 4,000 loads (0.78 / 2.11 / 8.13 /
// 27.9 s before their steps stopped growing with the days planned).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "serve_child.h"

namespace {

// The frame that bench/automatic_plan_frames.py writes for the shape and size.
std::string gAutomaticOpenFrame(const char* shape, long size) {
    return zarnbench::gWrittenFrame("automatic_plan_frames.py", std::string(shape) + " " + std::to_string(size));
}

// The argument is the days of the year's window.
void BM_AutomaticOpenOfAPlannersYear(benchmark::State& state) {
    zarnbench::oServeFrames(state, {gAutomaticOpenFrame("year", static_cast<long>(state.range(0)))});
}

// The argument is the stored loads, five a date.
void BM_AutomaticOpenOfManyShortDays(benchmark::State& state) {
    zarnbench::oServeFrames(state, {gAutomaticOpenFrame("short", static_cast<long>(state.range(0) / 5))});
}

}  // namespace

// A whole year shows the memory: it grew faster than the days while the states kept every refused
// candidate.
BENCHMARK(BM_AutomaticOpenOfAPlannersYear)
    ->Arg(60)
    ->Arg(120)
    ->Arg(180)
    ->Arg(365)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK(BM_AutomaticOpenOfManyShortDays)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK_MAIN();
