#pragma once
// The generated scheduler problems made projectable (gProjectableProblem) and solvable
// (gSolvableProblem); the test support holds them, since the whole-solve digest runs use them too.
#include "support/solvable_scheduler_problems.h"
