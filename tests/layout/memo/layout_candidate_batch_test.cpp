/*
 * Runs the greedy candidate solver on the sample layout and checks the batch it returns. The first
 * test works out the expected pack orders and polar variants with the portfolio's own functions
 * and matches them with the results by position. The second solves the same input twice and
 * demands equal batches and equal bytes, then changes one member at a time and demands a
 * difference in both.
 */
#include "layout/memo/layout_candidate_batch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/layout_sample.h"
#include "layout/entry/tq_solver.h"
#include "layout/memo/layout_answer_bytes.h"
#include "layout/options/layout_options.h"
#include "layout/packing/pack_orders.h"
#include "layout/portfolio/strategy_portfolio.h"

namespace layout_candidate_batch_test {
namespace {

// Sets the language flag and the search mode and leaves the other options at their defaults.
TqLayoutOptions gOptions(TqSearchMode mode) {
    TqLayoutOptions options;
    options.qCn = false;
    options.searchProfile.mode = mode;
    return options;
}

// A plain request's batch holds one result per core run in the order the portfolio ran them:
// the distinct pack orders, each with every polar variant, all from the plain lane.
TEST(LayoutCandidateBatch, HoldsEveryCoreRunInRunOrderWithItsLaneTag) {
    const zarncli::TqCliSampleLayout sample = zarncli::gSampleLayout();
    const std::vector<TqMold>& molds = sample.molds;
    const std::vector<int> quantities(sample.quantities.begin(), sample.quantities.end());
    const TqArmSpec& arm = sample.arm;
    for (const TqSearchMode mode : {TqSearchMode::fast, TqSearchMode::deep}) {
        // The defaults are filled in before anything is read, because the expected number of
        // results depends on the sequence limit and the polar variants in these options.
        const TqLayoutOptions options = tqlayout::gOptionsWithSearchDefaults(gOptions(mode));
        // Duplicates are removed before the list is cut to the limit. The other way round,
        // repeated orders would use up places and the expected count could come out too low.
        std::vector<tqlayout::TqPackOrderMode> orders = tqlayout::gDistinctPackOrders(
            tqlayout::gPortfolioPackOrders(molds, quantities, arm, options), molds, quantities, arm);
        if (orders.size() > static_cast<std::size_t>(options.searchProfile.maxSequenceVariants)) {
            orders.resize(static_cast<std::size_t>(options.searchProfile.maxSequenceVariants));
        }
        const std::vector<bool> polar = tqlayout::gPortfolioPolarVariants(options, 0);
        const TqLayoutCandidateBatch batch = TqSolver::gSolveGreedyRoundPackCandidates(molds, quantities, arm, options);
        // Three orders with two polar variants make 6 results, for example. Both sizes are
        // asserted, not just expected, because the loop below indexes by them.
        ASSERT_EQ(batch.results.size(), orders.size() * polar.size());
        ASSERT_EQ(batch.laneTags.size(), batch.results.size());
        for (std::size_t k = 0; k < batch.results.size(); ++k) {
            const std::wstring& algorithm = batch.results[k].algorithm;
            // The variants run inside the orders: with two variants, k = 5 is order 5 / 2 = 2 and
            // variant 5 % 2 = 1. The slash ties the match to the start of a part of the algorithm
            // name.
            const std::wstring order = L"/" + std::wstring(tqlayout::gPackOrderName(orders[k / polar.size()]));
            EXPECT_NE(algorithm.find(order), std::wstring::npos) << k;
            // The suffix must be there for a polar variant and be absent for the others, so both
            // cases are checked.
            EXPECT_EQ(algorithm.ends_with(L"/PolarRing"), polar[k % polar.size()]) << k;
            EXPECT_EQ(batch.laneTags[k], L"single") << k;
        }
    }
}

// The same question gives the same batch; a batch differs from another in every member, and its
// bytes with it, which is how a stored batch is told from a fresh one.
TEST(LayoutCandidateBatch, ARunIsRepeatableAndEveryMemberCounts) {
    const TqLayoutOptions options = gOptions(TqSearchMode::balanced);
    // The sample and quantities are built anew in each call, so the second run cannot profit from
    // inputs the first one left behind.
    const auto gSolve = [&] {
        const zarncli::TqCliSampleLayout sample = zarncli::gSampleLayout();
        const std::vector<int> quantities(sample.quantities.begin(), sample.quantities.end());
        return TqSolver::gSolveGreedyRoundPackCandidates(sample.molds, quantities, sample.arm, options);
    };
    const TqLayoutCandidateBatch first = gSolve();
    const TqLayoutCandidateBatch second = gSolve();
    EXPECT_EQ(first, second);
    EXPECT_EQ(gLayoutAnswerBytes(first), gLayoutAnswerBytes(second));

    TqLayoutCandidateBatch moved = first;
    // Moves one rect of the last result by one micrometre. This needs at least one result, and at
    // least one placed rect in the last one.
    moved.results.back().placedRects.front().xUm += 1;
    TqLayoutCandidateBatch retagged = first;
    retagged.laneTags.back() = L"compatibility";
    TqLayoutCandidateBatch profiled = first;
    profiled.profile.qCollected = true;
    // One copy was changed in its results, one in its tags and one in its profile. Comparison and
    // bytes must both notice, so that neither can drift from the other.
    for (const TqLayoutCandidateBatch* changed : {&moved, &retagged, &profiled}) {
        EXPECT_NE(*changed, first);
        EXPECT_NE(gLayoutAnswerBytes(*changed), gLayoutAnswerBytes(first));
    }
}

}  // namespace
}  // namespace layout_candidate_batch_test
