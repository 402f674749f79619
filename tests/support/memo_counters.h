#pragma once
// The layout memo counters line of a memo that has stored nothing, as the engine writes it in
// its memo report lines, for the black-box tests of the program entry and the request loop.
#include <string>

namespace zarntest {

// The counters object with the given budget and entry limit (decimal texts) and every count 0.
std::string gIdleMemoCounters(const std::string& budget, const std::string& limit);

}  // namespace zarntest
