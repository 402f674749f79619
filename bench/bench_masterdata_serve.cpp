// The masterdata methods in process on the benchmark masterdata (4,999 product rows by 25
// columns, 500 equipment rows; tests/support/masterdata_fixtures.py bench-assets, written once by
// openpyxl, as planners' workbooks are written by other programs) whose rows 1, 51, 101, ... (100
// molds) name assets of a geometry library folder: 50 the generated box archive and 50 the
// imported shell of the test archive builder, all of their size. The load is the whole handler
// (lock, one read of the file, loader, geometry pass, SHA-256, the answer of about 3 MB): once as
// a reload, whose previous snapshot keeps the assets in the library's cache, and once from a
// fresh state that reads both archives again.
// A save is one edit with the resident fingerprint, the weight of mold row 2 or the maximum load
// of the Straight arm of row 2: copy, lock, one read of the file (hashed, then loaded and patched
// by the write-back, whose review reads the package it is about to put in place: the edited
// sheet, and the other one, which the first save of a file another program wrote writes anew in
// the engine's form), the fingerprint of the written bytes and the answer. The first save after a load is what a planner meets: the file as openpyxl
// wrote it is put back and loaded into a fresh resident state before every save, outside the
// timing, and the peak resident memory of the save alone is kept ("peakMB", the highest over the
// saves, over "baseMB", what the resident state held before them). The repeated saves save one
// edit after another into one copy, so that all but the first save a file that the engine wrote.
// Targets: the first mold save and the first arm save at most 1.05 times what they took before
// the review read the saved package (commit 53c0ed4: medians of about 250 ms and 210 ms, minima
// of about 160 ms and 140 ms on one core of the shared build machine, peaks of 96 and 86 MiB), in
// time and in peak memory; the repeated saves no slower or larger than before.
// geometry.import reads, checks and stores an uncompressed generated box archive of at least
// 1 MB, into a library that lacks it and into one that holds it already.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/freed_memory.h"
#include "geometry/archive_reader.h"
#include "geometry/shape_definition.h"
#include "service/files/file_handlers.h"
#include "support/archive_builder.h"
#include "support/temp_folder.h"

namespace {

std::filesystem::path gFolder() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zarn_bench_masterdata_serve";
    std::filesystem::create_directories(folder / "library");
    return folder;
}

// Stores the archive in the library folder and returns its asset.
std::shared_ptr<const zarncli::TqGeometryAsset> gStore(const std::vector<std::uint8_t>& bytes) {
    auto asset = zarncli::gLoadGeometryPackageBytes(bytes);
    zarntest::oWriteTestFile(gFolder() / "library" / (asset->assetId.substr(7) + ".zarngeom"),
                             std::string(bytes.begin(), bytes.end()));
    return asset;
}

// The library named by ZARN_GEOMETRY_LIBRARY_DIR and the workbook whose molds name it, once.
std::filesystem::path gSource() {
    static const std::filesystem::path path = [] {
        const auto generated = gStore(zarntest::gGeometryArchiveBytes(zarntest::gGeneratedArchiveParts()));
        const auto imported = gStore(zarntest::gGeometryArchiveBytes(zarntest::gImportedArchiveParts()));
        ::setenv("ZARN_GEOMETRY_LIBRARY_DIR", (gFolder() / "library").c_str(), 1);
        const std::filesystem::path book = gFolder() / "masterdata_4999x25_500_assets.xlsx";
        const nlohmann::json assets = {
            {"generatedDefinition", generated->shapeDefinitionId, generated->assetId, generated->revision, "10"},
            {"importedStep", "", imported->assetId, imported->revision, "10"}};
        const std::filesystem::path list = gFolder() / "assets.json";
        zarntest::oWriteTestFile(list, assets.dump());
        const std::string command = std::string("/usr/bin/python3 '") + ZARN_SOURCE_DIR +
                                    "/tests/support/masterdata_fixtures.py' bench-assets '" + book.string() + "' < '" +
                                    list.string() + "'";
        if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot write the benchmark masterdata");
        return book;
    }();
    return path;
}

