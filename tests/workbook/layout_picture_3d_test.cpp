/*
 * Draws a layout as a 3D picture and checks it in two ways: by pixels on the finished canvas, and
 * by faces, markers and groups in the scene built before drawing. The fixture holds an arm, four
 * molds and a document; place() adds footprints and recomputes the metrics that scene() and
 * gLayout3dCanvas() then work from. Arm changes therefore have to come before place(), while view
 * angles, zoom and shown count may be set after it. Expected pixel positions come from a second
 * camera written here, so an error in the drawing code's projection is not repeated in the
 * expectation.
 */
#include "workbook/layout_picture_3d.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>
#include <stdexcept>

#include <gtest/gtest.h>

#include "factory/layout_metrics.h"
#include "foundation/utf8.h"
#include "support/arm_fixtures.h"
#include "support/bmp_pictures.h"
#include "support/xlsx_packages.h"

namespace layout_picture_3d_test {
namespace {

// Colours here are packed as gPixel packs them, with the canvas's first byte highest. The canvas
// stores blue first, so these read blue, green, red.
constexpr std::uint32_t kCrimson = 0x3C14DC;
constexpr std::uint32_t kMarkerFill = 0x4444EF;
constexpr std::uint32_t kEnvelopeDisc = 0xFFF8F0;

// x and y are the footprint's centre, w and h its full sides. The angle is in thousandths of a
// degree, so 360000 is a full turn.
struct TqPlaced {
    std::int32_t mold;
    double x, y, w, h;  // millimetres
    bool qUpper = true;
    std::int32_t angle = 0;
};

// Four colourful molds (the third round) on a straight arm with a 1300 mm spider, a 200 mm
// centre gap and an 1800 mm envelope, unless a test changes the arm.
struct TqPictureFixture {
    TqWorkbookData masterdata;
    TqLayoutDoc doc;

