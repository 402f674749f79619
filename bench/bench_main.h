// The benchmark run of a program whose main looks at its own arguments first (a child mode of
// one read or one load) and hands the rest to Google Benchmark.
#pragma once

#include <benchmark/benchmark.h>

namespace zarnbench {

inline int giRunBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace zarnbench
