#pragma once
// The available copies of each mold id, counted once for a whole pass over many loads. The
// mold manager counts a mold's copies one by one, and a mold may have thousands of them: a pass
// that asked it for every load of such a mold would cost the square of the copies.
#include <string>
#include <unordered_map>

#include "factory/mold.h"

// The counts of one mold manager, which must not change while they are kept.
struct TzAvailableCopyCounts {
    const TqMoldManager* molds = nullptr;
    std::unordered_map<std::wstring, int> counts;  // by mold id, once asked
};

// TqMoldManager::gAvailableCount of the kept manager, counted on the first question of a mold.
int gAvailableCopies(TzAvailableCopyCounts& counts, const std::wstring& moldId);

// The count from the kept counts when given, else from the manager itself.
int gAvailableCopies(TzAvailableCopyCounts* counts, const TqMoldManager& molds, const std::wstring& moldId);
