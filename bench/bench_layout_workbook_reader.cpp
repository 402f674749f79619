// Reopening a layout workbook: the 40-mold layout on the two spiders of a straight arm that the
// save benchmark writes, saved once by TqLayoutFile::gSaveWorkbook (its visible sheets, both
// pictures and the hidden data sheet), then read back by TqLayoutFile::gLoadWorkbook against
// the masterdata it was made from. The book load alone (package, shared strings and every
// sheet's cells) is measured beside it.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench_main.h"
#include "forty_mold_layout.h"
#include "foundation/utf8.h"
#include "workbook/layout_file.h"
#include "workbook/masterdata_workbook_support.h"
#include "workbook/xlsx/xlsx_book.h"

namespace {

namespace fs = std::filesystem;

struct TqSavedLayout {
    const TqWorkbookData& masterdata = zarnbench::gFortyMoldLayout().masterdata;
    fs::path folder;
    std::wstring path;

    TqSavedLayout() {
        folder = fs::temp_directory_path() / ("zarn_bench_layout_reader_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        path = gWideFromUtf8((folder / "forty.xlsx").string());
        std::wstring error;
        if (!TqLayoutFile::gSaveWorkbook(path, masterdata, zarnbench::gFortyMoldLayout().doc, error))
            throw std::runtime_error("the benchmark workbook could not be saved: " + gUtf8FromWide(error));
    }
    ~TqSavedLayout() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

const TqSavedLayout& gSaved() {
    static const TqSavedLayout saved;
    return saved;
}

void BM_LoadLayoutWorkbook(benchmark::State& state) {
    const TqSavedLayout& saved = gSaved();
    for (auto _ : state) {
        TqLayoutDoc doc;
        std::wstring error;
        if (!TqLayoutFile::gLoadWorkbook(saved.path, saved.masterdata, doc, error, nullptr))
            state.SkipWithError("the layout workbook did not load");
        benchmark::DoNotOptimize(doc.layout.placedCount);
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(saved.path));
}
BENCHMARK(BM_LoadLayoutWorkbook)->Unit(benchmark::kMillisecond);

void BM_LoadLayoutBookOnly(benchmark::State& state) {
    const TqSavedLayout& saved = gSaved();
    for (auto _ : state) {
        TqOwnedBook book{tqxlsx::xlCreateXMLBook()};
        if (!book->load(saved.path.c_str())) state.SkipWithError("the book did not load");
        benchmark::DoNotOptimize(book->sheetCount());
    }
}
BENCHMARK(BM_LoadLayoutBookOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return zarnbench::giRunBenchmarks(argc, argv); }
