/*
 * Looks a mold up in the kept map and asks the manager on a miss, which needs counts.molds set; a
 * zero is kept like any other count.
 */
#include "scheduler/problem/available_copy_counts.h"

int gAvailableCopies(TzAvailableCopyCounts& counts, const std::wstring& moldId) {
    const auto found = counts.counts.find(moldId);
    if (found != counts.counts.end()) return found->second;
    return counts.counts.emplace(moldId, counts.molds->gAvailableCount(moldId)).first->second;
}

int gAvailableCopies(TzAvailableCopyCounts* counts, const TqMoldManager& molds, const std::wstring& moldId) {
    return counts != nullptr ? gAvailableCopies(*counts, moldId) : molds.gAvailableCount(moldId);
}
