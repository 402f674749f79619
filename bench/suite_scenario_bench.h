#pragma once
// What the benchmarks of the built-in verification suites share: standard output silenced while
// a suite runs (the suites write their progress lines there), the benchmark of one scenario
// body, which fails the run when the scenario fails a check, and the run of every benchmark in a
// copy of the case library (some sections write work files beside the case folders).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <streambuf>
#include <string>

#include "devtools/expect_checks.h"

// Counts what it is given and keeps nothing.
class TqBenchDroppingBuffer : public std::wstreambuf {
protected:
    std::streamsize xsputn(const wchar_t*, std::streamsize n) override { return n; }
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

// std::wcout writes into nothing for the life of the object.
class TqBenchQuietWideOut {
public:
    TqBenchQuietWideOut() : previous_(std::wcout.rdbuf(&buffer_)) {}
    ~TqBenchQuietWideOut() { std::wcout.rdbuf(previous_); }
    TqBenchQuietWideOut(const TqBenchQuietWideOut&) = delete;
    TqBenchQuietWideOut& operator=(const TqBenchQuietWideOut&) = delete;

private:
    TqBenchDroppingBuffer buffer_;
    std::wstreambuf* previous_;
};

// One scenario body, given a fresh error list per iteration.
template <void (*Scenario)(zarncli::TqCliErrorList&)>
void BM_SuiteScenario(benchmark::State& state) {
    TqBenchQuietWideOut quiet;
    for (auto _ : state) {
        zarncli::TqCliErrorList errors;
        Scenario(errors);
        if (!errors.empty()) state.SkipWithError("the scenario failed a check");
        benchmark::DoNotOptimize(errors.data());
    }
}

// Runs the registered benchmarks with the current folder at a temporary copy of the checkout's
// cli/cases, so that nothing a suite writes lands in the checkout; the copy is removed after.
inline int gRunBenchmarksInCaseLibraryCopy(int argc, char** argv) {
    namespace fs = std::filesystem;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::string pattern = (fs::temp_directory_path() / "zarn-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::cerr << "could not make a folder for the case library\n";
        return 1;
    }
    const fs::path root = pattern;
    fs::create_directories(root / "cli");
    fs::copy(fs::path(ZARN_SOURCE_DIR) / "cli" / "cases", root / "cli" / "cases", fs::copy_options::recursive);
    fs::current_path(root);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(root);
    return 0;
}
