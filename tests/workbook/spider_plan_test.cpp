/*
 * Paints the plan view of a spider with its mold footprints onto a full-size layout picture and
 * checks the result by bounding boxes, pixel counts and single pixels. A fixture owns the canvas,
 * the molds and the arm and fills the panel context that points to them; a test changes what it
 * needs there before it draws. The disc keeps a radius of 325 pixels, so with the fixture's 650 mm
 * spider one millimetre is half a pixel. Crimson marks both footprints beyond the sphere and the
 * centre of gravity, so tests on one of them keep the other out of the picture.
 */
#include "workbook/spider_plan.h"

#include <algorithm>
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "support/arm_fixtures.h"

namespace spider_plan_test {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
// Blue is the high byte, so this is the usual crimson with red 0xDC, green 0x14 and blue 0x3C.
constexpr std::uint32_t kCrimson = 0x3C14DC;

// Both corners are inclusive. The start values are inverted, so the first matching pixel sets all
// four sides, and a box without any match keeps x0 greater than x1 and cannot equal a real one.
struct TqPixelBox {
    std::int32_t x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool operator==(const TqPixelBox&) const = default;
};

// Joins the stored bytes with the first on top, so the value compares directly with a canvas
// colour. The coordinates must lie on the canvas, as nothing checks them.
std::uint32_t gPixel(const TqRasterCanvas& canvas, std::int32_t x, std::int32_t y) {
    const std::size_t at = (static_cast<std::size_t>(y) * canvas.width + x) * 3;
    return (std::uint32_t{canvas.pixels[at]} << 16) | (std::uint32_t{canvas.pixels[at + 1]} << 8) | canvas.pixels[at + 2];
}

// The bounding box of the pixels that `match` accepts.
template <class TqMatch>
TqPixelBox gBoxOf(const TqRasterCanvas& canvas, TqMatch match) {
    TqPixelBox box;
    for (std::int32_t y = 0; y < canvas.height; ++y) {
        for (std::int32_t x = 0; x < canvas.width; ++x) {
            if (!match(gPixel(canvas, x, y))) continue;
            box.x0 = std::min(box.x0, x);
            box.y0 = std::min(box.y0, y);
            box.x1 = std::max(box.x1, x);
            box.y1 = std::max(box.y1, y);
        }
    }
    return box;
}

std::size_t gCount(const TqRasterCanvas& canvas, std::uint32_t colour) {
    std::size_t n = 0;
    for (std::int32_t y = 0; y < canvas.height; ++y) {
        for (std::int32_t x = 0; x < canvas.width; ++x) n += gPixel(canvas, x, y) == colour ? 1 : 0;
    }
    return n;
}

// Takes millimetres and stores micrometres. The position is the centre of the footprint, not a
// corner: x = 800 with a width of 200 covers 700 to 900 mm.
TqFootprintRect gRect(std::int32_t mold, std::int64_t xMm, std::int64_t yMm, std::int64_t wMm, std::int64_t hMm) {
    TqFootprintRect rect;
    rect.moldIndex = mold;
    rect.xUm = xMm * 1000;
    rect.yUm = yMm * 1000;
    rect.wUm = wMm * 1000;
    rect.hUm = hMm * 1000;
    return rect;
}

// Three coloured molds of 300 mm height; weights 0 unless a test sets them.
struct TqPanelFixture {
    // The context holds plain pointers to this canvas and to the mold list below, so it may be
    // used only while the fixture lives. In return, a weight set in the list after construction
    // still reaches the drawing.
    TqRasterCanvasSlot slot = gNewRasterCanvas(kLayoutPictureWidth, kLayoutPictureHeight);
    std::vector<TqMold> molds = std::vector<TqMold>(3);
    TqArmSpec arm = zarntest::gDeadHeightStraightArm(1300, 200);
    TqPlanPanelContext context;

