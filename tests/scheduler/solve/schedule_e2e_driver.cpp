// Solves each problem document named on the command line and prints one line per document: its
// file name and the digest of the whole result. A child process that reads the documents from
// files must print what the test process computes in memory. A result that fails a check from
// outside the solver is reported on standard error and makes the exit status 1.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "support/schedule_e2e_cases.h"
#include "support/schedule_result_dump.h"

int main(int argc, char** argv) {
    try {
        int status = 0;
        for (int i = 1; i < argc; ++i) {
            std::ifstream in(argv[i], std::ios::binary);
            if (!in) throw std::runtime_error(std::string("cannot read ") + argv[i]);
            const std::string document((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::string name = std::filesystem::path(argv[i]).filename().string();
            const TzProblem problem = zarntest::gScheduleE2eProblem(document);
            const TzResult result = zarntest::gSolveScheduleE2e(problem);
            std::cout << name << ' ' << zarntest::gScheduleResultDigest(result) << '\n';
            for (const std::string& fault : zarntest::gScheduleResultFaults(problem, result)) {
                std::cerr << name << ": " << fault << '\n';
                status = 1;
            }
        }
        return status;
    } catch (const std::exception& e) {
        std::cerr << "schedule e2e driver: " << e.what() << '\n';
        return 2;
    }
}
