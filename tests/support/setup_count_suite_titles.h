#pragma once
// The titles of the four setup-count suites (the unit suite, the boundary witness suite, the
// walked count over the case library and the netting residual), each in its order, as their
// adapters and the whole run expect them.
#include <string>
#include <vector>

namespace zarntest {

inline const std::vector<std::wstring> kSetupCountUnitSuiteTitles = {
    L"K3-SC (b) C1 one plate identity: aggregated, sorted and escaped",
    L"K3-SC (b) C3 the five rows and the plate the caller then holds",
    L"K3-SC (b) C4 the beam's seed is spelt as the accessor spells it",
    L"K3-SC (b) C4 the beam keeps its seed at cycle 1 and its held plate across an idle cycle",
    L"K3-SC (b) C5 the candidate rank is blind across an idle cycle, not at cycle 1 or after a loaded cycle",
    L"K3-SC (b) C6.2 a stopped day carries what the timeline reached, not the last scheduled plate",
};

inline const std::vector<std::wstring> kSetupBoundaryWitnessSuiteTitles = {
    L"K3-SC (b) C4 three-mold seed follows selectable job consumption",
    L"K3-SC (b) C6.2 stopped boundary seeds both beam and recount from the projected carry",
};

inline const std::vector<std::wstring> kWalkedSetupCountSuiteTitles = {
    L"K3-SC (b) walked count over the case library",
};

inline const std::vector<std::wstring> kNettingResidualSuiteTitles = {
    L"K3-H1 C7 demand totals past 2^31 in the solve and in the stored views",
};

}  // namespace zarntest
