#pragma once
// The titles of the quantity checkpoint suite and of the yield checkpoint suite, each in its
// order, as their adapters and the whole run expect them.
#include <string>
#include <vector>

namespace zarntest {

inline const std::vector<std::wstring> kQuantityCheckpointSuiteTitles = {
    L"K3-1 checkpoint (a) quantities, reachability and strict input",
    L"K3-1 checkpoint (b) generation's whole-shot bound",
    L"K3-1 checkpoint (c) whole-plan owner calculation and day forms",
};

inline const std::vector<std::wstring> kYieldCheckpointSuiteTitles = {
    L"K3-2a checkpoint conversion table and every-tenth sweep",
    L"K3-2a checkpoint stated integers and storage range",
    L"K3-2a checkpoint strict root yield reading and isolation",
};

}  // namespace zarntest
