#pragma once
// The titles of the user-edit contract suite, in its run order, as the runner's tests and the
// suite's own test expect them.
#include <string>
#include <vector>

namespace zarntest {

inline const std::vector<std::wstring> kUserEditSuiteTitles = {
    L"Need increase keeps mounted poses fixed and handles added copies in order",
    L"edit document preserves stable identity and exact placed/staged ownership",
    L"edit document rejects incomplete and duplicate instance identities",
    L"edit document fails closed on ambiguous or incomplete result ownership",
    L"edit authority context binds every mold, arm, rule, and solve input",
    L"edit document fingerprints are canonical and bind authority, revision and pose",
    L"layout.editAssess binds fixed-v3 baselines authoritatively",
    L"layout.editPreview and layout.editApply recompute one fixed-v3 proposal",
    L"edit transaction rebinds stable identity and gates preview/apply",
    L"edit document v2 preserves an exact free-angle SetPose",
    L"the 65-degree sleeve is under-filled by catalogue angles and completed by an exact manual angle",
    L"exact-angle make-room moves neighbors without changing their angles",
};

}  // namespace zarntest
