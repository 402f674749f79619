#pragma once
// The titles of the orientation wire contract suite, in its run order, as the runner's tests and
// the suite's own test expect them.
#include <string>
#include <vector>

namespace zarntest {

inline const std::vector<std::wstring> kOrientationWireSuiteTitles = {
    L"D1 general native mold-angle carrier",
    L"D2 layout case/result v3 preserves 30 degrees",
    L"Q3.1 quarter-turn begin state is parsed then cleanly refused",
    L"Q3.1 solver proposals remain 0 and 90 degrees",
    L"Q3.2 licensed manual rotation successor",
    L"Q3.2 report markers distinguish all four headings",
    L"D2 manual rotate follows legacy and baked-angle paths",
};

}  // namespace zarntest
