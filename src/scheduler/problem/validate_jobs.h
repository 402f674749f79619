#pragma once
// Validation of the jobs that netting made (their machines, due dates and whether their
// quantities fit the engine's integers at their mold's yield) and of the declared evidence that
// two molds have shared an arm before. Every record is examined and every finding reported.
#include <string>
#include <vector>

#include "scheduler/problem/problem.h"

bool qValidateJobs(const TzProblem& problem, std::vector<TzDiagnostic>& diagnostics);
bool qValidateHistoricalCompatibilityPairs(const TzProblem& problem, std::vector<TzDiagnostic>& diagnostics);

// machine id "|" lesser mold id "|" greater mold id: the same for (A, B) and (B, A).
std::wstring gHistoricalPairKeyText(const TzHistoricalCompatibilityPair& pair);
