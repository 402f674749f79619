#pragma once
// Whether a problem's schedule rule profile can be used: the resolved mold and machine
// attributes have identifier keys with one kind and one unit per key, every sharing rule is
// complete and fits the kinds of what it compares, and the profile names itself and a known
// compatibility strategy. Works on the resolved owners, so the attributes must be resolved.
#include <map>
#include <string>
#include <vector>

#include "scheduler/problem/problem.h"

// Attribute key to the first value met under it; only its kind and unit matter.
using TzAttributeKeyTypes = std::map<std::wstring, TzAttributeValue>;

// Non-empty, ASCII letter or "_" first, then ASCII letters, digits and "_".
bool qTzAttributeIdentifier(const std::wstring& text);
bool qValidateAttributeOwners(const std::vector<TzAttributeOwner>& owners, const std::wstring& group,
                              TzAttributeKeyTypes& keyTypes, std::vector<TzDiagnostic>& diagnostics);
bool qValidateSharingRules(const TzProblem& problem, std::vector<TzDiagnostic>& diagnostics);
// An empty rule list is a notice only.
bool qValidateScheduleRuleProfile(const TzProblem& problem, std::vector<TzDiagnostic>& diagnostics);
