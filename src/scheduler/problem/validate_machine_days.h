#pragma once
// Validation of the machine-day configurations: identity, counts, the working window against
// the next date's window, shift boundaries, the nominal cycle span, arms against the
// machine's topology, station availability and the resolved machine reference.
#include <vector>

#include "scheduler/problem/problem.h"

bool qValidateMachineDays(const TzProblem& problem, std::vector<TzDiagnostic>& diagnostics);
