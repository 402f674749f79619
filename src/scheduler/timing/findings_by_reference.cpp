#include "scheduler/timing/findings_by_reference.h"

#include <algorithm>

TzFindingsByReference gFindingsByReference(const std::vector<TzTimingDiagnostic>& findings,
                                           const std::wstring& onlyCode) {
    TzFindingsByReference index;
    for (const TzTimingDiagnostic& finding : findings)
        if (onlyCode.empty() || finding.code == onlyCode) index.sorted.push_back(&finding);
    std::sort(index.sorted.begin(), index.sorted.end(),
              [](const TzTimingDiagnostic* a, const TzTimingDiagnostic* b) { return a->reference < b->reference; });
    return index;
}

std::vector<const TzTimingDiagnostic*> gFindingsWithPrefix(const TzFindingsByReference& index,
                                                           const std::wstring& prefix) {
    // Every reference that begins with the prefix sorts at or after it, and those references lie
    // together.
    auto at = std::lower_bound(
        index.sorted.begin(), index.sorted.end(), prefix,
        [](const TzTimingDiagnostic* finding, const std::wstring& p) { return finding->reference < p; });
    std::vector<const TzTimingDiagnostic*> found;
    const auto qBegins = [&](const std::wstring& reference) {
        return reference.size() >= prefix.size() && reference.compare(0, prefix.size(), prefix) == 0;
    };
    for (; at != index.sorted.end() && qBegins((*at)->reference); ++at) found.push_back(*at);
    // The pointers point into one list, so their order is the list's.
    std::sort(found.begin(), found.end());
    return found;
}
