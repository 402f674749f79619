#pragma once
// The titles of the mold-sharing suite and of the hybrid sharing suite, each in its order, as
// their adapters and the whole run expect them.
#include <string>
#include <vector>

namespace zarntest {

inline const std::vector<std::wstring> kSharingSuiteTitles = {
    L"K2-1 the neutral mapping normalizes every legacy field and sentinel",
    L"K2-1 the eligibility form reproduces today's branches",
    L"K2-1 each kind decides as its truth table",
    L"K2-1 the stage order decides by the first failing rule",
    L"K2-1 the scope and the missing rules bind as stated",
    L"K2-1 the history table decides as stated",
    L"K2-1 the validator refuses the stated attribute and rule shapes",
    L"K2-1 the refresh owns the sharing notes through every lifecycle step",
    L"K2-1 a reduced-quantity candidate recomputes its count warning",
};

inline const std::vector<std::wstring> kHybridSuiteTitles = {
    L"K2-2 the twenty decision cases decide as the table states",
    L"K2-2 the validator's hybrid and strategy cases on the native side",
    L"K2-2 the fixtures' own decisions carry the declared reason",
    L"K2-2 the conflict note follows the overridden load through every lifecycle step",
};

}  // namespace zarntest