// The saves' memory: the pages that the load freed go back and the process's high-water mark
// of resident memory is set back to what it holds then (the resident snapshot, "baseMB"); after
// the saves it is read ("peakMB"). Linux only.
double gStatusMb(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key, 0) == 0) return std::strtod(line.c_str() + key.size(), nullptr) / 1024;
    }
    return 0;
}
double gResetPeakMemory() {
    oHandBackFreedMemoryOver(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return gStatusMb("VmRSS:");
}

struct TqCall {
    std::string frame;
    TqServeJsonReader reader;
    TqServeJsonValue params;

    explicit TqCall(std::string text) : frame(std::move(text)), reader{frame} {
        std::uint64_t at = 0;
        params = reader.gParseValue(at, 0);
    }
};

std::string gLoad(zarncli::TqServeMasterdataState& state, const std::filesystem::path& path) {
    const TqCall call(nlohmann::json{{"path", path.string()}}.dump());
    return zarncli::gHandleServeMasterdataLoad(call.frame, call.reader, "1", call.params, state);
}

void oCheckLoaded(benchmark::State& state, const std::string& answer, const zarncli::TqServeMasterdataState& md) {
    std::size_t bound = 0;
    for (const TqMold& mold : md.data.molds) bound += mold.geometryAsset != nullptr ? 1 : 0;
    if (answer.find("\"result\"") == std::string::npos || md.data.molds.size() != 4999 || bound != 100) {
        state.SkipWithError("the load did not keep 4,999 molds with 100 bound assets");
    }
    state.counters["answerBytes"] = static_cast<double>(answer.size());
    state.counters["molds"] = static_cast<double>(md.data.molds.size());
}

void BM_ServeMasterdataReload(benchmark::State& state) {
    const std::filesystem::path path = gSource();
    zarncli::TqServeMasterdataState md;
    std::string answer = gLoad(md, path);
    for (auto _ : state) {
        answer = gLoad(md, path);
        benchmark::DoNotOptimize(answer.data());
    }
    oCheckLoaded(state, answer, md);
}
BENCHMARK(BM_ServeMasterdataReload)->Unit(benchmark::kMillisecond);

void BM_ServeMasterdataFirstLoad(benchmark::State& state) {
    const std::filesystem::path path = gSource();
    std::string answer;
    auto md = std::make_unique<zarncli::TqServeMasterdataState>();
    for (auto _ : state) {
        state.PauseTiming();
        md = std::make_unique<zarncli::TqServeMasterdataState>();  // the assets leave the cache
        state.ResumeTiming();
        answer = gLoad(*md, path);
        benchmark::DoNotOptimize(answer.data());
    }
    oCheckLoaded(state, answer, *md);
}
BENCHMARK(BM_ServeMasterdataFirstLoad)->Unit(benchmark::kMillisecond);

using TqSaveHandler = std::string (*)(std::string_view, const TqServeJsonReader&, const std::string&,
                                      const TqServeJsonValue&, zarncli::TqServeMasterdataState&);

nlohmann::json gMoldEdit(int k) { return {{"rowExcel", 2}, {"weightKg", 10 + 0.5 * k}}; }
nlohmann::json gArmEdit(int k) {
    return {{"rowExcel", 2}, {"armType", "Straight"}, {"maxLoadWeightKg", 900 + 0.5 * k}};
}

std::string gSave(TqSaveHandler save, zarncli::TqServeMasterdataState& md, const nlohmann::json& edit) {
    const TqCall call(nlohmann::json{{"fingerprint", md.fingerprint}, {"edits", nlohmann::json::array({edit})}}.dump());
    return save(call.frame, call.reader, "1", call.params, md);
}

// The workbook as openpyxl wrote it put back at `target` and loaded into a fresh resident state.
void oLoadFreshCopy(const std::filesystem::path& target, std::unique_ptr<zarncli::TqServeMasterdataState>& md,
                    const std::filesystem::path& source = gSource()) {
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
    md.reset();
    md = std::make_unique<zarncli::TqServeMasterdataState>();
    gLoad(*md, target);
}

// The first save after a load of the workbook as openpyxl wrote it, again and again: the file is
// put back and loaded into a fresh resident state before each save, outside the timing.
void oFirstSaveAfterLoad(benchmark::State& state, const std::string& file, TqSaveHandler save,
                         nlohmann::json (*edit)(int)) {
    const std::filesystem::path target = gFolder() / file;
    auto md = std::make_unique<zarncli::TqServeMasterdataState>();
    double base = 0;
    double peak = 0;
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        oLoadFreshCopy(target, md);
        base = std::max(base, gResetPeakMemory());
        state.ResumeTiming();
        const std::string answer = gSave(save, *md, edit(k++));
        state.PauseTiming();
        peak = std::max(peak, gStatusMb("VmHWM:"));
        if (answer.find("\"saved\":true") == std::string::npos) state.SkipWithError(answer.c_str());
        state.ResumeTiming();
    }
    state.counters["baseMB"] = base;
    state.counters["peakMB"] = peak;
}

