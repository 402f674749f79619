// Solves each problem named on the command line and prints one line per problem: its name and
// the digest of the whole result. A child process that reads the documents from files must print
// what the test process computes in memory. A result that fails a check from outside the solver
// is reported on standard error and makes the exit status 1.
//
//   schedule_e2e_driver [--spread] [--again N] [--workers N] [--memo off|cold|warm|64k] PROBLEM...
//
// A problem is a document file, or "generated:SIZE" (the test generator's document) or
// "solvable:SIZE" (that problem made solvable, as the benchmarks solve it), SIZE being small,
// medium or large. --workers caps the solve's threads (0, the default: the pool's count; 1: the
// calling thread alone); --spread has every search spread its inner work over them, however
// small; --again N has every N-th item of a search's arm choices made again on the search's
// thread, as if it had found another layout answer. Without --memo the layout memo stays as the
// process starts it (off). "cold" empties a 256 MiB memo before each solve, "warm" solves once
// into it and prints the second solve, "64k" empties a 64 KiB memo that evicts. The options hold
// for the problems after them. Digests of the larger problems are taken from an optimised build
// by hand; the tests use the files and the small ones.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "layout/memo/layout_memo.h"
#include "scheduler/solve/machine_day_beam.h"
#include "support/schedule_e2e_cases.h"
#include "support/schedule_result_dump.h"
#include "support/solvable_scheduler_problems.h"

namespace {

struct TqDriverProblem {
    std::string name;
    TzProblem problem;
};

TqProblemDocumentSize gDriverSize(const std::string& size) {
    if (size == "small") return gSmallProblemDocumentSize();
    if (size == "medium") return gMediumProblemDocumentSize();
    if (size == "large") return gLargeProblemDocumentSize();
    throw std::runtime_error("unknown problem size " + size);
}

TqDriverProblem gDriverProblem(const std::string& argument) {
    for (const std::string prefix : {"generated:", "solvable:"}) {
        if (!argument.starts_with(prefix)) continue;
        const TqProblemDocumentSize size = gDriverSize(argument.substr(prefix.size()));
        if (prefix == "solvable:") return {argument, gSolvableProblem(size)};
        return {argument, zarntest::gScheduleE2eProblem(gSchedulerProblemDocument(size))};
    }
    std::ifstream in(argument, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + argument);
    const std::string document((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return {std::filesystem::path(argument).filename().string(), zarntest::gScheduleE2eProblem(document)};
}

TzResult gDriverSolve(const TzProblem& problem, const std::string& memo, std::int32_t workers) {
    if (memo == "cold" || memo == "warm") {
        oSetLayoutMemoBudget(0, 4);
        oSetLayoutMemoBudget(std::uint64_t{256} << 20, 4);
        if (memo == "warm") (void)zarntest::gSolveScheduleE2e(problem, workers);
    } else if (memo == "64k") {
        oSetLayoutMemoBudget(0, 4);
        oSetLayoutMemoBudget(64 * 1024, 4);
    } else if (memo == "off") {
        oSetLayoutMemoBudget(0, 4);
    } else if (!memo.empty()) {
        throw std::runtime_error("unknown memo mode " + memo);
    }
    return zarntest::gSolveScheduleE2e(problem, workers);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        int status = 0;
        std::string memo;
        std::int32_t workers = 0;
        for (int i = 1; i < argc; ++i) {
            const std::string argument = argv[i];
            if (argument == "--memo" && i + 1 < argc) {
                memo = argv[++i];
                continue;
            }
            if (argument == "--spread") {
                oSpreadEverySearchForTest(true);
                continue;
            }
            if (argument == "--again" && i + 1 < argc) {
                oMakeEveryNthApartChoiceAgainForTest(static_cast<std::uint32_t>(std::stoul(argv[++i])));
                continue;
            }
            if (argument == "--workers" && i + 1 < argc) {
                workers = static_cast<std::int32_t>(std::stoi(argv[++i]));
                continue;
            }
            const TqDriverProblem named = gDriverProblem(argument);
            const TzResult result = gDriverSolve(named.problem, memo, workers);
            std::cout << named.name << ' ' << zarntest::gScheduleResultDigest(result) << std::endl;
            for (const std::string& fault : zarntest::gScheduleResultFaults(named.problem, result)) {
                std::cerr << named.name << ": " << fault << '\n';
                status = 1;
            }
        }
        return status;
    } catch (const std::exception& e) {
        std::cerr << "schedule e2e driver: " << e.what() << '\n';
        return 2;
    }
}
