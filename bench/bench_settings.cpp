// The settings methods through their handlers, on a settings file in the temporary folder's
// disk: setting.load of an existing file (open, strict reading, scan, answer) and setting.save
// (a fresh reading, the merge, the replacement with its two fsyncs, the answer).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "foundation/json_reader.h"
#include "service/files/file_handlers.h"

namespace {

struct TqBenchRequest {
    explicit TqBenchRequest(std::string text) : frame(std::move(text)), reader{frame} {
        for (const TqServeJsonMember& member : reader.gRootMembers()) params = member.value;
    }
    std::string frame;
    TqServeJsonReader reader;
    TqServeJsonValue params;
};

void oUseBenchSettingFile() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zarn_bench_settings";
    std::filesystem::create_directories(folder);
    ::setenv("ZARN_SETTING_FILE", (folder / "setting.json").c_str(), 1);
}

void BM_SettingLoad(benchmark::State& state) {
    oUseBenchSettingFile();
    const TqBenchRequest request(R"({"params":{}})");
    zarncli::gHandleServeSettingLoad(request.frame, request.reader, "1", request.params);  // the first file
    for (auto _ : state) {
        benchmark::DoNotOptimize(zarncli::gHandleServeSettingLoad(request.frame, request.reader, "1", request.params));
    }
}
BENCHMARK(BM_SettingLoad)->Unit(benchmark::kMicrosecond);

void BM_SettingSave(benchmark::State& state) {
    oUseBenchSettingFile();
    const TqBenchRequest request(
        R"({"params":{"setting":{"displayUnit":"in","layoutRuleProfile":{"id":"bench","qAllowOverhangWithinEnvelope":true,)"
        R"("moldToMoldClearance":{"minMm":5,"targetMm":3}},"layoutSearchProfile":{"mode":"deep","timeBudgetMs":100},)"
        R"("supportBundle":{"recordLocalBundles":true,"maxBundleMiB":64,"maxRetainedMiB":1024,"endedBundleCount":20,)"
        R"("abnormalBundleCount":5,"maxCheckpoints":8}}}})");
    for (auto _ : state) {
        benchmark::DoNotOptimize(zarncli::gHandleServeSettingSave(request.frame, request.reader, "2", request.params));
    }
}
BENCHMARK(BM_SettingSave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
