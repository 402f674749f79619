// The probe commands of zarn-dev as whole processes: `geometry prepare-angle` of 46 degrees on
// the version 3 archive with shadow sources (a derived row from the 60-degree row), and
// `masterdata probe` and `layoutfile probe` of an openpyxl workbook of 500 molds and 20 arms
// (the layout probe solves the first arm and saves the layout workbook). Beside them, what a
// process costs that does nothing (`zarn-dev version`) and the commands' work in process, so
// that the process figures split into start-up and work.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "dev_process.h"
#include "foundation/utf8.h"
#include "geometry/archive_reader.h"
#include "geometry/imported_angle.h"
#include "workbook/masterdata_workbook.h"
#include "selfcheck/geometry/synthetic_archives.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder for the run's files, removed with them at exit.
struct TqBenchFolder {
    fs::path path;
    TqBenchFolder() {
        std::string pattern = (fs::temp_directory_path() / "zarn-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~TqBenchFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

const fs::path& gBenchFolder() {
    static const TqBenchFolder folder;
    return folder.path;
}

const std::string& gShadowArchivePath() {
    static const std::string path = [] {
        const std::vector<std::uint8_t> bytes = zarncli::gGeometryPackageV3Fixture(
            "", false, false, false, false, zarncli::kTqShadowGeometrySources, zarncli::kTqIdentitySourceToMount,
            zarncli::TqV3AnalyticFixtureMutation::None, false);
        const fs::path file = gBenchFolder() / "shadow.zarngeom";
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return file.string();
    }();
    return path;
}

// 500 product rows of boxes and round molds and 20 equipment rows, written by openpyxl.
const std::string& gMasterdataPath() {
    static const std::string path = [] {
        nlohmann::json products = nlohmann::json::array({{"Seq", "Name", "Size", "Weight"}});
        for (int i = 1; i <= 500; ++i) {
            const std::string size = i % 7 == 0 ? "Ø" + std::to_string(40 + i % 90) + "*" + std::to_string(30 + i % 50)
                                                : std::to_string(30 + i % 120) + "*" + std::to_string(30 + i % 80) +
                                                      "*" + std::to_string(20 + i % 60);
            products.push_back({i, "Mold " + std::to_string(i), size, 10 + i % 90});
        }
        nlohmann::json equipment = nlohmann::json::array(
            {{"Model", "StraightEnvelopeDiaMm", "StraightSpiderDiaMm", "StraightDeadHeightMm", "MaxLoadWeightKg"}});
        for (int i = 1; i <= 20; ++i) equipment.push_back({"M-" + std::to_string(i), 3000 + 50 * i, 2400 + 50 * i, 400, 900});
        const nlohmann::json spec = {
            {"sheets", {{{"name", "P"}, {"rows", products}}, {{"name", "E"}, {"rows", equipment}}}}};
        const fs::path specFile = gBenchFolder() / "spec.json";
        std::ofstream(specFile) << spec.dump();
        const fs::path book = gBenchFolder() / "md.xlsx";
        const std::string command = "/usr/bin/python3 '" ZARN_SOURCE_DIR "/tests/support/masterdata_fixtures.py' spec '" +
                                    book.string() + "' < '" + specFile.string() + "'";
        if (std::system(command.c_str()) != 0) throw std::runtime_error("openpyxl could not write the workbook");
        return book.string();
    }();
    return path;
}

void BM_ZarnDevPrepareAngleProcess(benchmark::State& state) {
    zarnbench::oTimeZarnDevProcess(state, {"geometry", "prepare-angle", gShadowArchivePath(), "--angle-mdeg", "46000"});
}
BENCHMARK(BM_ZarnDevPrepareAngleProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZarnDevMasterdataProbeProcess(benchmark::State& state) {
    // The workbook lock files go into the benchmark's own folder.
    zarnbench::oTimeZarnDevProcess(state, {"masterdata", "probe", gMasterdataPath()},
                                   {"TMPDIR=" + gBenchFolder().string()});
}
BENCHMARK(BM_ZarnDevMasterdataProbeProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZarnDevLayoutFileProbeProcess(benchmark::State& state) {
    const std::string out = (gBenchFolder() / "probe-layout.xlsx").string();
    zarnbench::oTimeZarnDevProcess(state, {"layoutfile", "probe", gMasterdataPath(), out},
                                   {"TMPDIR=" + gBenchFolder().string()});
}
BENCHMARK(BM_ZarnDevLayoutFileProbeProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZarnDevVersionProcess(benchmark::State& state) { zarnbench::oTimeZarnDevProcess(state, {"version"}); }
BENCHMARK(BM_ZarnDevVersionProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// The archive read and the preparation, as the command does them.
void BM_PrepareAngleInProcess(benchmark::State& state) {
    const std::wstring path = gWideFromUtf8(gShadowArchivePath());
    for (auto _ : state) {
        const auto asset = zarncli::gLoadGeometryPackage(path);
        const zarncli::TqImportedAnglePreparation p = zarncli::gPrepareTqImportedAngle(*asset, 46000, -1, {});
        if (p.status != zarncli::TqImportedAnglePreparationStatus::Ready) state.SkipWithError("not ready");
        benchmark::DoNotOptimize(p.workKey);
    }
}
BENCHMARK(BM_PrepareAngleInProcess)->Unit(benchmark::kMillisecond);

void BM_MasterdataLoadInProcess(benchmark::State& state) {
    const std::wstring path = gWideFromUtf8(gMasterdataPath());
    ::setenv("TMPDIR", gBenchFolder().c_str(), 1);  // the lock files, as for the process above
    for (auto _ : state) {
        const TqWorkbookData data = TqDataLoader::gLoadWorkbook(path);
        if (data.molds.size() != 500 || data.arms.size() != 20) state.SkipWithError("not 500 molds and 20 arms");
        benchmark::DoNotOptimize(data.warnings);
    }
}
BENCHMARK(BM_MasterdataLoadInProcess)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
