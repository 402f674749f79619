#pragma once
// The shape check of one manual edit against a validated problem (named operation, existing
// and available machine day, cycle inside its slots, existing and available arm, known molds
// with positive counts), and the builder of edit and schedule sentences from templates with
// named placeholders.
#include <string>
#include <utility>
#include <vector>

#include "scheduler/edits/manual_edit.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/problem/problem.h"

bool qValidateManualEdit(const TzProblem& problem, const TzManualEdit& edit, std::vector<TzDiagnostic>& diagnostics,
                         const TzMachineDayConfigIndex* configs = nullptr);

// Each "{...}" stretch replaced by the text of the first pair whose placeholder equals it;
// replacements are never scanned again.
std::wstring gEditSentence(const std::wstring& sentenceTemplate,
                           const std::vector<std::pair<std::wstring, std::wstring>>& replacements);
