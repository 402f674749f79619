// Saving a workbook through tqxlsx::Book. First the cycle a planner's export runs on an existing
// file: the 5 MB workbook loaded, one number written and the book saved, then the same cycle
// taken apart into loading, writing, the patch that save prepares and the copy it writes. Last,
// a new four-sheet layout book with two 1500 x 980 pictures of 4,410,054 bytes, made in memory
// and saved into a temp folder.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "workbook/xlsx/xlsx_book.h"
#include "workbook/xlsx/xlsx_patch_book.h"
#include "xlsx_bench_workbook.h"

namespace {

using tqxlsx::Book;
using tqxlsx::Sheet;

struct TqRelease {
    void operator()(Book* book) const { book->release(); }
};
using TqBook = std::unique_ptr<Book, TqRelease>;

std::filesystem::path gFolder() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zarn_bench_xlsx_save";
    std::filesystem::create_directories(folder);
    return folder;
}

std::wstring gTarget() { return (gFolder() / "saved.xlsx").wstring(); }

// The loaded 5 MB book with the one number written, as save finds it.
TqBook gWrittenBook(benchmark::State& state, const std::wstring& source) {
    TqBook book(tqxlsx::xlCreateXMLBook());
    if (!book->load(source.c_str()) || !book->getSheet(0)->writeNum(10, 3, 42.5)) {
        state.SkipWithError(book->errorMessage());
    }
    return book;
}

void BM_XlsxBookLoadWriteSave(benchmark::State& state) {
    const std::wstring source = zarnbench::gBigPackage();
    state.counters["packageMB"] = static_cast<double>(std::filesystem::file_size(source)) / 1e6;
    for (auto _ : state) {
        TqBook book(tqxlsx::xlCreateXMLBook());
        const bool qOk =
            book->load(source.c_str()) && book->getSheet(0)->writeNum(10, 3, 42.5) && book->save(gTarget().c_str());
        if (!qOk) {
            state.SkipWithError(book->errorMessage());
        }
    }
}
BENCHMARK(BM_XlsxBookLoadWriteSave)->Unit(benchmark::kMillisecond);

// The load share: the package read once and every sheet probed.
void BM_XlsxBookShareLoad(benchmark::State& state) {
    const std::wstring source = zarnbench::gBigPackage();
    for (auto _ : state) {
        TqBook book(tqxlsx::xlCreateXMLBook());
        if (!book->load(source.c_str())) {
            state.SkipWithError(book->errorMessage());
        }
        state.PauseTiming();  // releasing the sheets is not part of the share
        book.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_XlsxBookShareLoad)->Unit(benchmark::kMillisecond);

// The write share: one number recorded in the loaded book.
void BM_XlsxBookShareWriteNum(benchmark::State& state) {
    TqBook book = gWrittenBook(state, zarnbench::gBigPackage());
    Sheet* sheet = book->getSheet(0);
    double value = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sheet->writeNum(10, 3, value));
        value += 0.5;
    }
}
BENCHMARK(BM_XlsxBookShareWriteNum);

