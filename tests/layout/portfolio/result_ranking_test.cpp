/*
 * Ranks layout results, first pair by pair with qResultBetter and then over a list with
 * gBestResultIndex. The tests start from one base result and change one or a few of its measures,
 * so an outcome can be traced to that change. The list choice differs from the pairwise one: a
 * failed custom geometry check and feasibility weigh more there than the placed count. Lane tags,
 * matched to the results by position, can also shield a result from an imported one that places no
 * more molds.
 */
#include "layout/portfolio/result_ranking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace result_ranking_test {
namespace {

// Two results built with the same arguments tie on each measure set here, so a test can break the
// tie with a single field.
TqLayoutResult gResult(std::int32_t placed, bool qFeasible = true) {
    TqLayoutResult result;
    result.placedCount = placed;
    result.feasible = qFeasible;
    result.centerOfGravity3dOffsetMm = 10;
    result.centerOfGravityOffsetMm = 10;
    result.spiderUtilization = 0.5;
    result.usedAreaMm2 = 1000;
    result.inertiaKgMm2 = 1000;
    return result;
}

// Works on a copy, so the result passed in stays as it was. Both flags are needed: the first says
// the check ran, the second that it failed.
TqLayoutResult gFailedGeometry(TqLayoutResult result) {
    result.qCustomEvaluated = true;
    result.qCustomFeasible = false;
    return result;
}

TEST(ResultRanking, EachCriterionDecidesOnlyBeyondItsTolerance) {
    struct Case {
        const char* label;
        std::function<void(TqLayoutResult&)> change;  // applied to `a`; `b` is the base result
        bool qABetter;
        bool qBBetter;
    };
    // A NaN compares false in both directions, so that criterion cannot name a winner and the next
    // one decides.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // Offsets, moment and riser rank better when smaller, utilisation and area when larger. In the
    // row that falls to area, a utilisation gain of 0.00000005 is under the tolerance, so `a`
    // loses by its 1 mm2 of missing area.
    const Case cases[] = {
        {"identical", [](TqLayoutResult&) {}, false, false},
        {"one more placed beats infeasible", [](TqLayoutResult& r) { r.placedCount = 4, r.feasible = false; }, true,
         false},
        {"infeasible", [](TqLayoutResult& r) { r.feasible = false; }, false, true},
        {"3d cog within tolerance", [](TqLayoutResult& r) { r.centerOfGravity3dOffsetMm -= 0.00009; }, false, false},
        {"3d cog beyond tolerance", [](TqLayoutResult& r) { r.centerOfGravity3dOffsetMm -= 0.0002; }, true, false},
        {"3d cog decides before utilisation",
         [](TqLayoutResult& r) { r.centerOfGravity3dOffsetMm += 0.001, r.spiderUtilization = 0.9; }, false, true},
        {"plane cog", [](TqLayoutResult& r) { r.centerOfGravityOffsetMm += 0.001; }, false, true},
        {"utilisation within 1e-7", [](TqLayoutResult& r) { r.spiderUtilization += 0.00000005; }, false, false},
        {"utilisation within 1e-7 falls to area",
         [](TqLayoutResult& r) { r.spiderUtilization += 0.00000005, r.usedAreaMm2 -= 1; }, false, true},
        {"utilisation beyond 1e-7", [](TqLayoutResult& r) { r.spiderUtilization += 0.0000002; }, true, false},
        {"larger area", [](TqLayoutResult& r) { r.usedAreaMm2 += 0.001; }, true, false},
        {"smaller moment", [](TqLayoutResult& r) { r.inertiaKgMm2 -= 0.001; }, true, false},
        {"lower riser", [](TqLayoutResult& r) { r.offsetArmRiserHeightUm = -1; }, true, false},
        {"nan cog never separates", [](TqLayoutResult& r) { r.centerOfGravity3dOffsetMm = nan; }, false, false},
        {"nan cog falls to area", [](TqLayoutResult& r) { r.centerOfGravity3dOffsetMm = nan, r.usedAreaMm2 = 2000; },
         true, false},
    };
    // Both directions are asked because a tie has to answer false twice; one direction alone could
    // not tell a tie from a loss.
    for (const Case& c : cases) {
        const TqLayoutResult b = gResult(3);
        TqLayoutResult a = b;
        c.change(a);
        EXPECT_EQ(tqlayout::qResultBetter(a, b), c.qABetter) << c.label;
        EXPECT_EQ(tqlayout::qResultBetter(b, a), c.qBBetter) << c.label;
    }
}

TEST(ResultRanking, BestIndexPutsStandingAndFeasibilityFirstAndKeepsTheEarliestOfEquals) {
    // An empty list also answers 0, so a caller has to rule out emptiness before using the index.
    EXPECT_EQ(gBestResultIndex({}), 0);
    EXPECT_EQ(gBestResultIndex({gResult(1)}), 0);
    // More placed molds that failed their custom geometry lose to fewer that were not checked.
    EXPECT_EQ(gBestResultIndex({gResult(2), gFailedGeometry(gResult(5))}), 0);
    // The same pair in reverse order shows that standing decides here, not position.
    EXPECT_EQ(gBestResultIndex({gFailedGeometry(gResult(5)), gResult(2)}), 1);
    // Feasibility ranks above the placed count in the list choice.
    EXPECT_EQ(gBestResultIndex({gResult(5, false), gResult(2)}), 1);
    TqLayoutResult lowRiser = gResult(3);
    TqLayoutResult highRiser = gResult(3);
    highRiser.offsetArmRiserHeightUm = 50000;
    // The two results with three molds differ in riser height alone, so the lower one wins from
    // the last place. In the next call entries 0, 2 and 3 tie and the earliest is kept.
    EXPECT_EQ(gBestResultIndex({highRiser, gResult(1), lowRiser}), 2);
    EXPECT_EQ(gBestResultIndex({lowRiser, gResult(1), lowRiser, gResult(3)}), 0);
}

TEST(ResultRanking, ImportedRadialResultsDisplaceOthersOnlyByRealImprovement) {
    const std::wstring plain = L"primary";
    const std::wstring imported = L"imported-radial-fan-0";
    TqLayoutResult protectedResult = gResult(3);
    TqLayoutResult betterCog = gResult(3);
    // An offset of 1 against 10 wins under the ordinary ranking, so index 0 below can come from
    // the tag protection alone.
    betterCog.centerOfGravity3dOffsetMm = 1;
    EXPECT_EQ(gBestResultIndex({protectedResult, betterCog}, {plain, imported}), 0);
    EXPECT_EQ(gBestResultIndex({protectedResult, gResult(4)}, {plain, imported}), 1);
    EXPECT_EQ(gBestResultIndex({protectedResult, betterCog}, {imported, imported}), 1);  // both imported
    EXPECT_EQ(gBestResultIndex({protectedResult, betterCog}, {plain}), 1);  // beyond the tags: no protection
    EXPECT_EQ(gBestResultIndex({protectedResult, betterCog}), 1);
    EXPECT_EQ(gBestResultIndex({protectedResult, betterCog}, {plain, L"imported-radial-fan"}), 1);  // 19 chars
    // The closing dash belongs to the prefix, so this tag counts as imported and the first result
    // keeps its place.
    EXPECT_EQ(gBestResultIndex({protectedResult, betterCog}, {plain, L"imported-radial-fan-"}), 0);
    // Standing still comes first under protection: a checked pass beats a checked failure.
    EXPECT_EQ(gBestResultIndex({gFailedGeometry(gResult(5)), gResult(2)}, {plain, imported}), 1);
}

}  // namespace
}  // namespace result_ranking_test
