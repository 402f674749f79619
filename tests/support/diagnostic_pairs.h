#pragma once
// The (code, reference) pairs of a list of scheduler findings, the form in which the
// validators' tests compare what was found.
#include <string>
#include <utility>
#include <vector>

#include "scheduler/problem/diagnostics.h"

using TzFound = std::vector<std::pair<std::wstring, std::wstring>>;

inline TzFound gFound(const std::vector<TzDiagnostic>& diagnostics) {
    TzFound found;
    for (const TzDiagnostic& diagnostic : diagnostics) found.emplace_back(diagnostic.code, diagnostic.ref);
    return found;
}
