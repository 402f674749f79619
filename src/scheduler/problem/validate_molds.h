#pragma once
// Validation of the molds of a problem (identity, size, weight, geometry asset), of each mold's
// own cycle recipe, and of the recipes that replace a mold's recipe on one machine. Every
// record is examined and every finding reported.
#include <vector>

#include "scheduler/problem/problem.h"

bool qValidateMoldCycleRecipes(const TzProblem& problem, std::vector<TzDiagnostic>& diagnostics);
bool qValidateMachineMoldCycleOverrides(const TzProblem& problem, std::vector<TzDiagnostic>& diagnostics);
bool qValidateMolds(const TzProblem& problem, std::vector<TzDiagnostic>& diagnostics);
// Some window states a minute or a basis.
bool qMoldCycleTimesDefined(const TzMoldCycleTimes& cycleTimes);
