// The quarter-turn readers of probe ledgers and profiles: the index of each quarter turn and the
// engine's two refusals, the count at an index with its own refusal before the map is read, and
// ledger totals that wrap instead of overflowing.
#include "selfcheck/geometry/quarter_turn_counts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace zarncli {
namespace quarter_turn_counts_test {
namespace {

// The refusal message, or "" when the call returned (with the index it gave).
std::string gIndexOutcome(std::int32_t angle, std::int32_t& index) {
    try {
        index = gQuarterTurnIndex(angle);
        return "";
    } catch (const std::invalid_argument& refusal) {
        return refusal.what();
    }
}

TEST(QuarterTurnIndex, NamesEachQuarterTurnAndRefusesEveryOtherAngle) {
    const struct {
        std::int32_t angle;
        std::int32_t index;
        std::string refusal;
    } cases[] = {
        {0, 0, ""},
        {90000, 1, ""},
        {180000, 2, ""},
        {270000, 3, ""},
        {45000, -1, "mold angle is not a quarter turn"},
        {-45000, -1, "mold angle is not a quarter turn"},
        {1, -1, "mold angle is not a quarter turn"},
        {-90000, -1, "invalid quarter-turn mold angle"},
        {360000, -1, "invalid quarter-turn mold angle"},
        {std::numeric_limits<std::int32_t>::min() / 90000 * 90000, -1, "invalid quarter-turn mold angle"},
    };
    for (const auto& row : cases) {
        std::int32_t index = -1;
        EXPECT_EQ(gIndexOutcome(row.angle, index), row.refusal) << row.angle;
        EXPECT_EQ(index, row.index) << row.angle;
    }
}

TEST(HeadingCountAtQuarterTurn, ReadsTheQuarterTurnsHeadingAndZeroWhenAbsent) {
    const std::map<std::int32_t, std::int32_t> counts = {{0, 4}, {45000, 9}, {180000, 7}};
    EXPECT_EQ(gHeadingCountAtQuarterTurn(counts, 0), 4);
    EXPECT_EQ(gHeadingCountAtQuarterTurn(counts, 1), 0);
    EXPECT_EQ(gHeadingCountAtQuarterTurn(counts, 2), 7);
    EXPECT_EQ(gHeadingCountAtQuarterTurn(counts, 3), 0);
    // Index 4 is refused even where the map holds heading 360000.
    for (const std::uint64_t index : {std::uint64_t{4}, std::uint64_t{1} << 33, ~std::uint64_t{0}}) {
        try {
            gHeadingCountAtQuarterTurn({{360000, 1}}, index);
            ADD_FAILURE() << "index " << index << " was read";
        } catch (const std::invalid_argument& refusal) {
            EXPECT_STREQ(refusal.what(), "invalid quarter-turn mold angle index");
        }
    }
}

TEST(LedgerTotals, AddEveryHeadingAndWrapModuloTwoToTheThirtyTwo) {
    tqlayout::TqShapeProbeLedger ledger;
    EXPECT_EQ(gLedgerProbeTotal(ledger), 0u);
    ledger.probesByOrientation = {{0, 0}, {90000, 0}, {180000, 0}, {270000, 0}};
    EXPECT_EQ(gLedgerProbeTotal(ledger), 0u);
    ledger.probesByOrientation = {{0, 3}, {90000, 5}, {15000, 2}};
    ledger.budgetStopsByOrientation = {{0, std::numeric_limits<std::int32_t>::max()}, {90000, 3}};
    EXPECT_EQ(gLedgerProbeTotal(ledger), 10u);
    EXPECT_EQ(gLedgerBudgetStopTotal(ledger), 2147483650u);
    ledger.budgetStopsByOrientation[180000] = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(gLedgerBudgetStopTotal(ledger), 1u);
}

}  // namespace
}  // namespace quarter_turn_counts_test
}  // namespace zarncli
