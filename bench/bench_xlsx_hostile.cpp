// Hostile packages loaded in a fresh process each: how long the load or its refusal takes and how
// much memory the process takes at its peak. The packages come from bench/xlsx_hostile_packages.py (written
// once into the temp folder); `--load PATH` loads one book and prints the load's message, which
// is what every benchmark here runs as a child, read back with its resource use.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench_main.h"
#include "workbook/xlsx/xlsx_book.h"

namespace {

std::filesystem::path gFolder() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zarn_bench_xlsx_hostile";
    if (!std::filesystem::exists(folder / "declarations.xlsx")) {  // the last one written
        const std::string command = std::string("/usr/bin/python3 '") + ZARN_SOURCE_DIR +
                                    "/bench/xlsx_hostile_packages.py' '" + folder.string() + "'";
        if (std::system(command.c_str()) != 0) {
            throw std::runtime_error("cannot write the hostile packages");
        }
    }
    return folder;
}

// The child's peak memory in MiB and its run time in seconds; false when it could not run.
bool qLoadInChild(const std::string& package, double& peakMiB, double& seconds, std::string& message) {
    int out[2];
    if (::pipe(out) != 0) {
        return false;
    }
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = ::fork();
    if (pid < 0) {
        return false;
    }
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        ::execl(self.c_str(), self.c_str(), "--load", package.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    char buffer[512];
    message.clear();
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
        message.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    timespec end{};
    ::clock_gettime(CLOCK_MONOTONIC, &end);
    seconds = static_cast<double>(end.tv_sec - start.tv_sec) + static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e9;
    peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_XlsxHostileLoad(benchmark::State& state, const char* name) {
    const std::string package = (gFolder() / name).string();
    double peak = 0;
    double seconds = 0;
    std::string message;
    for (auto _ : state) {
        double runPeak = 0;
        double runSeconds = 0;
        if (!qLoadInChild(package, runPeak, runSeconds, message)) {
            state.SkipWithError("the child did not run");
            return;
        }
        state.SetIterationTime(runSeconds);
        peak = std::max(peak, runPeak);
        seconds += runSeconds;
    }
    state.counters["peakMiB"] = peak;
    state.counters["seconds"] = seconds / static_cast<double>(state.iterations());
    state.SetLabel(message.substr(0, message.find('\n')));
}

BENCHMARK_CAPTURE(BM_XlsxHostileLoad, rows, "rows.xlsx")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_XlsxHostileLoad, elements, "elements.xlsx")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_XlsxHostileLoad, utf16, "utf16.xlsx")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_XlsxHostileLoad, three, "three.xlsx")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_XlsxHostileLoad, spread, "spread.xlsx")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_XlsxHostileLoad, directory, "directory.xlsx")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_XlsxHostileLoad, overlap, "overlap.xlsx")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
// Declarations are read as the worksheet element starts, each once: the load takes about as long
// as reading their bytes.
BENCHMARK_CAPTURE(BM_XlsxHostileLoad, declarations, "declarations.xlsx")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--load") == 0) {
        tqxlsx::Book* book = tqxlsx::xlCreateXMLBook();
        const std::wstring path = std::filesystem::path(argv[2]).wstring();
        std::printf("%s\n", book->load(path.c_str()) ? "loaded" : book->errorMessage());
        book->release();
        return 0;
    }
    return zarnbench::giRunBenchmarks(argc, argv);
}
