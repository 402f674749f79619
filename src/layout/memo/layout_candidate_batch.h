#pragma once
// The results of one strategy-portfolio run: every core run's result in run order, the tag of
// the lane that produced each, and the solve's profile. The candidate entry points answer with
// it; the plain entry points keep its best result.
#include <string>
#include <vector>

#include "factory/layout_result.h"

struct TqLayoutCandidateBatch {
    std::vector<TqLayoutResult> results;
    std::vector<std::wstring> laneTags;  // one per result, same order
    TqLayoutProfile profile;             // a new batch's profile is not collected

    bool operator==(const TqLayoutCandidateBatch&) const = default;
};