void BM_ServeMasterdataFirstSaveOneMold(benchmark::State& state) {
    oFirstSaveAfterLoad(state, "first_mold.xlsx", zarncli::gHandleServeSaveMolds, gMoldEdit);
}
BENCHMARK(BM_ServeMasterdataFirstSaveOneMold)->Unit(benchmark::kMillisecond);

void BM_ServeMasterdataFirstSaveOneArm(benchmark::State& state) {
    oFirstSaveAfterLoad(state, "first_arm.xlsx", zarncli::gHandleServeSaveArms, gArmEdit);
}
BENCHMARK(BM_ServeMasterdataFirstSaveOneArm)->Unit(benchmark::kMillisecond);

// Saves of a copy of the benchmark masterdata, one edit each with the fingerprint of the last
// save; `edit` gives the edit of save k, a new value each time.
void oSaveOneEditAfterAnother(benchmark::State& state, const std::string& file, TqSaveHandler save,
                              nlohmann::json (*edit)(int)) {
    const std::filesystem::path target = gFolder() / file;
    std::filesystem::copy_file(gSource(), target, std::filesystem::copy_options::overwrite_existing);
    zarncli::TqServeMasterdataState md;
    gLoad(md, target);
    state.counters["baseMB"] = gResetPeakMemory();
    int k = 0;
    for (auto _ : state) {
        const std::string answer = gSave(save, md, edit(k++));
        if (answer.find("\"saved\":true") == std::string::npos) state.SkipWithError(answer.c_str());
    }
    state.counters["peakMB"] = gStatusMb("VmHWM:");
}

void BM_ServeMasterdataSaveOneMold(benchmark::State& state) {
    oSaveOneEditAfterAnother(state, "edited.xlsx", zarncli::gHandleServeSaveMolds, gMoldEdit);
}
BENCHMARK(BM_ServeMasterdataSaveOneMold)->Unit(benchmark::kMillisecond);

void BM_ServeMasterdataSaveOneArm(benchmark::State& state) {
    oSaveOneEditAfterAnother(state, "edited_arm.xlsx", zarncli::gHandleServeSaveArms, gArmEdit);
}
BENCHMARK(BM_ServeMasterdataSaveOneArm)->Unit(benchmark::kMillisecond);

// Saves of many edits, each the first after a load as above (the file put back and loaded outside
// the timing), the request read from its frame inside it: 20,000 and 80,000 edits that go round
// the rows, so that every row is edited several times. The mold edits send a weight; the arm edits
// a maximum load and a length of the arm's own type, for the Straight and the OffsetArm rows of
// the equipment sheet alike (its row r holds an OffsetArm where r - 1 is a multiple of 3). Each
// edit costs the same however many others there are: target, 80,000 edits within about twice the
// time of 20,000 (the fixed cost of the save, which the first save measures, is most of the
// smaller one).
nlohmann::json gManyMoldEdits(int count) {
    nlohmann::json edits = nlohmann::json::array();
    for (int k = 0; k < count; ++k) edits.push_back({{"rowExcel", 2 + k % 4999}, {"weightKg", 10 + 0.5 * (k % 1000)}});
    return edits;
}
nlohmann::json gManyArmEdits(int count) {
    nlohmann::json edits = nlohmann::json::array();
    for (int k = 0; k < count; ++k) {
        const int row = 2 + k % 500;
        const bool qOffsetArm = (row - 1) % 3 == 0;
        edits.push_back({{"rowExcel", row},
                         {"armType", qOffsetArm ? "OffsetArm" : "Straight"},
                         {"maxLoadWeightKg", 900 + 0.5 * (k % 1000)},
                         {qOffsetArm ? "offsetArmVertDiameterMm" : "rotationEnvelopeDiameterMm", 4000 + k % 100}});
    }
    return edits;
}

