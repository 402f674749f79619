#pragma once
// The product starts of the loads of a reopened stored plan brought in line with their molds:
// a mold of a load starts at most its copies times its parts per cycle. Starts beyond that are
// trimmed, the last product first; spare capacity then goes to the mold's products in problem
// order, each up to its starts ceiling less what earlier loads were given, and the rest to the
// mold's first product.
#include <vector>

#include "scheduler/plans/stored_plan_records.h"

struct TzProblem;

// Throws std::out_of_range when a product of the problem has no quantity entry.
void oBalanceReopenedProductStarts(const TzProblem& problem, std::vector<TzStoredPlanLoadEntry>& loads);
