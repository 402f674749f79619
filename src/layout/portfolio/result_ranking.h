#pragma once
// Which of the portfolio's candidate layouts is best: a pairwise comparison of two results by
// their metrics, and the choice of the best index in a result list, which puts geometric
// standing and feasibility above the comparison and protects results found without imported
// radial fans from finer-scoring results of those lanes.
#include <cstdint>
#include <string>
#include <vector>

#include "factory/layout_result.h"

namespace tqlayout {

// True when `a` is strictly better than `b`, decided by the first criterion that separates
// them: placed count, feasibility, centre of gravity in 3D and in the spider plane,
// utilisation, placed area, radial weight moment, then the lower riser height. Differences
// within a criterion's tolerance, and values that are not numbers, never separate.
bool qResultBetter(const TqLayoutResult& a, const TqLayoutResult& b);

// The ordinary rank without protection: geometric standing, then feasibility, then
// `qResultBetter`. The portfolio uses it alone when it picks a best result mid-run.
bool qResultRanksAbove(const TqLayoutResult& candidate, const TqLayoutResult& best);

// Whether a lane tag names an imported radial fan lane.
bool qImportedRadialLaneTag(const std::wstring& tag);

}  // namespace tqlayout

// The index of the best result; 0 for fewer than two. Among equal results the earliest wins.
// `tags` are the results' lane tags in the same order and may be shorter or empty: a result
// with a tag of an imported radial lane displaces a best result whose tag is not one only
// when it improves on it by standing, feasibility or placed count.
std::int32_t gBestResultIndex(const std::vector<TqLayoutResult>& results, const std::vector<std::wstring>& tags = {});
