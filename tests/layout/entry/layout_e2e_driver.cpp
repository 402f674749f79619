// Prints one line per end-to-end layout case: its name and the digest of its answer (the
// SHA-256 of the answer bytes, or the heading-table fingerprint of a profiled answer). Two runs
// in separate processes, or in differently optimised builds, must print the same lines. An
// answer that fails a check from outside the solver is reported on standard error and makes
// the exit status 1.
#include <exception>
#include <iostream>
#include <string>

#include "layout/memo/layout_memo.h"
#include "support/layout_e2e_cases.h"

int main() {
    try {
        zarntest::oSetE2eMemo(false);
        int status = 0;
        for (const zarntest::TqE2eCase& c : zarntest::gE2eCases()) {
            const zarntest::TqE2eAnswer answer = zarntest::gSolveE2eCase(c);
            std::cout << c.name << ' ' << answer.digest << '\n';
            for (const std::string& fault : zarntest::gLayoutAnswerFaults(answer.result, answer.context)) {
                std::cerr << c.name << ": " << fault << '\n';
                status = 1;
            }
        }
        return status;
    } catch (const std::exception& e) {
        std::cerr << "layout e2e driver: " << e.what() << '\n';
        return 2;
    }
}
