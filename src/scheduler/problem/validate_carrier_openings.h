#pragma once
// Validation of the carrier states that a machine day opens with: every installed carrier has
// an arm on the day, and each observed carrier, its station, the copies mounted on it and the
// process rules of its open load agree with the machine's topology and the production log.
// It runs last, on a problem that passed every other check.
#include <vector>

#include "scheduler/problem/problem.h"

bool qValidateCarrierOpenings(const TzProblem& problem, std::vector<TzDiagnostic>& diagnostics);
