#pragma once
// Readers of three small members of a scheduler problem document: the mold-to-mold clearance
// of every layout that scheduling asks for, the historical compatibility pairs (molds that
// have shared an arm before) and the edit policy's machine-day window. They add no issues:
// a value of the wrong JSON type or a clearance out of range stops the reading, and
// everything else is judged by validation.
#include <string_view>

#include "scheduler/problem/problem.h"

namespace zarncli {

// {"minMm": length, "targetMm": length}; the target is raised to the minimum.
void oApplySchedulerClearanceJson(TqClearanceConstraint& clearance, std::string_view objectText);
TzHistoricalCompatibilityPair gSchedulerHistoricalCompatibilityPairFromJson(std::string_view objectText);
void oApplySchedulerEditPolicyJson(TzEditPolicy& policy, std::string_view objectText);

}  // namespace zarncli
