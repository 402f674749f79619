// Reopening a layout workbook: a 40-mold layout on the two spiders of a straight arm (20
// footprints each), saved once with its visible sheets, both pictures and the hidden data
// sheet, then read back by TqLayoutFile::gLoadWorkbook against the masterdata it was made from.
// The book load alone (package, shared strings and every sheet's cells) is measured beside it.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "factory/layout_geometry.h"
#include "factory/layout_metrics.h"
#include "workbook/layout_data_sheet.h"
#include "workbook/layout_file.h"
#include "workbook/layout_picture_3d.h"
#include "workbook/masterdata_workbook_support.h"
#include "workbook/spider_plan.h"
#include "workbook/xlsx/xlsx_book.h"

namespace {

namespace fs = std::filesystem;

struct TqSavedLayout {
    TqWorkbookData masterdata;
    TqLayoutDoc doc;
    fs::path folder;
    std::wstring path;

    TqSavedLayout() {
        TqArmSpec arm;
        arm.model = L"ST-3000";
        arm.straightSpiderDiameterUm = 3000000;
        arm.spiderDiameterUm = 3000000;
        arm.centerDeadHeightUm = 600000;
        arm.rotationEnvelopeDiameterUm = 3600000;
        masterdata.arms = {arm};
        for (int i = 0; i < 40; ++i) {
            TqMold mold;
            mold.seq = i + 1;
            mold.name = L"Mold " + std::to_wstring(i + 1);
            mold.footprintXUm = 300000 + 5000 * i;
            mold.footprintZUm = 250000;
            mold.heightUm = 200000 + 3000 * i;
            mold.statedDimensionsUm = {mold.footprintXUm, mold.footprintZUm, mold.heightUm};
            mold.weightKg = 20 + i;
            mold.moldCount = 2;
            mold.colorHex = L"#3366cc";
            masterdata.molds.push_back(mold);
        }
        doc.layoutName = L"Forty molds";
        doc.molds = masterdata.molds;
        doc.quantities.assign(40, 1);
        doc.armIndex = 0;
        doc.qHasLayoutOptions = true;
        for (int i = 0; i < 40; ++i) {
            TqFootprintRect rect;
            rect.moldIndex = i;
            rect.xUm = (i % 5 - 2) * 450000;
            rect.yUm = (i / 5 % 4 - 1.5) * 350000;
            rect.wUm = masterdata.molds[static_cast<std::size_t>(i)].footprintXUm;
            rect.hUm = 250000;
            rect.angleMilliDeg = (i % 2) * 90000;
            (i < 20 ? doc.layout.upperPlacedRects : doc.layout.lowerPlacedRects).push_back(rect);
        }
        oSyncDualPlacedRects(doc.layout);
        doc.layout.notes = {L"balanced by hand"};
        doc.layout.feasible = true;
        oRecomputeLayoutMetrics(doc.layout, doc.molds, &masterdata.arms[0]);

        folder = fs::temp_directory_path() / ("zarn_bench_layout_reader_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        path = (folder / "forty.xlsx").wstring();
        const std::wstring plan = (folder / "plan.bmp").wstring();
        const std::wstring view = (folder / "view.bmp").wstring();
        oWriteLayout2dPicture(plan, masterdata, doc);
        oWriteLayout3dPicture(view, masterdata, doc);
        TqOwnedBook book{tqxlsx::xlCreateXMLBook()};
        tqxlsx::Sheet* summary = book->addSheet(L"Layout Summary");
        for (int r = 0; r < 60; ++r)
            for (int c = 0; c < 8; ++c) summary->writeStr(r, c, (L"cell " + std::to_wstring(r * 8 + c)).c_str());
        book->addSheet(L"2D Layout")->setPicture2(8, 0, book->addPicture(plan.c_str()), 1500, 980);
        book->addSheet(L"3D Layout")->setPicture2(3, 0, book->addPicture(view.c_str()), 1500, 980);
        oWriteLayoutDataSheet(book->addSheet(L"Data"), masterdata, doc);
        if (!book->save(path.c_str())) throw std::runtime_error("the benchmark workbook could not be saved");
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

BENCHMARK_MAIN();