void oSaveManyEdits(benchmark::State& state, const std::string& file, TqSaveHandler save, nlohmann::json (*edits)(int),
                    const std::filesystem::path& source = gSource()) {
    const std::filesystem::path target = gFolder() / file;
    const nlohmann::json list = edits(static_cast<int>(state.range(0)));
    auto md = std::make_unique<zarncli::TqServeMasterdataState>();
    std::string frame;
    for (auto _ : state) {
        state.PauseTiming();
        oLoadFreshCopy(target, md, source);
        if (frame.empty()) frame = nlohmann::json{{"fingerprint", md->fingerprint}, {"edits", list}}.dump();
        state.ResumeTiming();
        const TqCall call(frame);
        const std::string answer = save(call.frame, call.reader, "1", call.params, *md);
        state.PauseTiming();
        if (answer.find("\"saved\":true") == std::string::npos) state.SkipWithError(answer.substr(0, 400).c_str());
        state.ResumeTiming();
    }
    state.counters["edits"] = static_cast<double>(state.range(0));
    state.counters["requestBytes"] = static_cast<double>(frame.size());
}

void BM_ServeMasterdataSaveManyMolds(benchmark::State& state) {
    oSaveManyEdits(state, "many_molds.xlsx", zarncli::gHandleServeSaveMolds, gManyMoldEdits);
}
BENCHMARK(BM_ServeMasterdataSaveManyMolds)->ArgName("edits")->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

void BM_ServeMasterdataSaveManyArms(benchmark::State& state) {
    oSaveManyEdits(state, "many_arms.xlsx", zarncli::gHandleServeSaveArms, gManyArmEdits);
}
BENCHMARK(BM_ServeMasterdataSaveManyArms)->ArgName("edits")->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

// Saves into product sheets of many shared formulas, each the first after a load as above: the
// benchmark masterdata of n product rows and n / 10 equipment rows (masterdata_fixtures.py
// bench-sized, without assets), at n = 1,250 and 4,999, with one edit a row. Its weights are
// shared formulas of one row each, or filled down ten rows at a time, written by a weight edit;
// or the weights and the three lengths are shared in blocks of two rows, written by edits of the
// weight and two lengths. Writing a master gives the members of its group their own formulas.
// Target: every shape at 4,999 rows within about 4 times the time at 1,250 (a save that walked
// the sheet for each master cost the rows times the cells: 11.7 s for one weight a row into
// 4,999 rows of their own formulas).
struct TqSharedShape {
    const char* name;
    const char* columns;  // JSON list of the shared column ranges
    int rows;             // of each block
    bool qLengths;        // the edits write two lengths besides the weight
};
constexpr TqSharedShape kSharedShapes[] = {
    {"own", R"(["L"])", 1, false}, {"tens", R"(["L"])", 10, false}, {"pairs", R"(["L", "W:Y"])", 2, true}};

