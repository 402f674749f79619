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

#include "workbook/xlsx/xlsx_patch_book.h"
#include "workbook/xlsx/xlsx_xml.h"
#include "workbook/xlsx/xlsx_zip_reader.h"

namespace {

const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const std::string kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const std::string kCt = "application/vnd.openxmlformats-officedocument.spreadsheetml.";

std::string gSheetText(std::int32_t rows, std::uint64_t seed) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"" + kMain +
                       "\"><dimension ref=\"A1:T" + std::to_string(rows) + "\"/><sheetData>";
    std::uint64_t x = seed;
    for (std::int32_t r = 1; r <= rows; ++r) {
        text += "<row r=\"" + std::to_string(r) + "\" spans=\"1:20\">";
        for (std::int32_t c = 0; c < 20; ++c) {
            x = x * 6364136223846793005ULL + 1442695040888963407ULL;
            const std::string ref = std::string(1, static_cast<char>('A' + c)) + std::to_string(r);
            if (c % 5 == 2) {
                text += "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string((x >> 33) % 3000) + "</v></c>";
            } else {
                text += "<c r=\"" + ref + "\" s=\"1\"><v>" + std::to_string((x >> 20) % 100000000) + "." +
                        std::to_string((x >> 50) % 1000) + "</v></c>";
            }
        }
        text += "</row>";
    }
    return text +
           "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
           "footer=\"0.3\"/></worksheet>";
}

tqxlsx::XlsxTextParts gParts(const std::vector<std::int32_t>& rows) {
    tqxlsx::XlsxTextParts parts;
    std::string types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
        "Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Override "
        "PartName=\"/xl/workbook.xml\" ContentType=\"" +
        kCt + "sheet.main+xml\"/><Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"" + kCt +
        "sharedStrings+xml\"/>";
    std::string workbook = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" +
                           kRel + "\"><sheets>";
    std::string rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        types += "<Override PartName=\"/xl/worksheets/sheet" + n + ".xml\" ContentType=\"" + kCt + "worksheet+xml\"/>";
        workbook += "<sheet name=\"Sheet" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + kRel + "/worksheet\" Target=\"worksheets/sheet" + n +
                ".xml\"/>";
        parts["xl/worksheets/sheet" + n + ".xml"] = gSheetText(rows[i], i + 7);
    }
    rels += "<Relationship Id=\"rIdS\" Type=\"" + kRel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    std::string strings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sst xmlns=\"" + kMain + "\">";
    for (int i = 0; i < 3000; ++i) {
        strings += "<si><t>mold name " + std::to_string(i) + "</t></si>";
    }
    parts["xl/sharedStrings.xml"] = strings + "</sst>";
    parts["[Content_Types].xml"] = types + "</Types>";
    parts["xl/workbook.xml"] = workbook + "</sheets></workbook>";
    parts["xl/_rels/workbook.xml.rels"] = rels + "</Relationships>";
    parts["_rels/.rels"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
        "Id=\"rId1\" Type=\"" +
        kRel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    return parts;
}

std::wstring gPackage(const std::string& name, const std::vector<std::int32_t>& rows) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    if (!std::filesystem::exists(path)) {
        std::wstring error;
        if (!tqxlsx::qWriteZipTextParts(path.wstring(), gParts(rows), error)) {
            throw std::runtime_error("cannot write the benchmark workbook");
        }
    }
    return path.wstring();
}

std::wstring gBigPackage() { return gPackage("zarn_bench_xlsx_patch_3sheets.xlsx", {24000, 2000, 500}); }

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
    const std::wstring source = gPackage("zarn_bench_xlsx_patch_5000rows.xlsx", {5000});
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