    TqPictureFixture() {
        // The arm is stored before any footprint exists, because recompute() takes its figures
        // from masterdata.arms[0]. The 1800000 µm envelope gives a sphere radius of 900 mm.
        TqArmSpec arm = zarntest::gDeadHeightStraightArm(1300, 200);
        arm.rotationEnvelopeDiameterUm = 1800000;
        masterdata.arms = {arm};
        const std::int32_t colours[] = {0x2E86DE, 0xE67E22, 0x27AE60, 0x8E44AD};
        const double heights[] = {300, 250, 200, 350};
        for (int i = 0; i < 4; ++i) {
            TqMold mold;
            mold.colorRgb = colours[i];
            mold.heightUm = static_cast<std::int64_t>(heights[i] * 1000);
            mold.weightKg = 20 + 10 * i;
            // Mold 2 is the round one, which gives tests a footprint without box corners.
            mold.qCircleFootprint = i == 2;
            masterdata.molds.push_back(mold);
        }
        // The document gets its own copy of the molds, so a later change to masterdata.molds would
        // not reach doc.molds.
        doc.molds = masterdata.molds;
        doc.armIndex = 0;
    }
    // Appends to the rectangles already there and does not clear them, so a second call adds
    // molds. Millimetres are rounded to whole micrometres, for example -250 becomes -250000.
    void place(const std::vector<TqPlaced>& placed) {
        for (const TqPlaced& p : placed) {
            TqFootprintRect rect;
            rect.moldIndex = p.mold;
            rect.xUm = std::lround(p.x * 1000);
            rect.yUm = std::lround(p.y * 1000);
            rect.wUm = std::lround(p.w * 1000);
            rect.hUm = std::lround(p.h * 1000);
            rect.angleMilliDeg = p.angle;
            (p.qUpper ? doc.layout.upperPlacedRects : doc.layout.lowerPlacedRects).push_back(rect);
        }
        recompute();
    }
    void recompute() {
        doc.layout.requestedCount = static_cast<std::int32_t>(doc.layout.upperPlacedRects.size() +
                                                              doc.layout.lowerPlacedRects.size());
        // A negative armIndex stands for a layout without an arm and passes null on. Any other
        // index uses arms[0]. The optional keeps the copied arm alive during the call that
        // receives its address.
        const std::optional<TqArmSpec> arm = doc.armIndex >= 0 ? std::optional(masterdata.arms[0]) : std::nullopt;
        oRecomputeLayoutMetrics(doc.layout, doc.molds, arm ? &*arm : nullptr);
    }
    // Runs the three stages in their required order: prepare fills the records, build turns them
    // into faces, sort orders those faces. The scene comes back undrawn, so tests can count its
    // parts.
    TqLayout3dScene scene() const {
        TqLayout3dScene s;
        oPrepareLayout3dScene(s, doc, masterdata);
        oBuildLayout3dFaces(s, masterdata);
        oSortLayout3dFaces(s);
        return s;
    }
};

// Three molds on the upper spider and one on the lower, spaced so that no geometry violation is
// reported on the default arm.
const std::vector<TqPlaced> kFourMolds = {
    {0, -250, 150, 260, 200}, {1, 220, 180, 200, 240}, {2, 0, -250, 220, 220}, {3, 300, 0, 180, 160, false}};

// Rows are stored top to bottom without padding, three bytes a pixel. On a 1500 wide canvas pixel
// (2, 1) starts at byte (1500 + 2) * 3 = 4506.
std::uint32_t gPixel(const TqRasterCanvas& canvas, std::int32_t x, std::int32_t y) {
    const std::size_t at = (static_cast<std::size_t>(y) * canvas.width + x) * 3;
    return (std::uint32_t{canvas.pixels[at]} << 16) | (std::uint32_t{canvas.pixels[at + 1]} << 8) | canvas.pixels[at + 2];
}

std::size_t gCount(const TqRasterCanvas& canvas, std::uint32_t colour) {
    std::size_t n = 0;
    for (std::int32_t y = 0; y < canvas.height; ++y) {
        for (std::int32_t x = 0; x < canvas.width; ++x) n += gPixel(canvas, x, y) == colour ? 1 : 0;
    }
    return n;
}

// The test's own camera: the projection and the fit written again from their formulas, over
// the bound points of a straight arm with a centre gap.
struct TqOwnCamera {
    double a = 0, b = 0, scale = 1, ox = 0, oy = 0;
    // Turns the point about the vertical axis by a, then tilts it by b. With b at 90 degrees
    // cos(b) is 0, so height has no effect and the view is a plan. The vertical value is
    // subtracted because pixel rows grow downwards.
    std::pair<double, double> project(double x, double z, double h) const {
        const double u = x * std::cos(a) - z * std::sin(a);
        const double w = x * std::sin(a) + z * std::cos(a);
        const double v = h * std::cos(b) - w * std::sin(b);
        return {ox + scale * u, oy - scale * v};
    }
};

// Projects the bound points at scale 1 with the origin at zero, measures their extent, then
// derives the real scale and origin from it. The camera must stay in that unit state until the
// last point is added, since the lambda projects through it by reference.
TqOwnCamera gOwnFittedCamera(const TqPictureFixture& f) {
    const double deg = std::numbers::pi / 180;
    TqOwnCamera camera{f.doc.viewAngleH * deg, f.doc.viewAngleV * deg, 1, 0, 0};
    const TqLayoutResult& r = f.doc.layout;
    const double rs = r.spiderRadiusUm / 1000.0;
    const double big = std::max(rs, r.sphereRadiusUm / 1000.0);
    const double gap = r.centerGapUm / 1000.0;
    // For a spider radius of 650 mm the plate is max(29.25, 80) = 80 mm thick. The shaft half
    // width is max(0.56 * 78, 42) = 43.68 mm.
    const double plate = std::max(0.045 * rs, 80.0);
    const double shaft = std::max(0.56 * std::max(0.12 * rs, 72.0), 42.0);
    double minX = 1e18, maxX = -1e18, minY = 1e18, maxY = -1e18;
    const auto add = [&](double x, double z, double h) {
        const auto [sx, sy] = camera.project(x, z, h);
        minX = std::min(minX, sx);
        maxX = std::max(maxX, sx);
        minY = std::min(minY, sy);
        maxY = std::max(maxY, sy);
    };
    // Three circles of the larger radius, one horizontal and two upright, stand in for the
    // sphere's outline.
    for (int i = 0; i < 48; ++i) {
        const double t = i * 2 * std::numbers::pi / 48;
        add(big * std::cos(t), big * std::sin(t), 0);
        add(big * std::cos(t), 0, big * std::sin(t));
        add(0, big * std::cos(t), big * std::sin(t));
    }
    // The rims of both plates at their outer and inner faces. With a 200 mm gap the heights are
    // 100, 20, -100 and -20.
    for (const double h : {gap / 2, gap / 2 - plate, -gap / 2, -gap / 2 + plate}) {
        for (int i = 0; i < 24; ++i) {
            const double t = i * 2 * std::numbers::pi / 24;
            add(rs * std::cos(t), rs * std::sin(t), h);
        }
    }
    // The shaft is bounded as a box from the centre out to 1.08 times the radius on the negative x
    // side, which is -972 for a radius of 900.
    for (const double x : {-1.08 * big, 0.0}) {
        for (const double s : {-shaft, shaft}) {
            for (const double h : {-shaft, shaft}) add(x, s, h);
        }
    }
    for (const auto& [rects, upper] : {std::pair{&r.upperPlacedRects, true}, std::pair{&r.lowerPlacedRects, false}}) {
        for (const TqFootprintRect& rect : *rects) {
            const double height = f.doc.molds[static_cast<std::size_t>(rect.moldIndex)].heightUm / 1000.0;
            const double base = upper ? gap / 2 : -gap / 2;
            // The eight corners of an upright box around the mold. Round molds and turned
            // footprints count with the same unturned box. The plan's y becomes -z, a sign that
            // has to match in the tests that project a mold or the centre of gravity.
            for (const double dx : {-0.5, 0.5}) {
                for (const double dz : {-0.5, 0.5}) {
                    for (const double h : {base, upper ? base + height : base - height}) {
                        add(rect.xUm / 1000.0 + dx * rect.wUm / 1000.0, -rect.yUm / 1000.0 + dz * rect.hUm / 1000.0,
                            h);
                    }
                }
            }
        }
    }
    // A span of at least 1 keeps the divisions below from dividing by zero.
    const double spanX = std::max(maxX - minX, 1.0);
    const double spanY = std::max(maxY - minY, 1.0);
    // The tighter direction sets the scale, so at zoom 1 everything fits the 1444 by 898 pixel
    // area that starts at (28, 28).
    camera.scale = std::min(1444 / spanX, 898 / spanY) * std::max(f.doc.viewZoom, 0.4f);
    // Centres the drawing in that area. A span of 2000 at scale 0.5 covers 1000 pixels, so its
    // left edge lands at 28 + 222 = 250.
    camera.ox = (1444 - spanX * camera.scale) / 2 - camera.scale * minX + 28;
    camera.oy = (898 - spanY * camera.scale) / 2 - camera.scale * minY + 28;
    return camera;
}

TEST(LayoutPicture3d, SeenFromAboveEachUpperMoldShowsItsColourAtItsTopCentre) {
    TqPictureFixture f;
    f.doc.viewAngleH = 30;
    f.doc.viewAngleV = 90;
    f.place(kFourMolds);
    // A layout with violations could be drawn differently, so the colour check first makes sure
    // there are none.
    ASSERT_EQ(f.doc.layout.geometryViolationCount, 0);
    const TqRasterCanvasSlot canvas = gLayout3dCanvas(f.masterdata, f.doc);
    ASSERT_TRUE(canvas);
    const TqOwnCamera camera = gOwnFittedCamera(f);
    const double gap = f.doc.layout.centerGapUm / 1000.0;
    for (const TqFootprintRect& rect : f.doc.layout.upperPlacedRects) {
        // An upper mold stands on the plate at half the gap, so a 300 mm mold over a 200 mm gap
        // has its top at 400 mm.
        const double top = gap / 2 + f.doc.molds[static_cast<std::size_t>(rect.moldIndex)].heightUm / 1000.0;
        const auto [x, y] = camera.project(rect.xUm / 1000.0, -rect.yUm / 1000.0, top);
        EXPECT_EQ(gPixel(*canvas, static_cast<std::int32_t>(std::lround(x)), static_cast<std::int32_t>(std::lround(y))),
                  gMoldFillColor(f.masterdata.molds, rect.moldIndex))
            << rect.moldIndex;
    }
}

TEST(LayoutPicture3d, CentreOfGravitySquaresSitAtItsProjection) {
    // One view from above and one from below, at a zoom other than 1, so that the signs of both
    // angles and the scale all count.
    for (const auto& [angleH, angleV] : {std::pair{35.0f, 25.0f}, std::pair{-120.0f, -40.0f}}) {
        TqPictureFixture f;
        f.doc.viewAngleH = angleH;
        f.doc.viewAngleV = angleV;
        f.doc.viewZoom = 1.3f;
        f.place(kFourMolds);
        const TqRasterCanvasSlot canvas = gLayout3dCanvas(f.masterdata, f.doc);
        const TqOwnCamera camera = gOwnFittedCamera(f);
        const TqLayoutResult& r = f.doc.layout;
        const auto [x, y] = camera.project(r.centerOfGravityXMm, -r.centerOfGravityYMm, r.centerOfGravityHMm);
        const std::int32_t px = static_cast<std::int32_t>(std::lround(x));
        const std::int32_t py = static_cast<std::int32_t>(std::lround(y));
        // Starting values that any match replaces. If no crimson pixel is found they remain, and
        // the comparison below fails.
        std::int32_t x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
        for (std::int32_t row = 0; row < canvas->height; ++row) {
            for (std::int32_t col = 0; col < canvas->width; ++col) {
                if (gPixel(*canvas, col, row) != kCrimson) continue;
                x0 = std::min(x0, col);
                y0 = std::min(y0, row);
                x1 = std::max(x1, col);
                y1 = std::max(y1, row);
            }
        }
        // The mark spans 13 by 13 pixels around the rounded centre, so a centre at (700, 400)
        // gives 694, 394, 706, 406.
        EXPECT_EQ(std::vector({x0, y0, x1, y1}), std::vector({px - 6, py - 6, px + 6, py + 6})) << angleH;
        // The bounds alone would also fit a few scattered pixels, so one point inside them is
        // checked as well.
        EXPECT_EQ(gPixel(*canvas, px - 3, py), kCrimson);
    }
}

TEST(LayoutPicture3d, WrittenPicturesOpenAndEqualTheCanvas) {
    const zarntest::TqScratchFolder folder("picture-3d");
    struct TqCase {
        float angleH, angleV;
        bool qOffsetArm;
    };
    int i = 0;
    for (const TqCase& c : {TqCase{45, 25, false}, TqCase{200, -35, false}, TqCase{45, 25, true}, TqCase{10, 0, true}}) {
        TqPictureFixture f;
        // The arm is swapped before place() because the metrics are computed there from arms[0].
        if (c.qOffsetArm) f.masterdata.arms = {zarntest::gOffsetArm()};
        f.doc.viewAngleH = c.angleH;
        f.doc.viewAngleV = c.angleV;
        f.place({{0, -250, 150, 260, 200}, {1, 420, 180, 200, 240}, {2, 0, -250, 220, 220}});
        const TqRasterCanvasSlot canvas = gLayout3dCanvas(f.masterdata, f.doc);
        const auto path = folder.file("p" + std::to_string(i++) + "_3d.bmp");
        // The canvas above and the file are produced by separate calls, so equality also shows
        // that drawing the same document twice gives the same picture.
        oWriteLayout3dPicture(gWideFromUtf8(path.string()), f.masterdata, f.doc);
        EXPECT_TRUE(zarntest::qBmpMatches(path, zarntest::gRgbFromBgr(canvas->pixels), kLayoutPictureWidth,
                                          kLayoutPictureHeight));
        // The envelope disc belongs to the straight arm; with the offset arm its colour must not
        // occur at all.
        EXPECT_EQ(gCount(*canvas, kEnvelopeDisc) > 0, !c.qOffsetArm);
    }
}

TEST(LayoutPicture3d, WhatTheArmAndTheLayoutLeaveOut) {
    // No footprints: envelope, plates and hub, but no molds, markers or centre of gravity.
    TqPictureFixture empty;
    empty.recompute();
    const TqLayout3dScene bare = empty.scene();
    EXPECT_TRUE(bare.upperMoldFaces.empty() && bare.lowerMoldFaces.empty());
    EXPECT_TRUE(bare.upperMarkers.empty() && bare.lowerMarkers.empty());
    EXPECT_FALSE(bare.state.structureFaces.empty());
    EXPECT_FALSE(bare.state.lowerPlateFaces.empty());
    const TqRasterCanvasSlot canvas = gLayout3dCanvas(empty.masterdata, empty.doc);
    EXPECT_EQ(gCount(*canvas, kCrimson), 0u);
    EXPECT_GT(gCount(*canvas, kEnvelopeDisc), 0u);

    // A straight arm without a gap: no hub, shaft, axle or beam; both plates.
    TqPictureFixture flat;
    // Set before place(), so that the recomputed layout already has no gap.
    flat.masterdata.arms[0].centerDeadHeightUm = 0;
    flat.place(kFourMolds);
    const TqLayout3dScene noGap = flat.scene();
    EXPECT_TRUE(noGap.state.structureFaces.empty());
    EXPECT_FALSE(noGap.state.upperPlateFaces.empty());
    EXPECT_FALSE(noGap.state.lowerPlateFaces.empty());

    // A single spider: no lower plate, not even edge-on, and the offset arm's three boxes.
    for (const float angleV : {25.0f, 0.0f}) {
        TqPictureFixture offset;
        offset.masterdata.arms = {zarntest::gOffsetArm()};
        offset.doc.viewAngleV = angleV;
        offset.place({{0, 0, 0, 300, 300}});
        const TqLayout3dScene single = offset.scene();
        EXPECT_TRUE(single.state.lowerPlateFaces.empty() && single.state.lowerPlateSegments.empty());
        // Three boxes of six faces each.
        EXPECT_EQ(single.state.structureFaces.size(), 18u);
        // At angle 0 the upper plate is seen edge-on and is kept as one segment. At 25 degrees it
        // has no such segment.
        EXPECT_EQ(single.state.upperPlateSegments.size(), angleV == 0 ? 1u : 0u);
    }
}

TEST(LayoutPicture3d, ShownCountLimitsTheMoldsButNotTheFit) {
    TqPictureFixture all;
    all.place({{0, -250, 150, 260, 200}, {1, 220, 180, 200, 240}, {0, 0, -250, 220, 220}, {1, -300, -200, 100, 100},
               {3, 300, 0, 180, 160, false}});
    // Copied after place(), so both fixtures hold identical rectangles and metrics and differ in
    // the shown count alone.
    TqPictureFixture three = all;
    three.doc.viewShownCount = 3;
    const TqLayout3dScene a = all.scene();
    const TqLayout3dScene b = three.scene();
    EXPECT_EQ(a.state.upperMoldGroups.size(), 4u);
    EXPECT_EQ(a.state.lowerMoldGroups.size(), 1u);
    // The count uses up the upper list before the lower one: 3 of the 5 molds are all upper, which
    // leaves the lower spider empty.
    EXPECT_EQ(b.state.upperMoldGroups.size(), 3u);
    EXPECT_TRUE(b.state.lowerMoldGroups.empty());
    // Exact equality is intended. The fit covers hidden molds too, so the picture does not jump
    // when the shown count changes.
    EXPECT_EQ(a.state.camera.scale, b.state.camera.scale);
    EXPECT_EQ(a.state.camera.originX, b.state.camera.originX);
    EXPECT_EQ(a.state.camera.originY, b.state.camera.originY);
    // A zoom below 0.4 draws as 0.4.
    TqPictureFixture small = all;
    small.doc.viewZoom = 0.1f;
    TqPictureFixture least = all;
    least.doc.viewZoom = 0.4f;
    EXPECT_EQ(gLayout3dCanvas(small.masterdata, small.doc)->pixels, gLayout3dCanvas(least.masterdata, least.doc)->pixels);
}

TEST(LayoutPicture3d, CornerMarkersFollowTheCornerTestNotTheFlag) {
    // Without an arm every mold counts as outside, yet only corners beyond the sphere get a dot.
    TqPictureFixture f;
    f.doc.armIndex = -1;
    // With no arm to derive them from, the radii and the gap are set by hand.
    f.doc.layout.spiderRadiusUm = 650000;
    f.doc.layout.sphereRadiusUm = 900000;
    f.doc.layout.centerGapUm = 200000;
    f.place({{0, 0, 0, 200, 200}, {2, 800, 0, 300, 300}, {1, 850, 0, 200, 200, false}});
    const TqLayout3dScene scene = f.scene();
    ASSERT_EQ(scene.records.size(), 3u);
    for (const TqMoldViewRecord& record : scene.records) EXPECT_TRUE(record.qOutsideEnvelope);
    EXPECT_TRUE(scene.upperMarkers.empty());  // the centre box is inside, the far mold is round
    // The lower box reaches x 950: its four outer corners at both heights lie outside.
    EXPECT_EQ(scene.lowerMarkers.size(), 4u);
    for (const TqCornerMarker& marker : scene.lowerMarkers) EXPECT_EQ(marker.fillColor, kMarkerFill);
}

TEST(LayoutPicture3d, CentreGapBandNeedsMoreThanSixMillimetres) {
    // The upper mold normally starts at height 100, half the gap. Reaching 4 mm into it adds
    // nothing, while 8 mm adds a second group for the band.
    for (const auto& [intoGap, groups] : {std::pair{4.0, 1u}, std::pair{8.0, 2u}}) {
        TqPictureFixture f;
        f.place({{0, 0, 0, 200, 200}});
        TqLayout3dScene scene;
        oPrepareLayout3dScene(scene, f.doc, f.masterdata);
        // The record is altered between prepare and build, because build reads the flag and the
        // low height from it. Calling scene() would leave no room for this.
        scene.records[0].qInCenterGap = true;
        scene.records[0].hLowMm = 100 - intoGap;
        oBuildLayout3dFaces(scene, f.masterdata);
        ASSERT_EQ(scene.state.upperMoldGroups.size(), groups) << intoGap;
        if (groups == 2u) {
            EXPECT_EQ(scene.state.upperMoldGroups[1].faces.back().edgeColor, 0x1C1CB9u);
            EXPECT_TRUE(scene.state.upperMoldGroups[1].markerFaces.empty());
        }
    }
}

TEST(LayoutPicture3d, AMarkerAngleErrorLeavesNoFile) {
    const zarntest::TqScratchFolder folder("picture-3d-error");
    TqPictureFixture f;
    // A full turn of 360000 is outside the range the marker accepts, which makes the drawing
    // throw.
    f.place({{0, 0, 0, 200, 200, true, 360000}});
    const auto path = folder.file("bad_3d.bmp");
    EXPECT_THROW(oWriteLayout3dPicture(gWideFromUtf8(path.string()), f.masterdata, f.doc), std::invalid_argument);
    // Checked before the second write, which creates a file at this same path.
    EXPECT_FALSE(std::filesystem::exists(path));
    // Straight down there is no marker, so no error.
    f.doc.viewAngleV = 90;
    oWriteLayout3dPicture(gWideFromUtf8(path.string()), f.masterdata, f.doc);
    EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace layout_picture_3d_test

namespace layout_picture_3d_test {
namespace {

TEST(LayoutPicture3d, HugeZoomsAndFarFootprintsStayInsideThePixelRange) {
    // Infinity cannot be scaled into any finite range, so it covers the case that a merely large
    // zoom would miss.
    for (const float zoom : {1e30f, std::numeric_limits<float>::infinity()}) {
        TqPictureFixture f;
        f.doc.viewZoom = zoom;
        f.place({{0, 0, 0, 200, 200}, {1, 4e12, -3e12, 200, 200}, {2, 300, 0, 180, 180, false}});
        const TqRasterCanvasSlot canvas = gLayout3dCanvas(f.masterdata, f.doc);
        ASSERT_TRUE(canvas);
        // Only the size is compared, 4410000 bytes: the drawing has to finish and keep its
        // dimensions, whatever it shows.
        EXPECT_EQ(canvas->pixels.size(), 1500u * 980u * 3u);
    }
}

}  // namespace
}  // namespace layout_picture_3d_test