std::filesystem::path gSharedSource(const TqSharedShape& shape, int products) {
    const std::string name = "masterdata_shared_" + std::string(shape.name) + "_" + std::to_string(products) + ".xlsx";
    const std::filesystem::path book = gFolder() / name;
    if (!std::filesystem::exists(book)) {
        const std::filesystem::path size = gFolder() / (name + ".json");
        zarntest::oWriteTestFile(size, "{\"products\": " + std::to_string(products) + ", \"equipment\": " +
                                           std::to_string(products / 10) + ", \"shared\": {\"columns\": " +
                                           shape.columns + ", \"rows\": " + std::to_string(shape.rows) + "}}");
        const std::string command = std::string("/usr/bin/python3 '") + ZARN_SOURCE_DIR +
                                    "/tests/support/masterdata_fixtures.py' bench-sized '" + book.string() + "' < '" +
                                    size.string() + "'";
        if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot write a shared-formula masterdata");
    }
    return book;
}

template <bool qLengths>
nlohmann::json gEditEveryRow(int rows) {
    nlohmann::json edits = nlohmann::json::array();
    for (int k = 0; k < rows; ++k) {
        nlohmann::json edit = {{"rowExcel", 2 + k}, {"weightKg", 10 + 0.5 * (k % 1000)}};
        if (qLengths) {
            edit["footprintXMm"] = 500 + k % 700;
            edit["heightMm"] = 300 + k % 500;
        }
        edits.push_back(edit);
    }
    return edits;
}

void BM_ServeMasterdataSaveSharedFormulas(benchmark::State& state) {
    const TqSharedShape& shape = kSharedShapes[state.range(1)];
    const std::filesystem::path source = gSharedSource(shape, static_cast<int>(state.range(0)));
    state.SetLabel(shape.name);
    oSaveManyEdits(state, "shared_formulas.xlsx", zarncli::gHandleServeSaveMolds,
                   shape.qLengths ? gEditEveryRow<true> : gEditEveryRow<false>, source);
}
BENCHMARK(BM_ServeMasterdataSaveSharedFormulas)
    ->ArgNames({"rows", "shape"})
    ->ArgsProduct({{1250, 4999}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

// The smallest box, grown a quarter at a time, whose uncompressed archive reaches 1 MB.
std::filesystem::path gMegabyteArchive() {
    static const std::filesystem::path path = [] {
        std::int64_t scale = 1000;
        std::vector<std::uint8_t> bytes;
        do {
            const zarncli::TqBoxDefinition box{400 * scale, 600 * scale, 500 * scale};
            bytes = zarntest::gGeometryArchiveBytes(zarntest::gGeneratedArchiveParts(box), 0);
            scale += scale / 4;
        } while (bytes.size() < 1000000);
        const std::filesystem::path file = gFolder() / "megabyte.zarngeom";
        zarntest::oWriteTestFile(file, std::string(bytes.begin(), bytes.end()));
        return file;
    }();
    return path;
}

void BM_ServeGeometryImport(benchmark::State& state) {
    const bool qPresent = state.range(0) != 0;
    const std::filesystem::path archive = gMegabyteArchive();
    const std::filesystem::path library = gFolder() / "import_library";
    const char* previous = std::getenv("ZARN_GEOMETRY_LIBRARY_DIR");
    const std::string kept = previous != nullptr ? previous : "";
    ::setenv("ZARN_GEOMETRY_LIBRARY_DIR", library.c_str(), 1);
    const TqCall call(nlohmann::json{{"path", archive.string()}}.dump());
    std::string answer;
    for (auto _ : state) {
        if (!qPresent) {
            state.PauseTiming();
            std::filesystem::remove_all(library);
            state.ResumeTiming();
        }
        answer = zarncli::gHandleServeGeometryImport(call.frame, call.reader, "1", call.params);
        benchmark::DoNotOptimize(answer.data());
    }
    if (answer.find(qPresent ? "\"alreadyPresent\":true" : "\"alreadyPresent\":false") == std::string::npos) {
        state.SkipWithError(answer.c_str());
    }
    state.counters["archiveBytes"] = static_cast<double>(std::filesystem::file_size(archive));
    if (previous != nullptr) {
        ::setenv("ZARN_GEOMETRY_LIBRARY_DIR", kept.c_str(), 1);
    } else {
        ::unsetenv("ZARN_GEOMETRY_LIBRARY_DIR");
    }
}
BENCHMARK(BM_ServeGeometryImport)->ArgName("present")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
