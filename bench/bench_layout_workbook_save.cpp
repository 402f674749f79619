// Saving a layout workbook: a 40-mold layout on the two spiders of a straight arm, whole
// (without and with a 2 MB geometry archive in the hidden "Shapes" sheet) and taken apart into
// its shares: drawing and writing the two pictures, filling the sheets in memory, the book save
// (the sheet XML and the package written through a temporary file) with the pictures already
// on disk, and deflating the two BMPs alone, as the package writer does at level 6.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <string>

#include "bench_main.h"
#include "forty_mold_layout.h"
#include "factory/layout_metrics.h"
#include "foundation/utf8.h"
#include "workbook/layout_data_sheet.h"
#include "workbook/layout_file.h"
#include "workbook/layout_mounting_sheets.h"
#include "workbook/layout_picture_3d.h"
#include "workbook/layout_shapes_sheet.h"
#include "workbook/layout_summary_sheet.h"
#include "workbook/layout_workbook_writer.h"
#include "workbook/masterdata_workbook_support.h"
#include "workbook/spider_plan.h"
#include "zip/zip_package.h"

namespace {

namespace fs = std::filesystem;

fs::path gFolder() {
    static const fs::path folder = [] {
        const fs::path made = fs::temp_directory_path() / ("zarn_bench_layout_workbook_" + std::to_string(::getpid()));
        fs::create_directories(made);
        return made;
    }();
    return folder;
}

std::wstring gWidePath(const fs::path& path) { return gWideFromUtf8(path.string()); }

const zarnbench::TqFortyMoldLayout& gLayout() { return zarnbench::gFortyMoldLayout(); }

// The same layout carrying a 2 MB archive of pseudo-random bytes, which deflate hardly shrinks.
const TqLayoutDoc& gLayoutWithArchive() {
    static const TqLayoutDoc doc = [] {
        TqLayoutDoc withArchive = gLayout().doc;
        std::vector<std::uint8_t> bytes(2 * 1024 * 1024);
        std::mt19937 random(7);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        withArchive.shapeArchives["sha256:" + std::string(64, 'a')] = std::move(bytes);
        return withArchive;
    }();
    return doc;
}

void oSaveWorkbook(benchmark::State& state, const TqLayoutDoc& doc) {
    const std::wstring target = gWidePath(gFolder() / "whole.xlsx");
    std::wstring error;
    for (auto _ : state) {
        if (!TqLayoutFile::gSaveWorkbook(target, gLayout().masterdata, doc, error)) {
            state.SkipWithError(gUtf8FromWide(error).c_str());
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(gFolder() / "whole.xlsx"));
}

void BM_SaveWorkbook(benchmark::State& state) { oSaveWorkbook(state, gLayout().doc); }
BENCHMARK(BM_SaveWorkbook)->Unit(benchmark::kMillisecond);

void BM_SaveWorkbookWith2MbArchive(benchmark::State& state) { oSaveWorkbook(state, gLayoutWithArchive()); }
BENCHMARK(BM_SaveWorkbookWith2MbArchive)->Unit(benchmark::kMillisecond);

const TqLayoutDoc& gCopy() {
    static const TqLayoutDoc copy =
        gLayoutWorkingCopy(gWidePath(gFolder() / "whole.xlsx"), gLayout().masterdata, gLayoutWithArchive());
    return copy;
}

// Share: both pictures drawn and written as BMP files.
void BM_SharePictures(benchmark::State& state) {
    const fs::path plan = gFolder() / "share_2d.bmp";
    const fs::path view = gFolder() / "share_3d.bmp";
    for (auto _ : state) {
        oWriteLayout2dPicture(gWidePath(plan), gLayout().masterdata, gCopy());
        oWriteLayout3dPicture(gWidePath(view), gLayout().masterdata, gCopy());
        state.PauseTiming();
        fs::remove(plan);
        fs::remove(view);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SharePictures)->Unit(benchmark::kMillisecond);

// A book with every sheet filled, its pictures named by path; `qShapes` adds the archive sheet.
TqOwnedBook gFilledBook(bool qShapes, const fs::path& plan, const fs::path& view) {
    TqOwnedBook book(tqxlsx::xlCreateXMLBook());
    const TqWorkbookData& masterdata = gLayout().masterdata;
    oWriteLayoutSummarySheet(book->addSheet(L"Layout Summary"), masterdata, gCopy());
    oWriteMountingSheet(book->addSheet(L"2D Layout"), book.get(), gCopy(), masterdata, gWidePath(plan));
    oWriteView3dSheet(book->addSheet(L"3D Layout"), book.get(), gCopy(), masterdata, gWidePath(view));
    oWriteLayoutDataSheet(book->addSheet(L"Data"), masterdata, gCopy());
    if (qShapes) oWriteLayoutShapesSheet(book->addSheet(L"Shapes"), gCopy().shapeArchives);
    return book;
}

// Share: the sheets filled in memory (args: with the archive sheet).
void BM_ShareSheets(benchmark::State& state) {
    for (auto _ : state) {
        TqOwnedBook book = gFilledBook(state.range(0) != 0, "/none/2d.bmp", "/none/3d.bmp");
        benchmark::DoNotOptimize(book.get());
    }
}
BENCHMARK(BM_ShareSheets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Share: the book save with the pictures on disk: the sheet XML, the pictures read, every part
// deflated and the package written through its temporary file (args: with the archive sheet).
void BM_ShareBookSave(benchmark::State& state) {
    const fs::path plan = gFolder() / "save_2d.bmp";
    const fs::path view = gFolder() / "save_3d.bmp";
    fs::remove(plan);
    fs::remove(view);
    oWriteLayout2dPicture(gWidePath(plan), gLayout().masterdata, gCopy());
    oWriteLayout3dPicture(gWidePath(view), gLayout().masterdata, gCopy());
    const TqOwnedBook book = gFilledBook(state.range(0) != 0, plan, view);
    const std::wstring target = gWidePath(gFolder() / "share.xlsx");
    for (auto _ : state) {
        if (!book->save(target.c_str())) {
            state.SkipWithError("book save failed");
            break;
        }
    }
}
BENCHMARK(BM_ShareBookSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Share: the two BMPs deflated at level 6 into a package in memory.
void BM_ShareDeflateBmps(benchmark::State& state) {
    const TqRasterCanvasSlot plan = gLayoutPlanCanvas(gLayout().masterdata, gCopy());
    const TqRasterCanvasSlot view = gLayout3dCanvas(gLayout().masterdata, gCopy());
    const fs::path planPath = gFolder() / "deflate_2d.bmp";
    const fs::path viewPath = gFolder() / "deflate_3d.bmp";
    fs::remove(planPath);
    fs::remove(viewPath);
    qWriteBmpFile(*plan, planPath.string());
    qWriteBmpFile(*view, viewPath.string());
    auto read = [](const fs::path& path) {
        std::vector<std::uint8_t> bytes(fs::file_size(path));
        FILE* file = std::fopen(path.c_str(), "rb");
        const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        bytes.resize(got);
        return bytes;
    };
    const std::vector<std::uint8_t> planBytes = read(planPath);
    const std::vector<std::uint8_t> viewBytes = read(viewPath);
    std::size_t packed = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> package =
            zarncli::gWriteZipPackageOfViews({{"image1.bmp", planBytes}, {"image2.bmp", viewBytes}}, 6);
        packed = package.size();
    }
    state.counters["bytes"] = static_cast<double>(packed);
}
BENCHMARK(BM_ShareDeflateBmps)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int status = zarnbench::giRunBenchmarks(argc, argv);
    std::error_code ignored;
    fs::remove_all(gFolder(), ignored);
    return status;
}
