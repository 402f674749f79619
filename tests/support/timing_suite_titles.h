/*
 * Keeps the expected timing titles as one constant for comparison with the names the suite
 * returns.
 */
#pragma once
// The titles of the schedule timing suite, in its order, as its adapter and the whole run
// expect them.
#include <string>
#include <vector>

namespace zarntest {

// The order is that of the returned records, not of the prefixes: the HP-2 title stands fifth,
// between two titles of scenario 5. Sorting or grouping the list would break the comparison by
// position, so a new case takes the place here that its record has in the suite's output.
inline const std::vector<std::wstring> kTimingSuiteTitles = {
    L"M2b scenario 3: insufficient copies are transactional; unavailable copies are filtered",
    L"M2b scenario 3: failed replacement keeps both ownership and release ledger",
    L"M2b scenario 4: lexical contention ignores insertion order; idle observed owner wins",
    L"M2b scenario 5: identical legal and illegal transfer cutoff against aggregate checker",
    L"HP-2: a copy remounted one cycle after its release, with a lag of 2, is refused once, where it is mounted",
    L"M2b scenario 5: no borrowing a future release; gaps retain copies; dates reseed",
    L"M2b scenario 11: ordered splits preserve 21, 60, zero and INT32_MAX",
    L"M2b scenario 12: ready-service opening 11; cold mounted 15; terminal 7; unknown total",
    L"M2b service proof: independent known items, required routes and failed allocation",
    L"M2b thermal proof: basis rank, routed order, partial targets and missing routes",
    L"K1a fit claims distinguish evidence from representation",
    L"K1a process notes follow the load",
    L"M2b status reduction is explicit and independent of severity",
};

}  // namespace zarntest
