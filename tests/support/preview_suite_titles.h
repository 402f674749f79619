#pragma once
// The titles of the schedule preview suite, in its order, as its adapter and the whole run
// expect them.
#include <string>
#include <vector>

namespace zarntest {

inline const std::vector<std::wstring> kPreviewSuiteTitles = {
    L"K1b-4 incoming and retained exposure comparisons",
    L"K1b-3 move target across two dates: preview equals clock",
    L"K1b-3 sample dispatch cutoffs and one TQ-4 assignment preview cost",
    L"HP-4 a fit only at the minimum mold clearance says so: the third mold on TQ-2/A cycle 1 of the sample's blank "
    L"week at a 3000 mm target",
};

}  // namespace zarntest
