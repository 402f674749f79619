// The native balance: replacements, moves to the other spider and exchanges of native molds,
// its bound and its candidate positions.
#include "layout/portfolio/native_balance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "layout/packing/pack_primitives.h"
#include "support/measured_layouts.h"
#include "support/pack_fixtures.h"

namespace native_balance_test {
namespace {

using namespace tqlayout;
using zarntest::gBoxMold;
using zarntest::gMeasuredLayout;
using zarntest::gRect;

constexpr std::int64_t kSpider = 1000000;
constexpr std::int64_t kBox = 200000;

std::vector<int> gMoldsOn(const std::vector<TqFootprintRect>& rects) {
    std::vector<int> out;
    for (const TqFootprintRect& rect : rects) out.push_back(rect.moldIndex);
    return out;
}

const TqArmSpec kStraight = zarntest::gStraightArm(kSpider, 4000000, 400000);

TEST(NativeBalance, ReplacesAPlacedMoldByAnotherRequestedOne) {
    // 100 kg above, 60 kg below: replacing the lower mold by the unplaced 100 kg one balances
    // the load, but only while a copy of it is left to place.
    const std::vector<TqMold> molds = {gBoxMold(kBox, kBox, kBox, 100), gBoxMold(kBox, kBox, kBox, 60),
                                       gBoxMold(250000, kBox, kBox, 100)};
    struct TqCase {
        const char* name;
        std::vector<int> quantities;
        bool qReplaced;
    };
    const TqCase cases[] = {{"copy left", {1, 1, 1}, true}, {"no copy left", {1, 1, 0}, false}};
    for (const TqCase& c : cases) {
        SCOPED_TRACE(c.name);
        TqLayoutResult result =
            gMeasuredLayout(kStraight, molds, {gRect(0, 0, 0, kBox, kBox)}, {gRect(1, 0, 0, kBox, kBox)});
        const TqLayoutResult before = result;
        EXPECT_EQ(qLayoutRefineNativeBalance(result, molds, c.quantities, kStraight, TqLayoutRuleProfile{}, nullptr),
                  c.qReplaced);
        if (c.qReplaced) {
            EXPECT_EQ(gMoldsOn(result.upperPlacedRects), std::vector<int>{0});
            EXPECT_EQ(gMoldsOn(result.lowerPlacedRects), std::vector<int>{2});
            EXPECT_LE(result.centerOfGravity3dOffsetMm, 0.001);
            EXPECT_TRUE(result.feasible);
        } else {
            EXPECT_EQ(result.placedRects, before.placedRects);
        }
    }
}

TEST(NativeBalance, StopsAfterFourImprovingRounds) {
    // Ten equal boxes all above: each round moves one below, and five would balance the load,
    // but the search ends after the fourth.
    const std::vector<TqMold> molds = {gBoxMold(kBox, kBox, kBox, 10)};
    std::vector<TqFootprintRect> upper;
    for (const auto& [x, y] : std::vector<std::pair<std::int64_t, std::int64_t>>{{300000, 300000},
                                                                                 {300000, -300000},
                                                                                 {-300000, 300000},
                                                                                 {-300000, -300000},
                                                                                 {600000, 0},
                                                                                 {-600000, 0},
                                                                                 {0, 600000},
                                                                                 {0, -600000},
                                                                                 {300000, 0},
                                                                                 {-300000, 0}}) {
        upper.push_back(gRect(0, x, y, kBox, kBox));
    }
    TqLayoutResult result = gMeasuredLayout(kStraight, molds, upper);
    const double offsetBefore = result.centerOfGravity3dOffsetMm;
    EXPECT_TRUE(qLayoutRefineNativeBalance(result, molds, {10}, kStraight, TqLayoutRuleProfile{}, nullptr));
    EXPECT_EQ(result.upperPlacedRects.size(), 6u);
    EXPECT_EQ(result.lowerPlacedRects.size(), 4u);
    EXPECT_EQ(result.placedCount, 10);
    EXPECT_LT(result.centerOfGravity3dOffsetMm, offsetBefore);
}

TEST(NativeBalance, NeverUsesTheLowerSideOfASingleSpider) {
    const TqArmSpec arm = zarntest::gOffsetArm(kSpider, 4000000, -300000);
    const std::vector<TqMold> molds = {gBoxMold(kBox, kBox, kBox, 40), gBoxMold(kBox, kBox, kBox, 10)};
    TqLayoutResult result =
        gMeasuredLayout(arm, molds, {gRect(0, 400000, 0, kBox, kBox), gRect(1, -400000, 0, kBox, kBox)});
    qLayoutRefineNativeBalance(result, molds, {2, 2}, arm, TqLayoutRuleProfile{}, nullptr);
    EXPECT_TRUE(result.lowerPlacedRects.empty());
    EXPECT_EQ(result.upperPlacedRects.size(), 2u);
}

TEST(NativeBalance, LeavesLoadsItDoesNotOwn) {
    const std::vector<TqMold> molds = {gBoxMold(kBox, kBox, kBox, 100), gBoxMold(kBox, kBox, kBox, 60)};
    TqMold withAsset = molds[1];
    withAsset.geometryAssetRevision = "r1";
    struct TqCase {
        const char* name;
        std::vector<TqMold> molds;
        std::int32_t lowerAngle;
        bool qExpired;
    };
    const TqCase cases[] = {
        {"mold with a geometry asset", {molds[0], withAsset}, 0, false},
        {"free angle", molds, 45000, false},
        {"expired deadline", molds, 0, true},
    };
    for (const TqCase& c : cases) {
        SCOPED_TRACE(c.name);
        TqLayoutResult result =
            gMeasuredLayout(kStraight, molds, {gRect(0, 0, 0, kBox, kBox), gRect(0, 400000, 0, kBox, kBox)},
                            {gRect(1, 0, 0, kBox, kBox, false, c.lowerAngle)});
        const TqLayoutResult before = result;
        const TqSearchDeadline deadline{c.qExpired, 0};
        EXPECT_FALSE(qLayoutRefineNativeBalance(result, c.molds, {3, 3}, kStraight, TqLayoutRuleProfile{}, &deadline));
        EXPECT_EQ(result.placedRects, before.placedRects);
    }
}

TEST(NativeBalance, LowerBoundCountsTheStuckLoadAndTheExtraMolds) {
    const std::vector<TqMold> molds = {gBoxMold(kBox, kBox, kBox, 10), gBoxMold(kBox, kBox, kBox, 30)};
    // A load of one box can always be centred: only the vertical offset is left.
    const TqLayoutResult alone = gMeasuredLayout(kStraight, molds, {gRect(0, 600000, 0, kBox, kBox)});
    EXPECT_DOUBLE_EQ(gBalanceOffsetLowerBoundMm(alone, molds, kStraight, -1, -1, 3.0), 3.0);
    EXPECT_DOUBLE_EQ(gBalanceOffsetLowerBoundMm(TqLayoutResult{}, molds, kStraight, 0, 1, -4.0), 4.0);

    // 10 kg at -850 mm and 30 kg at +850 mm: the centre of gravity sits at +425 mm, and the
    // light box's far corners, hypot(1375, 100) mm from it, keep the load from centring by
    // that less the fit radius. An extra 10 kg mold at the rim pulls the bound down.
    const TqLayoutResult wide =
        gMeasuredLayout(kStraight, molds, {gRect(0, -850000, 0, kBox, kBox), gRect(1, 850000, 0, kBox, kBox)});
    const double r = static_cast<double>(gMoldFitRadiusUm(molds[0], kStraight, kSpider)) / 1000.0;
    const double stuck = std::hypot(1375.0, 100.0) - r;
    ASSERT_GT(stuck, 1.0);
    EXPECT_NEAR(gBalanceOffsetLowerBoundMm(wide, molds, kStraight, -1, -1, 0.0), stuck - 0.001, 1e-9);
    const double withExtra = (40.0 * (stuck - 0.001) - 10.0 * (r + 0.001)) / 50.0;
    ASSERT_GT(withExtra, 0.0);
    EXPECT_NEAR(gBalanceOffsetLowerBoundMm(wide, molds, kStraight, 0, -1, 2.0), std::hypot(2.0, withExtra), 1e-9);
    // Heavy enough extras reach the axis: only the vertical offset is left.
    EXPECT_NEAR(gBalanceOffsetLowerBoundMm(wide, molds, kStraight, 1, 1, 2.0), 2.0, 1e-12);
}

TEST(NativeBalanceCandidates, FeasibleDistinctPositionsOnTheNamedSide) {
    const std::vector<TqMold> molds = {gBoxMold(kBox, kBox, kBox, 10), gBoxMold(300000, kBox, kBox, 10)};
    const TqLayoutResult layout =
        gMeasuredLayout(kStraight, molds, {gRect(0, 0, 0, kBox, kBox)}, {gRect(0, 500000, 0, kBox, kBox)});
    const zarntest::TqPackStateScope scope(0);
    const std::vector<TqFootprintRect> upper =
        gNativeBalanceCandidateRects(1, true, layout, 0, 0, molds, kStraight, nullptr);
    ASSERT_FALSE(upper.empty());
    for (std::size_t i = 0; i < upper.size(); ++i) {
        EXPECT_EQ(upper[i].moldIndex, 1);
        EXPECT_FALSE(qRectsOverlap(upper[i], layout.upperPlacedRects[0]));
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_FALSE(upper[i].xUm == upper[j].xUm && upper[i].yUm == upper[j].yUm &&
                         upper[i].angleMilliDeg == upper[j].angleMilliDeg);
        }
    }
    // Below, the spot of the rect it stands in for at (0, 0) is free, at both quarter turns.
    const std::vector<TqFootprintRect> lower =
        gNativeBalanceCandidateRects(1, false, layout, 0, 0, molds, kStraight, nullptr);
    int atOrigin = 0;
    for (const TqFootprintRect& rect : lower) atOrigin += rect.xUm == 0 && rect.yUm == 0 ? 1 : 0;
    EXPECT_GE(atOrigin, 1);
    const TqSearchDeadline expired{true, 0};
    EXPECT_TRUE(gNativeBalanceCandidateRects(1, false, layout, 0, 0, molds, kStraight, &expired).empty());
}

}  // namespace
}  // namespace native_balance_test
