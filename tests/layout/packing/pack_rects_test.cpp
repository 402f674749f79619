/*
 * Checks how pack rects are built from molds and quantities, how their fit data is filled in, and
 * how adding and erasing them changes a bin. Building only sorts and numbers the rects and leaves
 * the fit radius and centre height at zero; gPackRectFromMold computes those from the arm. A bin
 * carries running totals of weight and moment next to its placed list, so whoever erases a rect
 * must pass the same pack rect that was added. The expected values are worked out by hand from the
 * mold sizes.
 */
#include "layout/packing/pack_rects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "layout/packing/pack_primitives.h"
#include "support/pack_fixtures.h"

namespace pack_rects_test {
namespace {

using namespace tqlayout;
using zarntest::gBoxMold;

// Reduces the rects to their ordinals in list order, so one comparison checks both the sorting and
// the numbering.
std::vector<std::int32_t> gOrdinals(const std::vector<TqPackRect>& rects) {
    std::vector<std::int32_t> out;
    for (const TqPackRect& r : rects) out.push_back(r.instanceOrdinal);
    return out;
}

TEST(PackRects, BuildOrderAndInstanceOrdinals) {
    // B and C tie on area, long side and half diagonal: their ordinals decide.
    const std::vector<TqMold> molds = {gBoxMold(100000, 100000, 50000, 3), gBoxMold(200000, 100000, 50000, 4),
                                       gBoxMold(100000, 200000, 50000, 5), gBoxMold(900000, 900000, 1),
                                       gBoxMold(800000, 800000, 1),        gBoxMold(700000, 700000, 1)};
    // Ordinals are handed out in mold order before sorting: 0 and 1 to the first mold, 2 to the
    // second, 3 to the third. Zero and negative quantities yield no rects, and neither does the
    // sixth mold, which has no entry here at all.
    const std::vector<int> quantities = {2, 1, 1, 0, -1};
    const std::vector<TqPackRect> rects = gBuildPackRects(molds, quantities);
    // Larger areas come first: the two rects of 20000 mm2 precede the two of 10000.
    EXPECT_EQ(gOrdinals(rects), (std::vector<std::int32_t>{2, 3, 0, 1}));
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_EQ(rects[0].moldIndex, 1);
    EXPECT_EQ(rects[1].moldIndex, 2);
    EXPECT_DOUBLE_EQ(rects[0].areaMm2, 20000.0);
    EXPECT_DOUBLE_EQ(rects[0].massKg, 4.0);
    EXPECT_EQ(rects[0].fitRadiusUm, 0);
    EXPECT_EQ(rects[0].centerHMm, 0.0);
    EXPECT_FALSE(rects[0].qWeightBlocked);
    EXPECT_TRUE(gBuildPackRects(molds, {}).empty());
}

TEST(PackRects, FromMoldFillsFitRadiusAndCentreHeight) {
    const TqArmSpec arm = zarntest::gStraightArm(1000000, 2400000, 800000);
    const std::vector<TqMold> molds = {zarntest::gRoundMold(300000, 700000, 12)};
    const TqPackRect rect = gPackRectFromMold(0, molds, arm, 1000000);
    EXPECT_TRUE(rect.qCircle);
    // No state scope is needed: 479.583 mm lies below the 1000 mm spider radius, so the overhang
    // setting cannot change the result and both radii agree.
    EXPECT_EQ(rect.fitRadiusUm, 479583);
    EXPECT_EQ(rect.envelopeFitRadiusUm, 479583);
    EXPECT_DOUBLE_EQ(rect.centerHMm, 750.0);
    EXPECT_DOUBLE_EQ(rect.halfDiagMm, 150.0);
    // Mass times centre height: 12 * (400 + 350) = 9000.
    EXPECT_DOUBLE_EQ(gPackRectBalanceMoment(rect), 12 * 750.0);
    EXPECT_DOUBLE_EQ(gPackRectSlackMm(rect), 479.583 - 150.0);
    TqPackRect invalid;
    invalid.moldIndex = 4;
    // An index past the last mold gives a default rect that keeps only the index it was asked for.
    EXPECT_EQ(gPackRectFromMold(4, molds, arm, 1000000), invalid);
    TqPackRect unfitted = rect;
    unfitted.fitRadiusUm = 0;
    // The slack is not clamped: with a fit radius of 0 it is minus the half diagonal.
    EXPECT_DOUBLE_EQ(gPackRectSlackMm(unfitted), -150.0);
}

TEST(PackRects, NativeDimensionsAtQuarterTurnsOnly) {
    const TqMold mold = gBoxMold(300000, 100000, 1);
    TqPackRect rect;
    rect.wUm = 300000;
    rect.hUm = 100000;
    struct Case {
        TqMoldOrient angle;
        bool qOk;
        std::int64_t w;
        std::int64_t h;
    };
    const Case cases[] = {{0, true, 300000, 100000},      {90000, true, 100000, 300000},
                          {180000, true, 300000, 100000}, {270000, true, 100000, 300000},
                          {360000, true, 300000, 100000}, {45000, false, 7, 7}};
    for (const Case& c : cases) {
        // The 7s are markers: a refused angle must leave both outputs untouched.
        std::int64_t w = 7;
        std::int64_t h = 7;
        EXPECT_EQ(qPackRectDimensionsAtOrientation(rect, mold, c.angle, w, h), c.qOk) << c.angle;
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
    // The analytic authority of a native box answers any angle: at 45 degrees its bounding box.
    std::int64_t w = 0;
    std::int64_t h = 0;
    ASSERT_TRUE(qPackRectAuthorityDimensionsAtOrientation(rect, mold, 45000, w, h));
    // A turned box spans (300 + 100) / sqrt(2) = 282.843 mm; the tolerance of 2 um leaves room for
    // rounding.
    EXPECT_NEAR(static_cast<double>(w), 400000 / std::sqrt(2.0), 2.0);
    ASSERT_TRUE(qPackRectAuthorityDimensionsAtOrientation(rect, mold, 90000, w, h));
    EXPECT_EQ(w, 100000);
    EXPECT_EQ(h, 300000);
}

TEST(PackRects, AddAndEraseKeepTheBinTotals) {
    const TqArmSpec arm = zarntest::gStraightArm(1000000, 0, 400000);
    const std::vector<TqMold> molds = {gBoxMold(200000, 100000, 300000, 7.25), gBoxMold(100000, 100000, 100000, 3.5)};
    const TqPackRect a = gPackRectFromMold(0, molds, arm, 1000000);
    const TqPackRect b = gPackRectFromMold(1, molds, arm, 1000000);
    TqPackBin bin;
    oAddLockedPlacedRect(bin, a, {10, 20, 200000, 100000, 0, 0, false});
    const double weight = bin.weightKg;
    const double moment = bin.momentKgMm;
    oAddPlacedRect(bin, b, {-300000, 5, 100000, 100000, 90000, 0, true});
    ASSERT_EQ(bin.placed.size(), 2u);
    // The mold index comes from the pack rect, everything else from the candidate, including the
    // circle flag, although b is a box.
    EXPECT_EQ(bin.placed[1], (TqFootprintRect{1, -300000, 5, 100000, 100000, 90000, true}));
    EXPECT_DOUBLE_EQ(bin.weightKg, 10.75);
    // Centre heights are half the 400 mm gap plus half the mold: 200 + 150 = 350 and 200 + 50 =
    // 250 mm, so the moment is 2537.5 + 875 = 3412.5.
    EXPECT_DOUBLE_EQ(bin.momentKgMm, 7.25 * 350.0 + 3.5 * 250.0);
    oErasePlacedRect(bin, 1, b);
    // Adding a mass and subtracting it again can leave a rounding residue, so the totals are
    // compared with a tolerance.
    EXPECT_NEAR(bin.weightKg, weight, 1e-12);
    EXPECT_NEAR(bin.momentKgMm, moment, 1e-9);
    oErasePlacedRect(bin, 0, a);
    EXPECT_TRUE(bin.placed.empty());
    // Erasing does not lower the locked count, even though the rect just removed was the locked
    // one.
    EXPECT_EQ(bin.lockedCount, 1);
    // The bin is empty by now, so index 0 is out of range and throws instead of being ignored.
    EXPECT_THROW(oErasePlacedRect(bin, 0, a), std::logic_error);
}

TEST(PackRects, NativeRectsKeepTheirDeclaredSizes) {
    // The first size disagrees with its mold and is turned by 45 degrees, and the second index has
    // no mold; neither rect may change.
    std::vector<TqFootprintRect> rects = {zarntest::gRect(0, 0, 0, 123, 456, false, 45000),
                                          zarntest::gRect(5, 0, 0, 1, 2)};
    const std::vector<TqFootprintRect> before = rects;
    oRestoreDeclaredRectDims(rects, {gBoxMold(100000, 100000, 1)});
    EXPECT_EQ(rects, before);
}

}  // namespace
}  // namespace pack_rects_test
