/*
 * Runs the whole strategy portfolio and checks the batch it fills with results, lane tags and a
 * profile. Pack orders, riser heights and polar variants are tested on their own first, because
 * they decide which solves a run makes. Full runs then show how a deadline, a variant cap,
 * constraints and shape lanes change the number of solves and what is recorded about them. Results
 * and lane tags run in parallel, so the same index has to refer to the same solve in both.
 * Counters in the profile are kept only when profiling is asked for.
 */
#include "layout/portfolio/strategy_portfolio.h"

#include <gtest/gtest.h>

#include "layout/evaluation/geometry_policy.h"
#include "layout/core/greedy_core.h"
#include "layout/options/layout_options.h"
#include "layout/portfolio/layout_translation.h"
#include "layout/portfolio/native_balance.h"
#include "layout/portfolio/result_ranking.h"
#include "layout/packing/shape_gates.h"
#include "layout/core/unplaced_summary.h"
#include "layout/packing/pack_orders.h"
#include "layout_state/layout_thread_state.h"
#include "support/pack_fixtures.h"
#include "support/voxel_fixtures.h"

namespace strategy_portfolio_test {
namespace {

using namespace tqlayout;
using zarntest::gBoxMold;
using M = TqPackOrderMode;

constexpr std::int64_t kSpiderUm = 1000000;

// Profiling is off unless a test asks for it, and the tests that read solve, skip or time counters
// have to switch it on. The defaults come last because they depend on the mode.
TqLayoutOptions gModeOptions(TqSearchMode mode, bool qProfile = false) {
    TqLayoutOptions options;
    options.qCn = false;
    options.searchProfile.mode = mode;
    options.searchProfile.qProfile = qProfile;
    return gOptionsWithSearchDefaults(options);
}

// The lists are compared in order, as the order matters to callers: with a cap on the variants or
// in an expansion lane, the first entries are the ones that run.
TEST(StrategyPortfolio, PackOrderListsPerModeAndLightFirstWhenOverweight) {
    const std::vector<TqMold> molds{gBoxMold(300000, 300000, 100000, 40)};
    // The last argument is the load limit. Three molds of 40 kg weigh 120 kg, which is under 500
    // but over 100.
    const TqArmSpec roomy = zarntest::gStraightArm(kSpiderUm, 0, 0, 500);
    const TqArmSpec overloaded = zarntest::gStraightArm(kSpiderUm, 0, 0, 100);
    const std::vector<M> fast{M::Tightness, M::Area, M::Balance, M::LongSide, M::SmallArea, M::EdgeSeed};
    const std::vector<M> balanced{M::Tightness,        M::Area,        M::Balance,         M::LongSide,
                                  M::SmallArea,        M::Loose,       M::AlternatingArea, M::VnsTightSwap,
                                  M::CompactTightness, M::GridContact, M::EdgeSeed,        M::VnsWindow3};
    // Deep mode runs the balanced orders first and then adds four of its own, Light among them.
    std::vector<M> deep = balanced;
    deep.insert(deep.end(), {M::Light, M::EvoSmallBias, M::VnsWindow5, M::VnsWindow7});
    auto lightFirst = [](std::vector<M> orders) {
        // The deep list already holds Light, so it is removed before it goes to the front and does
        // not appear twice. For the fast list, which lacks it, the removal does nothing.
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
    // In the row with two quantities for one mold the weight cannot be matched up, so the
    // overloaded arm still gets the plain fast list.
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
    // Out of order, with one duplicate and one negative height: the result has to come back as 0,
    // 100000, 200000.
    offset.offsetArmRiserHeightsUm = {200000, 0, 100000, 200000, -5};
    TqArmSpec offsetSet = offset;
    // A riser height that is already set wins over the list copied from the arm above, so it is
    // the one candidate left.
    offsetSet.offsetArmRiserHeightUm = 1;
    TqArmSpec straight = zarntest::gStraightArm(kSpiderUm);
    // A straight arm ignores its riser list and is tried at height 0 alone.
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

// From a count of three on, the polar run comes first and the plain run still follows, whatever
// the option says. Below that the plain run leads, and a polar run is added only when the option
// asks for it.
TEST(StrategyPortfolio, PolarVariants) {
    TqLayoutOptions off = gModeOptions(TqSearchMode::fast);
    TqLayoutOptions on = off;
    on.searchProfile.qUsePolarRings = true;
    EXPECT_EQ(gPortfolioPolarVariants(off, 2), (std::vector<bool>{false}));
    EXPECT_EQ(gPortfolioPolarVariants(on, 2), (std::vector<bool>{false, true}));
    EXPECT_EQ(gPortfolioPolarVariants(off, 3), (std::vector<bool>{true, false}));
    EXPECT_EQ(gPortfolioPolarVariants(on, 3), (std::vector<bool>{true, false}));
}

TEST(StrategyPortfolio, DeadlinePassedOnEntryStillGivesOneResult) {
    const std::vector<TqMold> molds{gBoxMold(300000, 300000, 100000)};
    const TqArmSpec arm = zarntest::gStraightArm(kSpiderUm, 3000000);
    // This deadline counts as passed before the run starts, so no solve beyond the first may
    // begin.
    const TqSearchDeadline passed{true, 1};
    TqLayoutCandidateBatch batch;
    gRunStrategyPortfolio(batch, molds, {2}, arm, {}, gModeOptions(TqSearchMode::balanced, true), passed);
    // A passed deadline still leaves one full solve, so the caller has a layout to work with. The
    // profile shows it as one solve and one skip.
    ASSERT_EQ(batch.results.size(), 1u);
    EXPECT_EQ(batch.laneTags, std::vector<std::wstring>{L"single"});
    EXPECT_EQ(batch.profile.deadlineSkips, 1);
    EXPECT_EQ(batch.profile.orderVariantSolves, 1);
    EXPECT_EQ(batch.results[0].placedCount, 2);
    // The run must not leave its thread state behind, or later work on the same thread would find
    // it installed.
    EXPECT_FALSE(qLayoutThreadStateInstalled());
}

TEST(StrategyPortfolio, PlainRunCoversEveryOrderAndVariant) {
    const std::vector<TqMold> molds{gBoxMold(300000, 200000, 100000), gBoxMold(250000, 250000, 100000)};
    const TqArmSpec arm = zarntest::gStraightArm(kSpiderUm, 3000000);
    struct TqCase {
        std::int32_t maxVariants;
        std::size_t expected;
    };
    // A cap of 0 or below means no cap, so the six orders of fast mode set the limit. A cap of 2
    // stops after two solves.
    for (const TqCase& c : std::vector<TqCase>{{0, 6}, {-1, 6}, {2, 2}}) {
        TqLayoutOptions options = gModeOptions(TqSearchMode::fast, true);
        options.searchProfile.maxSequenceVariants = c.maxVariants;
        TqLayoutCandidateBatch batch;
        gRunStrategyPortfolio(batch, molds, {1, 2}, arm, {}, options, TqSearchDeadline{});
        // Orders that would sort these molds alike are run once, so the expected count comes from
        // the distinct orders and may be less than six.
        const std::size_t orders =
            gDistinctPackOrders(gPortfolioPackOrders(molds, {1, 2}, arm, options), molds, {1, 2}, arm).size();
        EXPECT_EQ(batch.results.size(), std::min(orders, c.expected)) << c.maxVariants;
        EXPECT_EQ(batch.laneTags.size(), batch.results.size());
        // Each solve adds one result, so the solve counter has to agree with the size of the
        // batch.
        EXPECT_EQ(batch.profile.orderVariantSolves, static_cast<std::int32_t>(batch.results.size()));
        EXPECT_EQ(batch.profile.deadlineSkips, 0);
    }
}

// The first core run of a request, through the geometry policy, as the portfolio makes it.
TqLayoutResult gFirstRun(const std::vector<TqMold>& molds, const std::vector<int>& quantities, const TqArmSpec& arm,
                         const std::vector<TqPlacementConstraint>& constraints, const TqLayoutOptions& options,
                         const TqSearchDeadline& deadline) {
    // Takes the leading order, which is the one that runs when the variants are capped at one. The
    // portfolio has to offer at least one order for this.
    const TqPackOrderMode first = gPortfolioPackOrders(molds, quantities, arm, options).front();
    TqLayoutOptions runOptions = options;
    // Polar rings are switched off on a copy, so the options passed in stay untouched.
    runOptions.searchProfile.qUsePolarRings = false;
    const TqLayoutProfile none;
    TqLayoutResult result =
        gSolveGreedyRoundPackCore(molds, quantities, arm, &constraints, first, runOptions, &deadline);
    // The geometry policy changes the solved result in place, so it has to run after the core and
    // before any refinement is compared.
    oApplyLayoutGeometryPolicy(result, molds, arm, options.ruleProfile, &quantities, qGeometrySearchDeadlineExpired,
                               &deadline, false, false);
    return result;
}

// Rebuilds by hand what a single-solve run should return, with or without the final refinement,
// and compares it with the portfolio's result field for field.
TEST(StrategyPortfolio, FinalRefinementOnlyForFreeFullSolves) {
    // A heavy and a light box on one spider: the first run leaves the centre of gravity off
    // the axis and the translation brings it back.
    const std::vector<TqMold> molds{gBoxMold(400000, 300000, 100000, 80), gBoxMold(200000, 200000, 100000, 5)};
    const std::vector<int> quantities{1, 1};
    const TqArmSpec arm = zarntest::gOffsetArm(600000, 2000000, 300000);
    // One order and no deadline: exactly one core run, and the refinement free to move it.
    const TqSearchDeadline none{};
    TqLayoutOptions oneRun = gModeOptions(TqSearchMode::fast);
    // With one variant the batch holds one result, which can be compared directly with the one
    // built by gFirstRun.
    oneRun.searchProfile.maxSequenceVariants = 1;
    TqPlacementConstraint loose;
    loose.moldIndex = 1;
    // This constraint fixes neither place nor angle. That it still turns the refinement off shows
    // that its mere presence is enough.
    loose.mode = kTqPlacementFree;
    TqLayoutOptions loadOnly = oneRun;
    loadOnly.searchProfile.qLoadOnly = true;
    struct TqCase {
        const char* name;
        std::vector<TqPlacementConstraint> constraints;
        TqLayoutOptions options;
        bool qRefined;
    };
    const std::vector<TqCase> cases = {
        {"free request", {}, oneRun, true},
        {"constrained", {loose}, oneRun, false},
        {"load only", {}, loadOnly, false},
    };
    // The options of the case are used both for the portfolio and for the expected result, so a
    // difference can come only from the steps in between.
    for (const TqCase& c : cases) {
        TqLayoutCandidateBatch batch;
        gRunStrategyPortfolio(batch, molds, quantities, arm, c.constraints, c.options, none);
        ASSERT_EQ(batch.results.size(), 1u) << c.name;
        TqLayoutResult expected = gFirstRun(molds, quantities, arm, c.constraints, c.options, none);
        if (c.qRefined) {
            const TqLayoutResult unrefined = expected;
            // The order of the steps counts: the translation moves the layout first and the native
            // balance starts from there. The summary of unplaced molds is rebuilt only when the
            // balance step reports a change, since the old one may then no longer fit.
            oLayoutRefineTranslation(expected, molds, arm, c.options.ruleProfile, &none);
            if (qLayoutRefineNativeBalance(expected, molds, quantities, arm, c.options.ruleProfile, &none)) {
                oRebuildNativeUnplacedSummary(expected, molds, quantities, arm, c.options);
            }
            // Guards the fixture: if the refinement moved nothing, the refined and the unrefined
            // result would look alike and the first case would prove nothing.
            EXPECT_NE(expected.centerOfGravityOffsetMm, unrefined.centerOfGravityOffsetMm) << "fixture moves nothing";
        }
        EXPECT_EQ(batch.results[0], expected) << c.name;
    }
}

// Uses the same molds, quantities, arm and passed deadline as the entry test above, but without
// profiling. There one solve and one skip are counted; here both stay at 0, while the time budget,
// the policy and the probe limit are still filled in.
TEST(StrategyPortfolio, UnprofiledBatchProfile) {
    const std::vector<TqMold> molds{gBoxMold(300000, 300000, 100000)};
    TqLayoutCandidateBatch batch;
    gRunStrategyPortfolio(batch, molds, {2}, zarntest::gStraightArm(kSpiderUm, 3000000), {},
                          gModeOptions(TqSearchMode::balanced), TqSearchDeadline{true, 1});
    const TqLayoutProfile& profile = batch.profile;
    EXPECT_FALSE(profile.qCollected);
    EXPECT_EQ(profile.timeBudgetMs, 60);
    EXPECT_EQ(profile.geometryShapePortfolioPolicy, L"single");
    EXPECT_EQ(profile.geometryShapeTotalProbeLimit, 50000);
    EXPECT_EQ(profile.orderVariantSolves, 0);
    EXPECT_EQ(profile.deadlineSkips, 0);
    EXPECT_EQ(profile.elapsedMs, 0);
    EXPECT_TRUE(profile.geometryShapeLanes.empty());
    EXPECT_TRUE(profile.geometryShapeSelectedLane.empty());
    EXPECT_EQ(profile.geometryShapeProbesByOrientation, gDefaultOrientationCounts());
}

// With one copy there are no ring lanes, so the plan holds the compatibility lane, three quarter
// turns and one expansion base.
TEST(StrategyPortfolio, ShapeSearchLanesRunWithTagsRecordsAndLimits) {
    zarncli::TqGeometryAsset asset =
        zarntest::gGeneratedAsset(zarncli::TqBoxDefinition{300000, 200000, 100000}, {0, 90, 30});
    // Marks the third heading as lying on the 30 degree grid, which is what brings in the
    // expansion lane; without it the heading would be no base.
    asset.orientations[2].gridAngleMilliDeg = 30000;
    TqMold shaped = zarntest::gAssetMold(asset);
    shaped.footprintXUm = 300000;
    shaped.footprintZUm = 200000;
    shaped.heightUm = 100000;
    const std::vector<TqMold> molds{shaped};
    TqLayoutCandidateBatch batch;
    gRunStrategyPortfolio(batch, molds, {1}, zarntest::gStraightArm(kSpiderUm, 3000000), {},
                          gModeOptions(TqSearchMode::fast, true), TqSearchDeadline{});
    ASSERT_EQ(batch.laneTags.size(), batch.results.size());
    // The plain lane runs every distinct order, each expansion lane its first order once.
    std::vector<std::wstring> expansionTags(batch.laneTags.end() - 4, batch.laneTags.end());
    // The expansion lanes run after the plain lane and add one result each, so their four tags
    // close the list in plan order.
    EXPECT_EQ(expansionTags, (std::vector<std::wstring>{L"quarter-turn-canonical", L"quarter-turn-180",
                                                        L"quarter-turn-270", L"expansion-base-30000"}));
    for (auto tag = batch.laneTags.begin(); tag != batch.laneTags.end() - 4; ++tag) EXPECT_EQ(*tag, L"compatibility");
    const TqLayoutProfile& profile = batch.profile;
    EXPECT_EQ(profile.geometryShapePortfolioPolicy, L"zarn.shape-search.portfolio.v1");
    EXPECT_EQ(profile.geometryShapeCompatibilityProbeLimit, 50000);
    // The three quarter-turn shares add up to 16384, as much as the base lane has alone. The
    // expansion limit is therefore 32768, and with the compatibility lane's 50000 the total is
    // 82768.
    EXPECT_EQ(profile.geometryShapeExpansionProbeLimit, 5462 + 5461 + 5461 + 16384);
    EXPECT_EQ(profile.geometryShapeTotalProbeLimit, 50000 + 16384 + 16384);
    std::vector<std::wstring> recorded;
    for (const TqShapeLaneProfile& lane : profile.geometryShapeLanes) {
        recorded.push_back(lane.id);
        // The remaining probes have to stay between zero and the lane's budget, whether or not the
        // lane used what it was given.
        EXPECT_GE(lane.remainingProbes, 0);
        EXPECT_LE(lane.remainingProbes, lane.probeBudget);
    }
    // A lane is recorded once, however many orders it ran, so the compatibility lane appears a
    // single time here but may own several tags.
    EXPECT_EQ(recorded, (std::vector<std::wstring>{L"compatibility", L"quarter-turn-canonical", L"quarter-turn-180",
                                                   L"quarter-turn-270", L"expansion-base-30000"}));
    // The selected lane is worked out again with the list ranking. The tags are passed along
    // because they can protect a result from an imported one.
    EXPECT_EQ(profile.geometryShapeSelectedLane, batch.laneTags[gBestResultIndex(batch.results, batch.laneTags)]);
    EXPECT_EQ(profile.orderVariantSolves, static_cast<std::int32_t>(batch.results.size()));
    EXPECT_GT(profile.elapsedMs, 0);
}

// The imported lanes are part of the plan, but with the deadline passed they appear in the profile
// as skipped records and add no result of their own.
TEST(StrategyPortfolio, DeadlineSkipsImportedLanesEvenAfterTheyRan) {
    zarncli::TqGeometryAsset asset = zarntest::gImportedBoxAsset({6, 2, 4}, {10, 3, 7});
    // Keeps the first two orientations, so the fans have angles to offer that the mold does not
    // permit yet.
    asset.orientations.resize(2);
    TqMold imported = zarntest::gAssetMold(asset);
    imported.footprintXUm = 300000;
    imported.footprintZUm = 200000;
    TqLayoutOptions options = gModeOptions(TqSearchMode::balanced, true);
    options.searchProfile.qUseImportedRadialAngles = true;
    TqLayoutCandidateBatch batch;
    gRunStrategyPortfolio(batch, {imported}, {6}, zarntest::gOffsetArm(600000, 2000000, 300000), {}, options,
                          TqSearchDeadline{true, 1});
    ASSERT_EQ(batch.results.size(), 1u);
    EXPECT_EQ(batch.laneTags[0], L"compatibility");
    const std::vector<TqShapeLaneProfile>& lanes = batch.profile.geometryShapeLanes;
    // Without a second record the loop below would have nothing to check and would pass unnoticed.
    ASSERT_GE(lanes.size(), 2u);
    EXPECT_EQ(lanes[0].id, L"compatibility");
    EXPECT_EQ(lanes[0].outerDeadlineSkips, 1);
    for (std::size_t i = 1; i < lanes.size(); ++i) {
        EXPECT_EQ(lanes[i].id.rfind(L"imported-radial-fan-6-base-", 0), 0u);
        // A skipped lane keeps its id and gets the reason as a suffix. Its budget of 0 shows that
        // no probes were set aside for it.
        EXPECT_TRUE(lanes[i].id.ends_with(L"-skipped-deadline"));
        EXPECT_EQ(lanes[i].probeBudget, 0);
    }
    // The single skip is the one of the compatibility lane. Skipped imported lanes have their own
    // records and do not raise this counter.
    EXPECT_EQ(batch.profile.deadlineSkips, 1);
}

}  // namespace
}  // namespace strategy_portfolio_test
