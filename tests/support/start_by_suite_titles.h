#pragma once
// The titles of the start-by suite in its order, as its adapter and the whole run expect them.
#include <string>
#include <vector>

namespace zarntest {

inline const std::vector<std::wstring> kStartBySuiteTitles = {
    L"K3-2d start-by owner saturates before multiplication and preserves wide exact rates",
    L"K3-2d start-by owner accepts date shape without inventing a calendar",
    L"K3-2d start-by owner peak and assumed fit belong only to visited days",
    L"K3-2d start-by owner validates the whole problem before reporting",
    L"K3-2d start-by owner keeps the declarations in order",
    L"K3-2d start-by salvage certifies the refused plate",
    L"K3-2d start-by salvage continues beyond the witness",
};

}  // namespace zarntest