    TqPanelFixture() {
        const std::int32_t colours[] = {0x2080C0, 0xC08020, 0x30A050};
        for (std::size_t i = 0; i < molds.size(); ++i) {
            molds[i].colorRgb = colours[i];
            molds[i].heightUm = 300000;
        }
        // No master arm is set here, so a test that wants the check against the sphere has to add
        // one itself.
        context.canvas = slot.get();
        context.spiderRadiusMm = 650;
        context.activeArm = arm;
        context.centreGapMm = 200;
        context.sphereRadiusMm = 900;
        context.layoutMolds = &molds;
        context.masterMolds = &molds;
    }
    std::uint32_t fill(std::int32_t mold) const { return gMoldFillColor(molds, mold); }
};

TEST(SpiderPlanPanel, DiscBoxesFollowThePanelWidth) {
    struct TqCase {
        double left, width;
        TqPixelBox disc;
    };
    // Only the position depends on the panel. The disc centre is left + width / 2: 42 + 708 = 750
    // for the full width, and 388.5 and 1111.5, rounded up to 389 and 1112, for the two halves.
    // All three discs span 650 pixels.
    for (const TqCase& c : {TqCase{42, 1416, {425, 178, 1075, 828}}, TqCase{42, 693, {64, 178, 714, 828}},
                            TqCase{765, 693, {787, 178, 1437, 828}}}) {
        TqPanelFixture f;
        oDrawSpiderPlanPanel(f.context, {}, true, c.left, c.width);
        EXPECT_EQ(gBoxOf(*f.slot, [](std::uint32_t p) { return p != kWhite; }), c.disc) << c.width;
        // Twenty pixels beside the centre line avoid the vertical hair, which the next check then
        // meets on the centre column itself.
        EXPECT_EQ(gPixel(*f.slot, (c.disc.x0 + c.disc.x1) / 2 + 20, 300), 0xFCF8F2u);  // the disc
        EXPECT_EQ(gPixel(*f.slot, (c.disc.x0 + c.disc.x1) / 2, 300), 0xDEC4B0u);  // the cross-hair
        EXPECT_EQ(gPixel(*f.slot, c.disc.x0, 503), 0xDEC4B0u);
    }
}

TEST(SpiderPlanPanel, PlanYPointsUpFromAboveAndDownFromBelow) {
    for (const bool qFromAbove : {true, false}) {
        TqPanelFixture f;
        oDrawSpiderPlanPanel(f.context, {gRect(0, 0, 100, 40, 60)}, qFromAbove, 42, 1416);
        // s = 325 / 650: the 40 x 60 mm footprint is 20 x 30 px around (750, 503 -/+ 50).
        const std::int32_t row = qFromAbove ? 453 : 553;
        const TqPixelBox box = gBoxOf(*f.slot, [&](std::uint32_t p) { return p == f.fill(0); });
        // The outline runs from 740 to 760 and takes one pixel on each side, which leaves 741 to
        // 759 for the fill. The same holds for the rows, 15 pixels either way with the outline and
        // 14 without.
        EXPECT_EQ(box, (TqPixelBox{741, row - 14, 759, row + 14})) << qFromAbove;
        EXPECT_EQ(gPixel(*f.slot, 760, row + 15), gMoldEdgeColor(f.molds, 0));
    }
}

TEST(SpiderPlanPanel, CrimsonEdgesOnlyWithAMasterArm) {
    // The first footprint's corners lie 905 mm out, beyond the sphere's section; the second is inside.
    const std::vector<TqFootprintRect> rects = {gRect(0, 800, 0, 200, 200), gRect(1, -200, 0, 100, 100)};
    TqPanelFixture without;
    oDrawSpiderPlanPanel(without.context, rects, true, 42, 1416);
    EXPECT_EQ(gCount(*without.slot, kCrimson), 0u);

    TqPanelFixture with;
    // The same footprints are drawn again with only the master arm added, so the crimson must come
    // from that. The molds weigh nothing, which keeps the centre of gravity mark away.
    with.context.masterArm = &with.arm;
    oDrawSpiderPlanPanel(with.context, rects, true, 42, 1416);
    // Only the far footprint's edge, three pixels wide around the box (1100, 453)-(1200, 553).
    EXPECT_EQ(gBoxOf(*with.slot, [](std::uint32_t p) { return p == kCrimson; }), (TqPixelBox{1099, 452, 1201, 554}));
    // The three-pixel edge is centred on the box side at 1100 and covers 1099 to 1101, so the fill
    // begins at 1102.
    EXPECT_EQ(gPixel(*with.slot, 1101, 500), kCrimson);
    EXPECT_EQ(gPixel(*with.slot, 1102, 500), with.fill(0));
}

TEST(SpiderPlanPanel, LaterFootprintsCoverEarlierOnesAndCirclesAreEllipses) {
    TqPanelFixture f;
    TqFootprintRect round = gRect(2, 300, -300, 200, 100);
    // A circle flag with unequal sides gives an ellipse that fills the box of the footprint.
    round.qCircle = true;
    oDrawSpiderPlanPanel(f.context, {gRect(0, 0, 0, 200, 200), gRect(1, 50, 0, 200, 200), round}, true, 42, 1416);
    // In pixels the first footprint spans 700 to 800 and the second 725 to 825, so column 760 lies
    // in both and column 710 only in the first.
    EXPECT_EQ(gPixel(*f.slot, 760, 503), f.fill(1));  // inside both: the later one
    EXPECT_EQ(gPixel(*f.slot, 710, 503), f.fill(0));
    // 100 x 50 px ellipse around (900, 653): its box corners stay disc, its axes reach the box.
    const TqPixelBox box = gBoxOf(*f.slot, [&](std::uint32_t p) { return p == f.fill(2) || p == gMoldEdgeColor(f.molds, 2); });
    EXPECT_EQ(box, (TqPixelBox{850, 628, 950, 678}));
    EXPECT_EQ(gPixel(*f.slot, 852, 630), 0xFCF8F2u);
    EXPECT_EQ(gPixel(*f.slot, 900, 653), f.fill(2));
}

TEST(SpiderPlanPanel, CentreOfGravitySquaresNeedWeight) {
    const std::vector<TqFootprintRect> rects = {gRect(0, -200, 100, 100, 100), gRect(1, 200, 100, 100, 100)};
    // With a total weight of zero there is no weighted mean to compute, so the mark is left out.
    // An empty list of footprints behaves the same way.
    TqPanelFixture weightless;
    oDrawSpiderPlanPanel(weightless.context, rects, true, 42, 1416);
    EXPECT_EQ(gCount(*weightless.slot, kCrimson), 0u);
    TqPanelFixture empty;
    oDrawSpiderPlanPanel(empty.context, {}, true, 42, 1416);
    EXPECT_EQ(gCount(*empty.slot, kCrimson), 0u);

    TqPanelFixture f;
    // The weighted x is (30 * -200 + 10 * 200) / 40 = -100 mm, and y is 100 mm for both molds. At
    // half a pixel per millimetre that is 50 pixels left of the centre and, seen from below, 50
    // pixels down.
    f.molds[0].weightKg = 30;
    f.molds[1].weightKg = 10;
    oDrawSpiderPlanPanel(f.context, rects, false, 42, 1416);
    // Centre of gravity (-100, 100) mm: (750 - 50, 503 + 50) seen from below.
    EXPECT_EQ(gBoxOf(*f.slot, [](std::uint32_t p) { return p == kCrimson; }), (TqPixelBox{694, 547, 706, 559}));
    // The mark extends six pixels to each side of (700, 553). It is crimson three pixels from the
    // middle but not in the middle itself.
    EXPECT_EQ(gPixel(*f.slot, 697, 553), kCrimson);
    EXPECT_NE(gPixel(*f.slot, 700, 553), kCrimson);
}

TEST(SpiderPlanPanel, NoCanvasDrawsNothingAndDoesNotFail) {
    TqPanelFixture f;
    f.molds[0].weightKg = 30;
    // The slot still owns its canvas and only the context loses the pointer, so the picture can be
    // inspected afterwards and must be white throughout.
    f.context.canvas = nullptr;
    oDrawSpiderPlanPanel(f.context, {gRect(0, 0, 0, 100, 100)}, true, 42, 1416);
    EXPECT_EQ(gCount(*f.slot, kWhite), static_cast<std::size_t>(kLayoutPictureWidth) * kLayoutPictureHeight);
}

TEST(SpiderPlanPanel, FarFootprintsAndHugeScalesSaturateInsteadOfOverflowing) {
    TqPanelFixture f;
    // The scale becomes 325 / 1e-300 = 3.25e302 pixels per millimetre. An offset of 5 mm is then
    // still a finite double but far outside any 32-bit coordinate, while the disc keeps its usual
    // size because its radius scales back to 325.
    f.context.spiderRadiusMm = 1e-300;  // a scale far past the 32-bit range
    f.molds[0].weightKg = 1;
    oDrawSpiderPlanPanel(f.context, {gRect(0, 5, 5, 10, 10)}, true, 42, 1416);
    EXPECT_EQ(gPixel(*f.slot, 700, 300), 0xFCF8F2u);  // the footprint's box lies above the canvas
}

}  // namespace
}  // namespace spider_plan_test
