/*
 * The engine's own function turns an angle into an index, a single count is looked up at index
 * times 90000, and both ledger totals share one wrapping sum.
 */
#include "selfcheck/geometry/quarter_turn_counts.h"

#include <stdexcept>

#include "factory/mold_orientation.h"

namespace zarncli {

namespace {

// Each signed count becomes unsigned before it is added, so a total past the range wraps instead
// of being undefined: counts of -1 and 2 give 1.
std::uint32_t gWrappingTotal(const std::map<std::int32_t, std::int32_t>& counts) {
    std::uint32_t total = 0;
    for (const auto& [heading, count] : counts) total += static_cast<std::uint32_t>(count);
    return total;
}

}  // namespace

// The engine's own index, so that the suite refuses exactly what placement refuses.
std::int32_t gQuarterTurnIndex(std::int32_t angleMilliDeg) { return gTqMoldOrientQuarterTurnIndex(angleMilliDeg); }

std::int32_t gHeadingCountAtQuarterTurn(const std::map<std::int32_t, std::int32_t>& counts, std::uint64_t index) {
    if (index >= 4) throw std::invalid_argument("invalid quarter-turn mold angle index");
    // The bound above keeps the cast and the product in range, so index 3 looks up 270000.
    const auto it = counts.find(static_cast<std::int32_t>(index) * 90000);
    return it == counts.end() ? 0 : it->second;
}

std::uint32_t gLedgerProbeTotal(const tqlayout::TqShapeProbeLedger& ledger) {
    return gWrappingTotal(ledger.probesByOrientation);
}

std::uint32_t gLedgerBudgetStopTotal(const tqlayout::TqShapeProbeLedger& ledger) {
    return gWrappingTotal(ledger.budgetStopsByOrientation);
}

}  // namespace zarncli
