#pragma once
// What the benchmarks of the built-in verification suites share: standard output silenced while
// a suite runs (the suites write their progress lines there), and the benchmark of one scenario
// body, which fails the run when the scenario fails a check.
#include <benchmark/benchmark.h>

#include <iostream>
#include <streambuf>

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
