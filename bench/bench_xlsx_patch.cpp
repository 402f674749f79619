// Patching a workbook: a 5 MB package (three sheets of 20 columns with 24,000, 2,000 and 500
// rows, about 21 MB of XML) opened, every sheet made active, one number written and the copy
// saved; then the same cycle taken apart into parsing, normalising, writing the XML text and
// writing (deflating) the copy. Last, the masterdata write-back pattern: 40,000 numbers
// written in key order, 8 cells in each row of a 5,000-row sheet.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "xlsx_bench_workbook.h"
#include "workbook/xlsx/xlsx_patch_book.h"
#include "workbook/xlsx/xlsx_xml.h"
#include "workbook/xlsx/xlsx_zip_reader.h"

namespace {

using zarnbench::gBigPackage;
using zarnbench::gPackage;

std::wstring gTarget() { return (std::filesystem::temp_directory_path() / "zarn_bench_xlsx_patch_out.xlsx").wstring(); }

void oCheck(benchmark::State& state, bool qOk, const tqxlsx::XlsxPatchBook& book) {
    if (!qOk) {
        state.SkipWithError("patch book failed");
        (void)book;
    }
}

void BM_XlsxPatchOpenUseSaveAs(benchmark::State& state) {
    const std::wstring source = gBigPackage();
    state.counters["packageMB"] = static_cast<double>(std::filesystem::file_size(source)) / 1e6;
    for (auto _ : state) {
        tqxlsx::XlsxPatchBook book;
        bool qOk = book.open(source);
        for (std::int32_t i = 0; qOk && i < book.countSheets(); ++i) {
            qOk = book.useSheet(i);
        }
        book.saveNumber(10, 3, 42.5);
        qOk = qOk && book.saveAs(gTarget());
        oCheck(state, qOk, book);
    }
}
BENCHMARK(BM_XlsxPatchOpenUseSaveAs)->Unit(benchmark::kMillisecond);

// The parse share: the guarded parse of the three worksheet texts.
void BM_XlsxPatchShareParse(benchmark::State& state) {
    tqxlsx::XlsxZipReader zip;
    std::wstring error;
    zip.open(gBigPackage(), error);
    std::vector<std::string> texts(3);
    for (int i = 0; i < 3; ++i) {
        zip.readText("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml", texts[i], error);
    }
    for (auto _ : state) {
        for (const std::string& text : texts) {
            pugi::xml_document doc;
            benchmark::DoNotOptimize(tqxlsx::qParseXlsxXml(text, doc));
        }
    }
}
BENCHMARK(BM_XlsxPatchShareParse)->Unit(benchmark::kMillisecond);

// Open and useSheet on every sheet: reading, inflating, parsing and normalising.
void BM_XlsxPatchShareOpenAndUse(benchmark::State& state) {
    const std::wstring source = gBigPackage();
    for (auto _ : state) {
        auto book = std::make_unique<tqxlsx::XlsxPatchBook>();
        bool qOk = book->open(source);
        for (std::int32_t i = 0; qOk && i < book->countSheets(); ++i) {
            qOk = book->useSheet(i);
        }
        oCheck(state, qOk, *book);
        state.PauseTiming();  // destroying the documents is not part of the share
        book.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_XlsxPatchShareOpenAndUse)->Unit(benchmark::kMillisecond);

// The XML writing share: the three worksheet documents turned back into part text.
void BM_XlsxPatchShareWriteText(benchmark::State& state) {
    tqxlsx::XlsxZipReader zip;
    std::wstring error;
    zip.open(gBigPackage(), error);
    std::vector<pugi::xml_document> docs(3);
    for (int i = 0; i < 3; ++i) {
        std::string text;
        zip.readText("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml", text, error);
        tqxlsx::qParseXlsxXml(text, docs[i]);
    }
    for (auto _ : state) {
        for (const pugi::xml_document& doc : docs) {
            benchmark::DoNotOptimize(tqxlsx::gXmlPartText(doc));
        }
    }
}
BENCHMARK(BM_XlsxPatchShareWriteText)->Unit(benchmark::kMillisecond);

// The deflating share: the copy written with the three worksheets as changed texts.
void BM_XlsxPatchShareDeflateCopy(benchmark::State& state) {
    tqxlsx::XlsxZipReader zip;
    std::wstring error;
    zip.open(gBigPackage(), error);
    tqxlsx::XlsxTextParts overrides;
    for (int i = 0; i < 3; ++i) {
        const std::string name = "xl/worksheets/sheet" + std::to_string(i + 1) + ".xml";
        zip.readText(name, overrides[name], error);
    }
    for (auto _ : state) {
        if (!zip.saveCopyWithOverrides(gTarget(), overrides, {}, error)) {
            state.SkipWithError("copy failed");
        }
    }
}
BENCHMARK(BM_XlsxPatchShareDeflateCopy)->Unit(benchmark::kMillisecond);

// 40,000 numbers in key order: 8 cells in each row of a 5,000-row, 20-column sheet.
void BM_XlsxPatchKeyOrderNumbers(benchmark::State& state) {
    const std::wstring source = gPackage("zarn_bench_xlsx_5000rows_styled.xlsx", {5000});
    for (auto _ : state) {
        state.PauseTiming();
        auto book = std::make_unique<tqxlsx::XlsxPatchBook>();
        const bool qOk = book->open(source) && book->useSheet(0);
        oCheck(state, qOk, *book);
        state.ResumeTiming();
        for (std::int32_t row = 0; row < 5000; ++row) {
            for (std::int32_t column = 4; column < 12; ++column) {
                book->saveNumber(row, column, row * 0.5 + column);
            }
        }
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_XlsxPatchKeyOrderNumbers)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
