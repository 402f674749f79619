#pragma once
// The titles of the machine hand suite and of the machine checkpoint suite, each in its order,
// as their adapters and the whole run expect them.
#include <string>
#include <vector>

namespace zarntest {

inline const std::vector<std::wstring> kMachineHandSuiteTitles = {
    L"K3-2b hand paths refusal precedence, failed removal and sharing-code room boundary",
};

inline const std::vector<std::wstring> kMachineCheckpointSuiteTitles = {
    L"K3-2b checkpoint D1 accepts only the current problem schema and orders",
    L"K3-2b checkpoint strict lists and one declaration issue",
    L"K3-2b checkpoint all readers isolate decoded names and retain list slots",
    L"K3-2b checkpoint netting isolation preserves complete solve and snapshot answers",
    L"K3-2b checkpoint netting counts every piece once and a refusal derives nothing",
    L"K3-2b checkpoint single-machine twin and native refusal evidence",
};

}  // namespace zarntest
