// Loading a workbook and reading every cell of a 10,000 x 20 sheet (reals, integers, 3,000
// distinct shared strings, booleans and dates). The workbook is written once by
// tests/support/xlsx_fixtures.py; bench/xlsx_read_openpyxl.py times openpyxl on the same file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "workbook/xlsx/xlsx_book.h"

namespace {

std::string gBenchWorkbookPath() {
    const char* chosen = std::getenv("ZARN_BENCH_XLSX");
    const std::string path = chosen != nullptr && *chosen != '\0'
                                 ? chosen
                                 : (std::filesystem::temp_directory_path() / "zarn_bench_xlsx_read.xlsx").string();
    if (!std::filesystem::exists(path)) {
        const std::string command = std::string("/usr/bin/python3 '") + ZARN_SOURCE_DIR +
                                    "/tests/support/xlsx_fixtures.py' bench '" + path + "'";
        if (std::system(command.c_str()) != 0) {
            throw std::runtime_error("cannot write the benchmark workbook");
        }
    }
    return path;
}

void BM_XlsxLoadAndReadEveryCell(benchmark::State& state) {
    const std::wstring path = std::filesystem::path(gBenchWorkbookPath()).wstring();
    for (auto _ : state) {
        tqxlsx::Book* book = tqxlsx::xlCreateXMLBook();
        if (!book->load(path.c_str())) {
            state.SkipWithError(book->errorMessage());
            book->release();
            return;
        }
        tqxlsx::Sheet* sheet = book->getSheet(0);
        double sum = 0;
        std::size_t characters = 0;
        for (std::int32_t row = 0; row < 10000; ++row) {
            for (std::int32_t column = 0; column < 20; ++column) {
                if (sheet->cellType(row, column) == tqxlsx::kCellText) {
                    characters += std::wcslen(sheet->readStr(row, column));
                } else {
                    sum += sheet->readNum(row, column);
                }
            }
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(characters);
        book->release();
    }
}
BENCHMARK(BM_XlsxLoadAndReadEveryCell)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
