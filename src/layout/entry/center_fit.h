#pragma once
// The centre fit: the simplest layout question, whether one mold set at the centre of the
// spider in its first proposed orientation fits the arm. It places nothing else, searches
// nothing and ignores the time budget, and answers with a complete result (codes,
// diagnostics, bilingual reason, statistics), so it serves as a reference for single molds.
#include <cstdint>

#include "layout/entry/tq_solver.h"

// For a multiple of 90000 milli-degrees: true exactly for 90000 and 270000 (after reduction
// into one turn). Throws std::invalid_argument for any other angle.
bool qQuarterTurnSwapsAxes(std::int64_t angleMilliDeg);
