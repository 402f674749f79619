#pragma once
// The dispatched-plan test of a schedule as the member text that a snapshot appends: whether
// the candidate leaves some owner worse off than the last dispatch line in force recorded,
// whether a new plan is called for and is urgent, and which products carry a surplus with the
// cycle that could give it up.
#include <string>

#include "scheduler/demand/dispatch_comparison.h"
#include "scheduler/problem/production_log_records.h"
#include "scheduler/solve/schedule_candidates.h"

namespace zarncli {

// {"ownerId","unmetRequiredGoodQty","lateRequiredGoodQty","lateRequiredPieceDays"}.
std::string gServeDispatchOwnerJson(const TzDispatchOwner& owner);

// ,"dispatchedPlanTest":{...} with its leading comma, or an empty text when no dispatch line is
// in force.
std::string gServeDispatchedPlanTestJson(const TzProblem& problem, const TzFactoryScheduleCand& candidate);

}  // namespace zarncli
