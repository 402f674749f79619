// The masterdata workbook on an openpyxl-written file of 4,999 product rows by 25 columns and 500
// equipment rows (tests/support/masterdata_fixtures.py bench, written once to the temp folder):
// the whole load into a snapshot, the edit-only write-back of one mold row (lock, load, patch,
// save with its fsyncs), that write-back taken apart into its steps, and an uncontended acquire
// and release of the workbook lock.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/file_replace.h"
#include "workbook/masterdata_columns.h"
#include "workbook/masterdata_workbook.h"
#include "workbook/masterdata_workbook_support.h"
#include "workbook/workbook_lock.h"
#include "workbook/xlsx/xlsx_temporary_files.h"

namespace {

std::filesystem::path gFolder() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zarn_bench_masterdata";
    std::filesystem::create_directories(folder);
    return folder;
}

// The openpyxl masterdata, written once.
std::filesystem::path gSource() {
    const std::filesystem::path path = gFolder() / "masterdata_4999x25_500.xlsx";
    if (!std::filesystem::exists(path)) {
        const std::string command = std::string("/usr/bin/python3 '") + ZARN_SOURCE_DIR +
                                    "/tests/support/masterdata_fixtures.py' bench '" + path.string() + "'";
        if (std::system(command.c_str()) != 0) {
            throw std::runtime_error("cannot write the benchmark masterdata");
        }
    }
    return path;
}

// A fresh copy that the write-back benchmarks may change.
std::wstring gTarget() {
    const std::filesystem::path target = gFolder() / "edited.xlsx";
    std::filesystem::copy_file(gSource(), target, std::filesystem::copy_options::overwrite_existing);
    return target.wstring();
}

const std::vector<TqMoldRowEdit> kOneRow = {{2, gEditBit(TqMoldEditField::Weight)}};

void BM_MasterdataLoadWorkbook(benchmark::State& state) {
    const std::wstring path = gSource().wstring();
    std::size_t molds = 0;
    for (auto _ : state) {
        const TqWorkbookData data = TqDataLoader::gLoadWorkbook(path);
        molds = data.molds.size();
        benchmark::DoNotOptimize(data.arms.data());
    }
    state.counters["molds"] = static_cast<double>(molds);
}
BENCHMARK(BM_MasterdataLoadWorkbook)->Unit(benchmark::kMillisecond);

void BM_MasterdataSaveOneEditedRow(benchmark::State& state) {
    const std::wstring path = gTarget();
    TqWorkbookData data = TqDataLoader::gLoadWorkbook(path);
    double weight = 10;
    for (auto _ : state) {
        data.molds[0].weightKg = weight;
        weight += 0.5;
        std::wstring message;
        if (!TqDataLoader::qSaveMoldSpecs(data, message, kOneRow)) {
            state.SkipWithError("write-back failed");
        }
    }
}
BENCHMARK(BM_MasterdataSaveOneEditedRow)->Unit(benchmark::kMillisecond);

// The shares of that write-back; the lock's is the uncontended acquire and release at the end.

void BM_MasterdataShareBookLoad(benchmark::State& state) {
    const std::wstring path = gSource().wstring();
    for (auto _ : state) {
        TqOwnedBook book(tqxlsx::xlCreateXMLBook());
        if (!book->load(path.c_str())) {
            state.SkipWithError(book->errorMessage());
        }
        state.PauseTiming();  // releasing the sheets is not part of the share
        book.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MasterdataShareBookLoad)->Unit(benchmark::kMillisecond);

// Finding the columns and recording the written cell in the loaded book.
void BM_MasterdataSharePatchCells(benchmark::State& state) {
    TqOwnedBook book(tqxlsx::xlCreateXMLBook());
    if (!book->load(gSource().wstring().c_str())) {
        state.SkipWithError(book->errorMessage());
        return;
    }
    tqxlsx::Sheet& sheet = *book->getSheet(0);
    double weight = 10;
    for (auto _ : state) {
        const TqMoldSheetColumns columns = gMoldSheetColumns(sheet);
        sheet.writeNum(1, columns.weight, weight);
        weight += 0.5;
    }
}
BENCHMARK(BM_MasterdataSharePatchCells)->Unit(benchmark::kMicrosecond);

// The book's save with its fsyncs, and the file replacement alone inside it.
void BM_MasterdataShareBookSave(benchmark::State& state) {
    const std::wstring path = gTarget();
    for (auto _ : state) {
        state.PauseTiming();
        TqOwnedBook book(tqxlsx::xlCreateXMLBook());
        book->load(path.c_str());
        book->getSheet(0)->writeNum(1, 11, 12.5);
        state.ResumeTiming();
        if (!book->save(path.c_str())) {
            state.SkipWithError(book->errorMessage());
        }
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MasterdataShareBookSave)->Unit(benchmark::kMillisecond);

std::atomic<std::uint64_t> gBenchSerial{0};

void BM_MasterdataShareReplaceWithFsyncs(benchmark::State& state) {
    const std::string path = std::filesystem::path(gTarget()).string();
    const std::filesystem::path source = gSource();
    std::vector<std::uint8_t> bytes(std::filesystem::file_size(source), 0x5A);
    for (auto _ : state) {
        if (zarncli::gReplaceFileContent(path, bytes, {tqxlsx::kXlsxPackageLeftovers, &gBenchSerial}) !=
            zarncli::TqReplaceOutcome::Replaced) {
            state.SkipWithError("replacement failed");
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_MasterdataShareReplaceWithFsyncs)->Unit(benchmark::kMillisecond);

void BM_WorkbookLockUncontended(benchmark::State& state) {
    const std::wstring path = (gFolder() / "lock-only.xlsx").wstring();
    for (auto _ : state) {
        const TqPosixWorkbookLock lock(path);
        benchmark::DoNotOptimize(lock.qLocked);
    }
}
BENCHMARK(BM_WorkbookLockUncontended)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
