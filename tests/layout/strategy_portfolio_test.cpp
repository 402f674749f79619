/*
 * Checks how a layout search picks its pack orders, riser heights and polar variants, and how many
 * candidate solves a run then makes. gModeOptions builds the options for a mode, and a test
 * overrides single fields on the result afterwards. The first three tests compare whole lists, so
 * the sequence of entries matters as much as their content. The last two run the portfolio into an
 * empty batch and read its results, lane tags and profile counters, first with a deadline that is
 * already over, then with a default one.
 */
#include "layout/strategy_portfolio.h"

#include <gtest/gtest.h>

#include "layout/layout_options.h"
#include "layout/pack_orders.h"
#include "layout_state/layout_thread_state.h"
#include "support/pack_fixtures.h"

namespace {

using namespace tqlayout;
using zarntest::gBoxMold;
using M = TqPackOrderMode;

constexpr std::int64_t kSpiderUm = 1000000;

// The mode goes in before gOptionsWithSearchDefaults, which receives the filled struct and returns
// the options to use. A field that a test wants to force is set on the returned value, so that the
// defaults cannot replace it.
TqLayoutOptions gModeOptions(TqSearchMode mode, bool qProfile = false) {
    TqLayoutOptions options;
    options.qCn = false;
    options.searchProfile.mode = mode;
    options.searchProfile.qProfile = qProfile;
    return gOptionsWithSearchDefaults(options);
}

TEST(StrategyPortfolio, PackOrderListsPerModeAndLightFirstWhenOverweight) {
    const std::vector<TqMold> molds{gBoxMold(300000, 300000, 100000, 40)};
    // The two arms differ only in the load limit: three molds weigh 120 kg, which is under 500 but
    // over 100.
    const TqArmSpec roomy = zarntest::gStraightArm(kSpiderUm, 0, 0, 500);
    const TqArmSpec overloaded = zarntest::gStraightArm(kSpiderUm, 0, 0, 100);
    const std::vector<M> fast{M::Tightness, M::Area, M::Balance, M::LongSide, M::SmallArea, M::EdgeSeed};
    // This is not the fast list with a tail: EdgeSeed, last in fast, comes eleventh here, before
    // VnsWindow3. Only deep is built by appending.
    const std::vector<M> balanced{M::Tightness,        M::Area,        M::Balance,         M::LongSide,
                                  M::SmallArea,        M::Loose,       M::AlternatingArea, M::VnsTightSwap,
                                  M::CompactTightness, M::GridContact, M::EdgeSeed,        M::VnsWindow3};
    std::vector<M> deep = balanced;
    deep.insert(deep.end(), {M::Light, M::EvoSmallBias, M::VnsWindow5, M::VnsWindow7});
    // Erasing first keeps Light from appearing twice. In deep, Light moves from thirteenth place
    // to the front and the length stays 16; fast has none, so it grows from 6 to 7.
    auto lightFirst = [](std::vector<M> orders) {
        std::erase(orders, M::Light);
        orders.insert(orders.begin(), M::Light);
        return orders;
    };
    struct TqCase {
        TqSearchMode mode;
        std::vector<int> quantities;
        TqArmSpec arm;
        std::vector<M> expected;
    };
    const std::vector<TqCase> cases = {
        {TqSearchMode::fast, {3}, roomy, fast},
        {TqSearchMode::balanced, {3}, roomy, balanced},
        {TqSearchMode::deep, {3}, roomy, deep},
        // 3 x 40 kg exceed 100 kg: Light leads even where the mode does not offer it.
        {TqSearchMode::fast, {3}, overloaded, lightFirst(fast)},
        {TqSearchMode::deep, {3}, overloaded, lightFirst(deep)},
        // A quantity list of another length skips the weight test.
        {TqSearchMode::fast, {3, 1}, overloaded, fast},
        // No load limit: nothing is too heavy.
        {TqSearchMode::fast, {3}, zarntest::gStraightArm(kSpiderUm), fast},
    };
    for (const TqCase& c : cases) {
        EXPECT_EQ(gPortfolioPackOrders(molds, c.quantities, c.arm, gModeOptions(c.mode)), c.expected)
            << static_cast<int>(c.mode) << " quantities " << c.quantities.size();
    }
}

TEST(StrategyPortfolio, RiserHeightsPerArm) {
    TqArmSpec offset = zarntest::gOffsetArm(600000, 2000000, 300000);
    // The expected {0, 100000, 200000} is ascending, with the repeated 200000 kept once and the
    // negative -5 dropped.
    offset.offsetArmRiserHeightsUm = {200000, 0, 100000, 200000, -5};
    TqArmSpec offsetSet = offset;
    // A single set height wins over the list: {1} is expected, though 1 is not among the listed
    // heights.
    offsetSet.offsetArmRiserHeightUm = 1;
    TqArmSpec straight = zarntest::gStraightArm(kSpiderUm);
    // A straight arm ignores its listed heights and gives just {0}.
    straight.offsetArmRiserHeightsUm = {100000};
    TqLayoutOptions noRiser = gModeOptions(TqSearchMode::fast);
    noRiser.ruleProfile.qUseOffsetArmRiser = false;
    struct TqCase {
        const char* name;
        TqArmSpec arm;
        TqLayoutOptions options;
        std::vector<std::int64_t> expected;
    };
    const std::vector<TqCase> cases = {
        {"straight", straight, gModeOptions(TqSearchMode::fast), {0}},
        {"offset, set riser", offsetSet, gModeOptions(TqSearchMode::fast), {1}},
        {"offset, risers used", offset, gModeOptions(TqSearchMode::fast), {0, 100000, 200000}},
        {"offset, risers off", offset, noRiser, {0}},
    };
    for (const TqCase& c : cases) EXPECT_EQ(gOffsetArmRiserCands(c.arm, c.options), c.expected) << c.name;
}

TEST(StrategyPortfolio, PolarVariants) {
    TqLayoutOptions off = gModeOptions(TqSearchMode::fast);
    TqLayoutOptions on = off;
    on.searchProfile.qUsePolarRings = true;
    // With 2, the flag decides whether true is added after false. With 3, both variants come back
    // whatever the flag says, and true leads.
    EXPECT_EQ(gPortfolioPolarVariants(off, 2), (std::vector<bool>{false}));
    EXPECT_EQ(gPortfolioPolarVariants(on, 2), (std::vector<bool>{false, true}));
    EXPECT_EQ(gPortfolioPolarVariants(off, 3), (std::vector<bool>{true, false}));
    EXPECT_EQ(gPortfolioPolarVariants(on, 3), (std::vector<bool>{true, false}));
}

TEST(StrategyPortfolio, DeadlinePassedOnEntryStillGivesOneResult) {
    const std::vector<TqMold> molds{gBoxMold(300000, 300000, 100000)};
    const TqArmSpec arm = zarntest::gStraightArm(kSpiderUm, 3000000);
    const TqSearchDeadline passed{true, 1};
    TqLayoutCandidateBatch batch;
    gRunStrategyPortfolio(batch, molds, {2}, arm, {}, gModeOptions(TqSearchMode::balanced, true), passed);
    // ASSERT and not EXPECT, because results[0] is read below and must exist.
    ASSERT_EQ(batch.results.size(), 1u);
    EXPECT_EQ(batch.laneTags, std::vector<std::wstring>{L"single"});
    EXPECT_EQ(batch.profile.deadlineSkips, 1);
    EXPECT_EQ(batch.profile.orderVariantSolves, 1);
    EXPECT_EQ(batch.results[0].placedCount, 2);
    // Even a run cut short by its deadline must leave the calling thread without installed state.
    EXPECT_FALSE(qLayoutThreadStateInstalled());
}

TEST(StrategyPortfolio, PlainRunCoversEveryOrderAndVariant) {
    const std::vector<TqMold> molds{gBoxMold(300000, 200000, 100000), gBoxMold(250000, 250000, 100000)};
    const TqArmSpec arm = zarntest::gStraightArm(kSpiderUm, 3000000);
    struct TqCase {
        std::int32_t maxVariants;
        std::size_t expected;
    };
    // Both 0 and -1 mean no cap, so all six fast orders may run, while 2 stops after two.
    for (const TqCase& c : std::vector<TqCase>{{0, 6}, {-1, 6}, {2, 2}}) {
        TqLayoutOptions options = gModeOptions(TqSearchMode::fast, true);
        options.searchProfile.maxSequenceVariants = c.maxVariants;
        TqLayoutCandidateBatch batch;
        gRunStrategyPortfolio(batch, molds, {1, 2}, arm, {}, options, TqSearchDeadline{});
        const std::size_t orders =
            gDistinctPackOrders(gPortfolioPackOrders(molds, {1, 2}, arm, options), molds, {1, 2}, arm).size();
        // gDistinctPackOrders may return fewer than six orders, so the smaller number counts: with
        // 5 distinct orders, no cap gives 5 results and a cap of 2 gives 2.
        EXPECT_EQ(batch.results.size(), std::min(orders, c.expected)) << c.maxVariants;
        EXPECT_EQ(batch.laneTags.size(), batch.results.size());
        EXPECT_EQ(batch.profile.orderVariantSolves, static_cast<std::int32_t>(batch.results.size()));
        EXPECT_EQ(batch.profile.deadlineSkips, 0);
    }
}

}  // namespace
