/*
 * Checks the path from scene coordinates to pixels: projecting points, fitting a camera around the
 * projected bounds, sorting faces by depth and painting faces, lines and markers. Points are given
 * as x, z and height. The camera turns them into screen positions whose y grows downwards, and the
 * depth grows towards the viewer, so painting in ascending depth lets near things cover far ones.
 * Numeric limits are checked along the way, since projected values are converted to 32-bit pixels.
 */
#include "workbook/view_projection.h"

#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include <gtest/gtest.h>

namespace view_projection_test {
namespace {

constexpr std::uint32_t kFill = 0x00FF00;
constexpr std::uint32_t kEdge = 0x0000FF;

// The first stored byte becomes the top byte, the order in which colours are given to the painting
// calls. Callers must pass coordinates on the canvas.
std::uint32_t gPixel(const TqRasterCanvas& canvas, std::int32_t x, std::int32_t y) {
    const std::size_t at = (static_cast<std::size_t>(y) * canvas.width + x) * 3;
    return (std::uint32_t{canvas.pixels[at]} << 16) | (std::uint32_t{canvas.pixels[at + 1]} << 8) | canvas.pixels[at + 2];
}

// A row counts as soon as one pixel in it has the colour. This tells which rows a fill or outline
// reached but says nothing about columns, so the tests add checks of single pixels.
std::set<std::int32_t> gRowsWith(const TqRasterCanvas& canvas, std::uint32_t colour) {
    std::set<std::int32_t> rows;
    for (std::int32_t y = 0; y < canvas.height; ++y) {
        for (std::int32_t x = 0; x < canvas.width; ++x) {
            if (gPixel(canvas, x, y) == colour) rows.insert(y);
        }
    }
    return rows;
}

// Fill and edge get different colours so that the two painting steps can be told apart; the
// remaining members keep their defaults.
TqSceneFace gFace(std::vector<TqScreenPoint> points) {
    TqSceneFace face;
    face.points = std::move(points);
    face.fillColor = kFill;
    face.edgeColor = kEdge;
    return face;
}

TEST(ViewProjection, LevelViewMapsHeightUpAndDepthToZ) {
    const TqViewCamera camera{0, 0, 2, 100, 200};
    // The camera holds the two angles, the scale and the origin. With scale 2, x gives 100 + 10 *
    // 2 = 120 and the height 5 gives 200 - 5 * 2 = 190; the 7 along z shows only in the depth.
    EXPECT_EQ(gScreenPoint(camera, 10, 7, 5), (TqScreenPoint{120, 190}));
    EXPECT_DOUBLE_EQ(gViewDepth(0, 0, 10, 7, 5), 7);
    // Straight down, the depth is the height; turned 90 degrees, x runs along the depth.
    EXPECT_NEAR(gViewDepth(0, 90, 10, 7, 5), 5, 1e-12);
    // A tolerance is needed because the cosine of 90 degrees does not come out as exactly zero in
    // floating point.
    EXPECT_NEAR(gViewDepth(90, 0, 10, 7, 5), 10, 1e-12);
    const TqScreenPosition p = gProjectPoint({90, 0, 1, 0, 0}, 10, 7, 5);
    EXPECT_NEAR(p.x, -7, 1e-12);
    EXPECT_NEAR(p.y, -5, 1e-12);
    // Far points saturate instead of overflowing the 32-bit conversion.
    EXPECT_EQ(gScreenPoint({0, 0, 1e30, 0, 0}, 1, 0, -1), (TqScreenPoint{1000000, 1000000}));
    // A scale that is not a number ends at the lower limit, the same result gPixelFromReal gives.
    EXPECT_EQ(gScreenPoint({0, 0, std::numeric_limits<double>::quiet_NaN(), 0, 0}, 1, 0, 1).x, -1000000);
    const std::vector<TqScreenPoint> circle = gScreenCircle(camera, 0, 0, 10, 0);
    ASSERT_EQ(circle.size(), 24u);
    // The circle starts on the positive x side, at 100 + 10 * 2 = 120, and point 12 of 24 lies
    // directly opposite at 80.
    EXPECT_EQ(circle[0], (TqScreenPoint{120, 200}));
    EXPECT_EQ(circle[12], (TqScreenPoint{80, 200}));
}

TEST(ViewProjection, CameraFitsTheSceneIntoThePictureBox) {
    TqSceneBounds bounds;
    const TqViewCamera bounding{20, 30, 1, 0, 0};
    // An unscaled camera at the origin yields bounds in scene units: -100 to 100 across and, as
    // the heights are -50 and 50, -50 to 50 down. The fitted camera takes its angles from its own
    // arguments.
    for (const double x : {-100.0, 100.0}) oExtendSceneBounds(bounds, {0, 0, 1, 0, 0}, x, 0, x / 2);
    EXPECT_DOUBLE_EQ(bounds.minX, -100);
    EXPECT_DOUBLE_EQ(bounds.maxY, 50);
    const TqViewCamera camera = gFittedCamera(bounds, 20, 30, 1.0f);
    // At this scale the width of 200 becomes 1444 pixels and the height of 100 becomes 722. The
    // bounds are centred on zero, so the origin is simply the middle of the picture box.
    EXPECT_DOUBLE_EQ(camera.scale, 7.22);
    EXPECT_DOUBLE_EQ(camera.originX, 750);
    EXPECT_DOUBLE_EQ(camera.originY, 477);
    EXPECT_EQ(camera.angleHDeg, bounding.angleHDeg);
    EXPECT_EQ(camera.angleVDeg, bounding.angleVDeg);

    TqSceneBounds tiny;
    oExtendSceneBounds(tiny, bounding, 0.1, 0.1, 0.1);
    // A single point has no extent, and dividing by it would give no usable scale. The result is
    // still a finite 898.
    EXPECT_DOUBLE_EQ(gFittedCamera(tiny, 20, 30, 1.0f).scale, 898);
    // Zoom values below 0.4, negative ones and one that is not a number all act as 0.4. The
    // expected value widens the float 0.4, which differs slightly from the double of the same
    // name.
    for (const float zoom : {0.1f, 0.4f, std::numeric_limits<float>::quiet_NaN(), -3.0f}) {
        EXPECT_DOUBLE_EQ(gFittedCamera(tiny, 20, 30, zoom).scale, 898 * static_cast<double>(0.4f)) << zoom;
    }
    EXPECT_DOUBLE_EQ(gFittedCamera(tiny, 20, 30, 2.5f).scale, 898 * 2.5);
}

TEST(ViewProjection, FacesFillHalfOpenRowsAndAlwaysDrawTheirOutline) {
    TqRasterCanvasSlot canvas = gNewRasterCanvas(40, 30);
    oPaintSceneFace(canvas.get(), gFace({{10, 10}, {30, 10}, {30, 20}, {10, 20}}), 1);
    // Rows 10 to 19 are filled; row 10's fill lies under the outline, row 20 is outline only.
    EXPECT_EQ(gRowsWith(*canvas, kFill), (std::set<std::int32_t>{11, 12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(gPixel(*canvas, 20, 20), kEdge);
    EXPECT_EQ(gPixel(*canvas, 20, 21), 0xFFFFFFu);

    // Above the canvas: no fill, the outline clipped pixel by pixel.
    TqRasterCanvasSlot above = gNewRasterCanvas(40, 30);
    oPaintSceneFace(above.get(), gFace({{5, -20}, {35, -20}, {20, 0}}), 1);
    EXPECT_TRUE(gRowsWith(*above, kFill).empty());
    // Only the tip of the triangle, at (20, 0), touches the canvas.
    EXPECT_EQ(gRowsWith(*above, kEdge), (std::set<std::int32_t>{0}));

    // Two points: a one-pixel line, its two edges over each other.
    TqRasterCanvasSlot two = gNewRasterCanvas(40, 30);
    oPaintSceneFace(two.get(), gFace({{5, 5}, {5, 15}}), 1);
    // Rows 5 to 15 with both ends included make 11.
    EXPECT_EQ(gRowsWith(*two, kEdge).size(), 11u);
    EXPECT_EQ(gPixel(*two, 6, 10), 0xFFFFFFu);

    // No canvas or no points: nothing, no fault.
    oPaintSceneFace(nullptr, gFace({{1, 1}, {3, 3}, {1, 3}}), 1);
    oPaintSceneFace(canvas.get(), gFace({}), 1);
}

TEST(ViewProjection, PolylinesSegmentsAndMarkers) {
    TqRasterCanvasSlot canvas = gNewRasterCanvas(40, 30);
    oDrawPolyline(canvas.get(), {{2, 2}}, true, kEdge);  // one point draws nothing
    EXPECT_TRUE(gRowsWith(*canvas, kEdge).empty());
    oDrawPolyline(canvas.get(), {{2, 2}, {10, 2}, {10, 8}}, false, kEdge);
    EXPECT_EQ(gPixel(*canvas, 10, 8), kEdge);
    // (6, 5) is the midpoint between (10, 8) and (2, 2), so it is coloured only if the closing
    // edge is drawn.
    EXPECT_EQ(gPixel(*canvas, 6, 5), 0xFFFFFFu);  // open: no edge back to (2, 2)
    oDrawPolyline(canvas.get(), {{2, 2}, {10, 2}, {10, 8}}, true, kFill);
    EXPECT_EQ(gPixel(*canvas, 6, 5), kFill);  // the closing edge back to (2, 2)
    oDrawPolyline(nullptr, {{2, 2}, {10, 2}}, true, kEdge);

    oDrawThickSegments(*canvas, {{20, 20, 30, 20, 0x123456, 3}});
    // Width 3 covers one row on either side of row 20, so row 21 is coloured and row 22 is not.
    EXPECT_EQ(gPixel(*canvas, 25, 21), 0x123456u);
    EXPECT_EQ(gPixel(*canvas, 25, 22), 0xFFFFFFu);

    // The nearer marker is painted last, whatever the list order.
    oDrawCornerMarkers(*canvas, {{5.0, 30, 10, 0xAA0000, 0x000001}, {-1.0, 30, 10, 0x00AA00, 0x000002}});
    EXPECT_EQ(gPixel(*canvas, 30, 10), 0xAA0000u);
    EXPECT_EQ(gPixel(*canvas, 34, 10), 0x000001u);
}

TEST(ViewProjection, DepthSortIsFarthestFirstAndOrdersNotANumber) {
    std::vector<TqSceneFace> faces(4);
    faces[0].depth = 3;
    // With a plain less-than, a value that is not a number would look equal to all others, which
    // breaks the ordering that the standard sort requires. Here it has a fixed place before the
    // farthest face.
    faces[1].depth = std::numeric_limits<double>::quiet_NaN();
    faces[2].depth = -2;
    faces[3].depth = 1;
    oSortFacesByDepth(faces);
    EXPECT_TRUE(std::isnan(faces[0].depth));
    EXPECT_EQ(faces[1].depth, -2);
    EXPECT_EQ(faces[3].depth, 3);
    const TqSceneFace triangle = gTriangleFace({0, 0, 1, 0, 0}, 0x112233, {1, 0, 1}, {2, 0, 2}, {3, 0, 3}, 4.5);
    // With scale 1 and the origin at zero, only the sign of the height changes. Edge colour and
    // width are supplied by gTriangleFace, as the caller passes only the fill.
    EXPECT_EQ(triangle.points, (std::vector<TqScreenPoint>{{1, -1}, {2, -2}, {3, -3}}));
    EXPECT_EQ(triangle.edgeColor, 0x63554Bu);
    EXPECT_EQ(triangle.edgeWidth, 1);
    EXPECT_EQ(triangle.depth, 4.5);
}

}  // namespace
}  // namespace view_projection_test
