#pragma once
// Generation's whole-shot bound, checked on the first plan of one solve: every job is credited
// the largest whole number of shots within its product's generation bound, capped at its target
// (when asked); the pieces its loads physically make stay within that bound; and refreshing the
// whole plan's views gives the solve's own score. Appends one failure text per failed
// expectation; without a plan it appends "generation has a plan" alone. Sums are taken in 64
// bits, so an overflowing sum fails instead of wrapping. Catches nothing.
#include "devtools/expect_checks.h"
#include "scheduler/problem/problem.h"

namespace zarncli {

void oExpectWholeShotGeneration(TqCliErrorList& errors, const TzProblem& problem, bool checkCredited);

}  // namespace zarncli
