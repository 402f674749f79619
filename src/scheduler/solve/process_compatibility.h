#pragma once
// The sharing check of the arm load that a manual edit describes: each mold's eligibility on
// the edit's machine, every pair of entries, then the whole group. The first refusal is the
// last diagnostic added and ends the check; warnings and historical-practice conflicts of
// loads that pass are added only when asked.
#include <vector>

#include "scheduler/edits/manual_edit.h"
#include "scheduler/problem/problem.h"

bool qValidateManualEditProcessCompatibility(const TzProblem& problem, const TzManualEdit& edit,
                                             std::vector<TzDiagnostic>& diagnostics, bool qWarnings);
