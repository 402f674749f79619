#pragma once
// Readers that judge probe ledgers and solve profiles by heading: the quarter-turn index of an
// angle with the engine's own refusals, the count a per-heading map holds at a quarter turn, and
// the totals of a probe ledger's two per-heading maps. They read their arguments and change
// nothing.
#include <cstdint>
#include <map>

#include "layout_state/shape_probe_ledger.h"

namespace zarncli {

// 0 to 3 for 0, 90000, 180000 and 270000 milli-degrees. std::invalid_argument "mold angle is not
// a quarter turn" for an angle that is no whole multiple of 90000, "invalid quarter-turn mold
// angle" for a multiple outside one turn (a negative one included).
std::int32_t gQuarterTurnIndex(std::int32_t angleMilliDeg);

// The count at heading index * 90000, 0 when the map lacks it. std::invalid_argument "invalid
// quarter-turn mold angle index" for an index of 4 or more, before the map is read.
std::int32_t gHeadingCountAtQuarterTurn(const std::map<std::int32_t, std::int32_t>& counts, std::uint64_t index);

// The sums of the ledger's probes and budget stops by heading, wrapping modulo 2^32.
std::uint32_t gLedgerProbeTotal(const tqlayout::TqShapeProbeLedger& ledger);
std::uint32_t gLedgerBudgetStopTotal(const tqlayout::TqShapeProbeLedger& ledger);

}  // namespace zarncli
