#pragma once
// The titles of the orientation wire contract suite, in its run order, as the runner's tests and
// the suite's own test expect them.
#include <string>
#include <vector>

namespace zarntest {

inline const std::vector<std::wstring> kOrientationWireSuiteTitles = {
    L"D1 general native mold-angle carrier",
    L"D2 layout case/result v3 preserves 30 degrees",
};

}  // namespace zarntest
