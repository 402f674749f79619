// `layout check` on the built-in sample written as a case file: the command in process, with
// standard output sent to a string stream, and a whole zarn-dev process from start to exit.
// The memo is off, so every solve is a real one.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "dev_process.h"
#include "devtools/layout_check.h"
#include "foundation/utf8.h"
#include "layout/memo/layout_memo.h"

namespace {

// One straight arm of 2600 mm with a 420 mm centre dead height, Box A twice, Box B twice and
// Box C three times; solver settings at their defaults.
constexpr const char* kSampleCase = R"({
  "schema": "zarn.layout.case.v3",
  "factory": {
    "arm": {"model": "Sample-2600", "armType": "Straight", "straightSpiderDiameterMm": 2600,
            "spiderDiameterMm": 2600, "rotationEnvelopeDiameterMm": 2600, "centerDeadHeightMm": 420},
    "molds": [
      {"name": "Box A", "footprintXMm": 720, "footprintZMm": 520, "heightMm": 420, "weightKg": 85, "quantity": 2},
      {"name": "Box B", "footprintXMm": 640, "footprintZMm": 610, "heightMm": 380, "weightKg": 70, "quantity": 2},
      {"name": "Box C", "footprintXMm": 480, "footprintZMm": 450, "heightMm": 320, "weightKg": 45, "quantity": 3}
    ]
  },
  "request": {"arm": {"iTqMachine": 0, "iArm": 0}, "change": {"addITqMolds": [0, 1, 2, 3, 4, 5, 6]}}
}
)";

// The sample case file, written once for the whole run.
const std::string& gSampleCasePath() {
    static const std::string path = [] {
        std::string folder = (std::filesystem::temp_directory_path() / "zarn-bench-XXXXXX").string();
        if (::mkdtemp(folder.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        const std::string file = folder + "/sample_case.json";
        std::ofstream(file, std::ios::binary) << kSampleCase;
        return file;
    }();
    return path;
}

void BM_LayoutCheckCommand(benchmark::State& state) {
    oSetLayoutMemoBudget(0, 4);
    const std::wstring path = gWideFromUtf8(gSampleCasePath());
    const std::vector<std::wstring> words = {L"zarn-dev", L"layout", L"check", path};
    std::vector<const wchar_t*> pointers;
    for (const std::wstring& word : words) pointers.push_back(word.c_str());
    pointers.push_back(nullptr);

    std::wostringstream sink;
    std::wstreambuf* const previous = std::wcout.rdbuf(sink.rdbuf());
    for (auto _ : state) {
        sink.str(L"");
        benchmark::DoNotOptimize(zarncli::oRunLayoutCheck(static_cast<int>(words.size()), pointers.data()));
    }
    std::wcout.rdbuf(previous);
    if (sink.str().find(L"feasible: true") == std::wstring::npos) state.SkipWithError("the sample did not fit");
}
BENCHMARK(BM_LayoutCheckCommand)->Unit(benchmark::kMillisecond);

void BM_ZarnDevLayoutCheckProcess(benchmark::State& state) {
    zarnbench::oTimeZarnDevProcess(state, {"layout", "check", gSampleCasePath()}, {"ZARN_LAYOUT_MEMO_BYTES=0"});
}
BENCHMARK(BM_ZarnDevLayoutCheckProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
