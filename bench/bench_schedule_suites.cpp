// The schedule verification runner: the two report printers of `schedule test` over 10,000
// results, each with two failure texts and three oracle skips, written to a string stream.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace {

using zarncli::TqCliScheduleTestResult;

std::vector<TqCliScheduleTestResult> gBenchScheduleResults(std::size_t count) {
    std::vector<TqCliScheduleTestResult> results(count);
    for (std::size_t i = 0; i < count; ++i) {
        TqCliScheduleTestResult& result = results[i];
        result.caseName = L"s23_case_" + std::to_wstring(i) + L".json";
        result.ok = i % 3 != 0;
        if (!result.ok) result.errors = {L"scheduledDemandQty: expected 1, got 0", L"a \"quoted\" text\\"};
        result.shadowParity = L"paired: original, metadata absent, deterministic carrier-count metadata present";
        result.oracleParity.status = L"compared: first candidate, every supported configured machine-day";
        result.oracleParity.coveredMachineDays = 4;
        result.oracleParity.skips = {L"2026-06-25|TQ-1: a", L"2026-06-25|TQ-2: b", L"2026-06-26|TQ-1: c"};
    }
    return results;
}

// Counts what it is given and keeps nothing, so that the printer alone is timed.
class TqBenchCountingBuffer : public std::wstreambuf {
public:
    std::size_t count = 0;

protected:
    std::streamsize xsputn(const wchar_t*, std::streamsize n) override {
        count += static_cast<std::size_t>(n);
        return n;
    }
    int_type overflow(int_type c) override {
        ++count;
        return traits_type::not_eof(c);
    }
};

template <void (*Printer)(std::wostream&, const std::vector<TqCliScheduleTestResult>&)>
void BM_SchedulePrinter(benchmark::State& state) {
    const std::vector<TqCliScheduleTestResult> results = gBenchScheduleResults(10000);
    for (auto _ : state) {
        TqBenchCountingBuffer buffer;
        std::wostream stream(&buffer);
        Printer(stream, results);
        benchmark::DoNotOptimize(buffer.count);
    }
}
BENCHMARK(BM_SchedulePrinter<zarncli::oPrintScheduleTestText>)->Name("ScheduleTestText/10000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchedulePrinter<zarncli::oPrintScheduleTestJson>)->Name("ScheduleTestJson/10000")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
