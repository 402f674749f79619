#pragma once
// Reader of a stored plan document ("zarn.schedule.plan.v3"): the shape only, into a
// `TzStoredPlan`. Whether the loads fit a problem is judged when the plan is reopened. The
// first fault is reported as a JSON path, a rule and a message; nothing is thrown of its own.
// The production log reads the loads of its dispatch and cycles lines with the same reader.
#include <string>
#include <string_view>

#include "foundation/json_reader.h"
#include "scheduler/plans/stored_plan_records.h"

namespace zarncli {

// Loads a plan may carry at most.
inline constexpr std::size_t kStoredPlanMaxLoads = 20000;

// `planValue` is the plan object within `text`; paths start at `rootPath`. On false the plan
// holds what was read before the fault and is to be discarded.
bool qServeStoredPlan(std::string_view text, const TqServeJsonReader& reader, const TqServeJsonValue& planValue,
                      const std::string& rootPath, TzStoredPlan& plan, std::string& path, std::string& rule,
                      std::string& message);

}  // namespace zarncli