// Save's patch share: the package opened again, every sheet parsed and given its writes.
void BM_XlsxBookSharePatch(benchmark::State& state) {
    const std::wstring source = zarnbench::gBigPackage();
    TqBook book = gWrittenBook(state, source);
    for (auto _ : state) {
        auto patch = std::make_unique<tqxlsx::XlsxPatchBook>();
        bool qOk = patch->open(source);
        for (const auto& sheet : book->sheets) {
            qOk = qOk && book->qApplySheet(*patch, *sheet);
        }
        if (!qOk) {
            state.SkipWithError(book->errorMessage());
        }
        state.PauseTiming();
        patch.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_XlsxBookSharePatch)->Unit(benchmark::kMillisecond);

// Save's copy share: the changed sheets turned back into text and the copy deflated and written.
void BM_XlsxBookShareSaveCopy(benchmark::State& state) {
    const std::wstring source = zarnbench::gBigPackage();
    TqBook book = gWrittenBook(state, source);
    for (auto _ : state) {
        state.PauseTiming();
        auto patch = std::make_unique<tqxlsx::XlsxPatchBook>();
        bool qOk = patch->open(source);
        for (const auto& sheet : book->sheets) {
            qOk = qOk && book->qApplySheet(*patch, *sheet);
        }
        state.ResumeTiming();
        if (!qOk || !patch->saveAs(gTarget())) {
            state.SkipWithError("patch save failed");
        }
        state.PauseTiming();
        patch.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_XlsxBookShareSaveCopy)->Unit(benchmark::kMillisecond);

void oPut(std::string& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.push_back(static_cast<char>(value >> (8 * i)));
    }
}

// A 24-bit 1500 x 980 BMP (4,410,054 bytes). The plan is drawn like the layout export draws one:
// white paper, a grid and filled moulds; the 3D view is a shaded render with a little noise,
// which deflates far worse than flat colour.
std::string gBmp(bool qShaded) {
    constexpr std::uint32_t kWidth = 1500;
    constexpr std::uint32_t kHeight = 980;
    constexpr std::uint32_t kPixelBytes = kWidth * 3 * kHeight;  // rows need no padding
    std::string bytes = "BM";
    for (const std::uint32_t value : {54 + kPixelBytes, 0U, 54U, 40U, kWidth, kHeight}) {
        oPut(bytes, value, 4);
    }
    oPut(bytes, 1, 2);
    oPut(bytes, 24, 2);
    for (const std::uint32_t value : {0U, kPixelBytes, 2835U, 2835U, 0U, 0U}) {
        oPut(bytes, value, 4);
    }
    std::uint64_t x = 11;
    for (std::uint32_t y = 0; y < kHeight; ++y) {
        for (std::uint32_t column = 0; column < kWidth; ++column) {
            std::uint32_t shade = 255;
            if (qShaded) {
                x = x * 6364136223846793005ULL + 1442695040888963407ULL;
                shade = 60 + (column + y) * 150 / (kWidth + kHeight) + static_cast<std::uint32_t>((x >> 60) & 7U);
            } else if (column % 50 == 0 || y % 50 == 0) {
                shade = 200;
            } else if ((column / 150 + y / 140) % 3 == 0 && column % 150 > 20 && y % 140 > 20) {
                shade = 90 + (column / 150) * 10;
            }
            for (int channel = 0; channel < 3; ++channel) {
                bytes.push_back(static_cast<char>(shade));
            }
        }
    }
    return bytes;
}

std::wstring gPicture(const char* name, bool qShaded) {
    const std::filesystem::path path = gFolder() / name;
    const std::string bytes = gBmp(qShaded);
    if (bytes.size() != 4410054) {
        throw std::logic_error("benchmark picture has the wrong size");
    }
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.wstring();
}

// The four-sheet layout book, with the calls the layout export makes.
void BM_XlsxBookNewLayout(benchmark::State& state) {
    const std::wstring planPath = gPicture("plan_2d.bmp", false);
    const std::wstring viewPath = gPicture("plan_3d.bmp", true);
    const std::wstring target = (gFolder() / "layout.xlsx").wstring();
    for (auto _ : state) {
        TqBook book(tqxlsx::xlCreateXMLBook());
        Sheet* summary = book->addSheet(L"Layout Summary");
        Sheet* plan = book->addSheet(L"2D Layout");
        Sheet* view = book->addSheet(L"3D Layout");
        Sheet* data = book->addSheet(L"Data");
        const std::int32_t planPicture = book->addPicture(planPath.c_str());
        const std::int32_t viewPicture = book->addPicture(viewPath.c_str());
        summary->writeStr(0, 0, L"Layout summary");
        summary->setMerge(0, 0, 0, 5);
        summary->writeStr(2, 0, L"Utilisation");
        summary->writeNum(2, 1, 0.875);
        summary->setCol(0, 0, 24.0);
        summary->setCol(1, 5, 14.0);
        summary->setPrintArea(0, 19, 0, 5);
        for (Sheet* sheet : {summary, plan, view}) {
            sheet->setLandscape(true);
            sheet->setPaper(9);
            sheet->setPrintFit(1, 0);
            sheet->setZoom(85);
        }
        plan->writeStr(0, 0, L"Mounting instruction");
        plan->setMerge(0, 1, 0, 6);
        plan->setPicture2(8, 0, planPicture, 1100, 719);
        plan->setPrintArea(0, 52, 0, 6);
        view->writeStr(0, 0, L"3D view");
        view->setPicture2(3, 0, viewPicture, 1100, 719);
        data->writeStr(0, 0, L"Hollowmere Quorlix Layout Data");
        data->writeNum(1, 1, 17);
        data->setHidden(1);
        if (!book->save(target.c_str())) {
            state.SkipWithError(book->errorMessage());
        }
    }
    state.counters["packageMB"] = static_cast<double>(std::filesystem::file_size(target)) / 1e6;
}
BENCHMARK(BM_XlsxBookNewLayout)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
