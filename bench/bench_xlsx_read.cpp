// Loading a workbook and reading every cell of a 10,000 x 20 sheet (reals, integers, 3,000
// distinct shared strings, booleans and dates). The workbook is written once by
// tests/support/xlsx_fixtures.py; bench/xlsx_read_openpyxl.py times openpyxl on the same file.
// The first read in a fresh process is what a user waits for: BM_XlsxFirstReadAgainstOpenpyxl
// starts this program anew for every read (`--first-read PATH` does one and prints its times)
// and openpyxl in a fresh interpreter for the same work, and reports both and their ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench_main.h"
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

// Loads the book and takes in every value; false with the book's message when the load fails.
bool qLoadAndReadEveryCell(const std::wstring& path, std::string& error) {
    tqxlsx::Book* book = tqxlsx::xlCreateXMLBook();
    if (!book->load(path.c_str())) {
        error = book->errorMessage();
        book->release();
        return false;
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
    return true;
}

void BM_XlsxLoadAndReadEveryCell(benchmark::State& state) {
    const std::wstring path = std::filesystem::path(gBenchWorkbookPath()).wstring();
    std::string error;
    for (auto _ : state) {
        if (!qLoadAndReadEveryCell(path, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
}
BENCHMARK(BM_XlsxLoadAndReadEveryCell)->Unit(benchmark::kMillisecond);

double gMilliseconds(clockid_t clock) {
    timespec now{};
    ::clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The "cpu_ms wall_ms" line a child prints; false when it printed none.
bool qChildTimes(const std::string& command, double& cpuMs, double& wallMs) {
    FILE* child = ::popen(command.c_str(), "r");
    if (child == nullptr) {
        return false;
    }
    const int got = std::fscanf(child, "%lf %lf", &cpuMs, &wallMs);
    return ::pclose(child) == 0 && got == 2;
}

void BM_XlsxFirstReadAgainstOpenpyxl(benchmark::State& state) {
    const std::string path = gBenchWorkbookPath();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string ours = "'" + self + "' --first-read '" + path + "'";
    const std::string theirs =
        std::string("/usr/bin/python3 '") + ZARN_SOURCE_DIR + "/bench/xlsx_read_openpyxl.py' '" + path + "' --first";
    double oursCpu = 0;
    double oursWall = 0;
    double theirsCpu = 0;
    double theirsWall = 0;
    for (auto _ : state) {
        double cpu = 0;
        double wall = 0;
        if (!qChildTimes(ours, cpu, wall)) {
            state.SkipWithError("the first read in a fresh process failed");
            return;
        }
        oursCpu += cpu;
        oursWall += wall;
        state.SetIterationTime(wall / 1e3);
        if (!qChildTimes(theirs, cpu, wall)) {
            state.SkipWithError("openpyxl (Debian python3-openpyxl) did not run");
            return;
        }
        theirsCpu += cpu;
        theirsWall += wall;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["oursCpuMs"] = oursCpu / n;
    state.counters["oursWallMs"] = oursWall / n;
    state.counters["openpyxlCpuMs"] = theirsCpu / n;
    state.counters["openpyxlWallMs"] = theirsWall / n;
    state.counters["ratioCpu"] = oursCpu / theirsCpu;
    state.counters["ratioWall"] = oursWall / theirsWall;
    std::printf(
        "first read: ours %.1f ms cpu / %.1f ms wall, openpyxl %.1f ms cpu / %.1f ms wall, ratio %.3f (cpu) "
        "%.3f (wall)\n",
        oursCpu / n, oursWall / n, theirsCpu / n, theirsWall / n, oursCpu / theirsCpu, oursWall / theirsWall);
}
BENCHMARK(BM_XlsxFirstReadAgainstOpenpyxl)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--first-read") == 0) {
        const std::wstring path = std::filesystem::path(argv[2]).wstring();
        std::string error;
        const double cpu = gMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
        const double wall = gMilliseconds(CLOCK_MONOTONIC);
        if (!qLoadAndReadEveryCell(path, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        std::printf("%.3f %.3f\n", gMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - cpu,
                    gMilliseconds(CLOCK_MONOTONIC) - wall);
        return 0;
    }
    return zarnbench::giRunBenchmarks(argc, argv);
}
