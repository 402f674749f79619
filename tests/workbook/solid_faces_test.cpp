/*
 * Builds the faces of spider plates, cylinders, boxes and molds for chosen viewing angles and
 * checks their count, order, depth, colour and projected corners. Nothing is painted: the calls
 * append faces to lists in the picture state or to a list of mold groups, and the tests read those
 * lists. A helper prepares the state, camera first and view flags after it, because the builders
 * choose the visible faces by the angles. Expected corners are projected with the same camera as
 * the faces, so the tests pin positions in the scene and not pixel numbers.
 */
#include "workbook/solid_faces.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace solid_faces_test {
namespace {

// A straight arm with a 1300 mm spider and a 200 mm centre gap, seen at the given angles.
TqScenePictureState gState(double angleH, double angleV) {
    // The camera gets a scale of 0.5 and its origin at (750, 490). The flags qFromAbove, qTopDown
    // and qEdgeOn come from oSetSceneView, so a state built without that call would not match its
    // camera. The centre gap of 200 puts the mounting planes at heights +100 and -100.
    TqScenePictureState state;
    state.camera = {angleH, angleV, 0.5, 750, 490};
    oSetSceneView(state, angleH, angleV);
    state.spiderRadiusMm = 650;
    state.centreGapMm = 200;
    state.plateThicknessMm = 80;
    return state;
}

// Gives a footprint in micrometres: 200 x 120 mm around (100, -50) mm. Plan y runs against scene
// z, so in the scene it spans x from 0 to 200 and z from -10 to 110, the box the marker corners
// below are worked out from.
TqFootprintRect gRect(std::int32_t angleMilliDeg) {
    TqFootprintRect rect;
    rect.moldIndex = 0;
    rect.xUm = 100000;
    rect.yUm = -50000;
    rect.wUm = 200000;
    rect.hUm = 120000;
    rect.angleMilliDeg = angleMilliDeg;
    return rect;
}

constexpr std::uint32_t kFill = 0x6080A0;

TEST(SolidFaces, ViewFlagsFollowTheVerticalAngle) {
    struct TqCase {
        double angleV;
        bool qFromAbove, qTopDown, qEdgeOn;
    };
    // The cases sit on both sides of each switch. 88.5 degrees still counts as straight down and
    // 87 does not; 0 counts as from above while -0.4 does not, though both are edge-on. Straight
    // from below, at -90, is also top-down.
    for (const TqCase& c : {TqCase{90, true, true, false}, TqCase{88.5, true, true, false},
                            TqCase{87, true, false, false}, TqCase{0, true, false, true},
                            TqCase{-0.4, false, false, true}, TqCase{-30, false, false, false},
                            TqCase{-90, false, true, false}}) {
        const TqScenePictureState state = gState(0, c.angleV);
        EXPECT_EQ(state.qFromAbove, c.qFromAbove) << c.angleV;
        EXPECT_EQ(state.qTopDown, c.qTopDown) << c.angleV;
        EXPECT_EQ(state.qEdgeOn, c.qEdgeOn) << c.angleV;
    }
}

TEST(SolidFaces, SpiderPlatesShowTheirRimAndTheirVisibleSide) {
    // Straight down: one 40-point face, at the mount height above, at the back height below.
    TqScenePictureState down = gState(0, 90);
    oAddSpiderPlateFaces(down, true, 0xFCF8F2, 0xF3ECE3);
    oAddSpiderPlateFaces(down, false, 0xF8F2EA, 0xF0E5D8);
    ASSERT_EQ(down.upperPlateFaces.size(), 1u);
    ASSERT_EQ(down.lowerPlateFaces.size(), 1u);
    EXPECT_EQ(down.upperPlateFaces[0].points.size(), 40u);
    // Straight down, the depth equals the height, and the flat face lies 0.5 nearer than its
    // plane. For the lower plate that makes -100 + 80 + 0.5 = -19.5.
    EXPECT_NEAR(down.upperPlateFaces[0].depth, 100.5, 1e-9);   // mount +100
    EXPECT_NEAR(down.lowerPlateFaces[0].depth, -19.5, 1e-9);   // back -100 + 80
    EXPECT_EQ(down.upperPlateFaces[0].edgeWidth, 2);
    EXPECT_EQ(down.upperPlateFaces[0].fillColor, 0xFCF8F2u);
    EXPECT_TRUE(down.upperPlateSegments.empty());

    // Level: the rim bands facing the viewer and a steel-blue line across the line of sight.
    TqScenePictureState level = gState(0, 0);
    oAddSpiderPlateFaces(level, true, 0xFCF8F2, 0xF3ECE3);
    // Half of the 40 rim bands face the viewer. The flat side is seen on edge and is replaced by
    // the single line.
    EXPECT_EQ(level.upperPlateFaces.size(), 20u);
    ASSERT_EQ(level.upperPlateSegments.size(), 1u);
    const TqThickSegment& line = level.upperPlateSegments[0];
    EXPECT_EQ(line.color, 0xB48246u);
    EXPECT_EQ(line.width, 2);
    // The line runs over the full diameter at z = 0 and at the mounting height of 100, from -650
    // to 650 mm.
    EXPECT_EQ(line.x0, gScreenPoint(level.camera, -650, 0, 100).x);
    EXPECT_EQ(line.x1, gScreenPoint(level.camera, 650, 0, 100).x);

    // a = 0, b = 30: the 20 bands whose chord midpoint has z > 0, then the flat face.
    TqScenePictureState tilted = gState(0, 30);
    oAddSpiderPlateFaces(tilted, true, 0xFCF8F2, 0xF3ECE3);
    ASSERT_EQ(tilted.upperPlateFaces.size(), 21u);
    // The bands come first in the list and the flat face is the last entry, at index 20, which the
    // loop leaves out.
    for (std::size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(tilted.upperPlateFaces[i].points.size(), 4u);
        EXPECT_EQ(tilted.upperPlateFaces[i].edgeColor, 0xC1A78Au);
    }
}

TEST(SolidFaces, CylindersAndBoxesOfTheStructure) {
    TqScenePictureState state = gState(30, 25);
    // A cylinder with a radius of 0.5 or a height of 1 is too small to draw and adds no faces at
    // all.
    oAddCylinderFaces(state, 0.5, 0, 100, 1, 2, 3);
    oAddCylinderFaces(state, 50, 0, 1, 1, 2, 3);
    EXPECT_TRUE(state.structureFaces.empty());
    // The ends are given upper first. The result is 22 side faces followed by the bottom cap and
    // the top cap, 24 in all, whichever end was named first.
    oAddCylinderFaces(state, 50, 100, -20, 0xE4DDD6, 0xCBC1B6, 0x84776C);
    ASSERT_EQ(state.structureFaces.size(), 24u);
    EXPECT_EQ(state.structureFaces[22].points.size(), 22u);  // the bottom cap, at the lower end
    // On the axis only the height counts, so the depth is the height times the sine of the
    // vertical angle, here -20 * sin(25 degrees). The arc cosine of -1 supplies pi for the
    // conversion to radians.
    EXPECT_NEAR(state.structureFaces[22].depth, -20 * std::sin(25 * std::acos(-1.0) / 180), 1e-9);
    EXPECT_EQ(state.structureFaces[23].fillColor, 0xE4DDD6u);

    TqScenePictureState boxes = gState(30, 25);
    oAddBoxFaces(boxes, 10, -10, 0, 20, 0, 40, 0xC8C8C8);  // bounds in the wrong order stay as given
    ASSERT_EQ(boxes.structureFaces.size(), 6u);
    // Each side has its own brightness, in the fixed order in which the faces are added. The base
    // channel 0xC8 is 200, so 0x7C is 124 or 0.62 of it, and the last face, the top, is the
    // brightest with 184 or 0.92.
    const std::uint32_t shades[] = {0x7C7C7C, 0xA4A4A4, 0x707070, 0x909090, 0x888888, 0xB8B8B8};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(boxes.structureFaces[i].fillColor, shades[i]) << i;
    EXPECT_EQ(boxes.structureFaces[0].points[0], gScreenPoint(boxes.camera, 10, 0, 0));
    // The top face takes the depth of its centre, (0, 10) at height 40, plus 0.5.
    EXPECT_NEAR(boxes.structureFaces[5].depth, gViewDepth(30, 25, 0, 10, 40) + 0.5, 1e-9);
}

TEST(SolidFaces, RoundMoldsHave24SidesAndTwoCaps) {
    for (const double angleV : {30.0, -30.0}) {
        const TqScenePictureState state = gState(10, angleV);
        std::vector<TqSceneFaceGroup> groups;
        oAddRoundMoldGroup(state, groups, kFill, 0x404040, 100, -50, 60, 100, 400);
        ASSERT_EQ(groups.size(), 1u);
        const TqSceneFaceGroup& group = groups[0];
        ASSERT_EQ(group.faces.size(), 26u);
        EXPECT_TRUE(group.markerFaces.empty());
        // The group as a whole is sorted by the middle of the mold, at height 250 between 100 and
        // 400.
        EXPECT_NEAR(group.depth, gViewDepth(10, angleV, 100, -50, 250), 1e-9);
        int caps = 0;
        for (std::size_t i = 0; i < group.faces.size(); ++i) {
            const TqSceneFace& face = group.faces[i];
            if (i > 0) {
                // Within the group the faces are already in painting order, farthest first, with
                // the larger depth nearer to the viewer.
                EXPECT_LE(group.faces[i - 1].depth, face.depth);
            }
            // Only the caps have 24 corners, which is how they are told from the sides after
            // sorting.
            if (face.points.size() != 24u) continue;
            ++caps;
            // The two cap centres differ in depth by 300 * sin(30 degrees) = 150, so the tiny
            // tolerance is enough to tell the top cap from the bottom one.
            const bool qHigh = std::fabs(face.depth - 0.5 - gViewDepth(10, angleV, 100, -50, 400)) < 1e-9;
            // Seen from above the top cap has the mold's own colour; from below the bottom one.
            EXPECT_EQ(face.fillColor, qHigh == (angleV > 0) ? kFill : gShadedColor(kFill, 0.52)) << angleV;
        }
        EXPECT_EQ(caps, 2);
    }
}

TEST(SolidFaces, BoxMoldMarkersStandOnTheirQuarterTurnSide) {
    const double h0 = 100;
    const double h1 = 400;
    struct TqCase {
        std::int32_t angle;
        bool qUpper;
        bool qGreenOnX;
        bool qPointsUp;
    };
    // Turns of 0 and 180 degrees put the green marker on the z side, turns of 90 and 270 on the x
    // side. For the upper arm it points up at 0 and 90 and down at 180 and 270. The last two cases
    // show that the lower arm reverses this direction but keeps the side.
    for (const TqCase& c : {TqCase{0, true, false, true}, TqCase{90000, true, true, true},
                            TqCase{180000, true, false, false}, TqCase{270000, true, true, false},
                            TqCase{90000, false, true, false}, TqCase{270000, false, true, true}}) {
        const TqScenePictureState state = gState(30, 30);
        const TqFootprintRect rect = gRect(c.angle);
        std::vector<TqSceneFaceGroup> groups;
        // The box handed over spans z from 0 to 120, while the footprint spans -10 to 110. The
        // expected z of 116 is 110 + 6, so the marker follows the footprint.
        oAddBoxMoldGroup(state, groups, kFill, 0x404040, &rect, c.qUpper, 0, 200, 0, 120, h0, h1);
        ASSERT_EQ(groups[0].faces.size(), 6u);
        ASSERT_EQ(groups[0].markerFaces.size(), 2u);
        // The sea-green triangle: on the x side it lies at x = 200 + 6 (cos b sin a >= 0), the
        // rect's own box from x 0 to 200 mm and z 50 -/+ 60 mm.
        const double base = c.qPointsUp ? h0 + 0.12 * (h1 - h0) : h0 + 0.88 * (h1 - h0);
        // The triangle leaves 12 percent of the height free at both ends: between 100 and 400 the
        // base lies at 136 and the tip at 364, or the reverse when it points down. Across the side
        // it leaves 10 percent, 20 of 200 mm or 12 of 120 mm.
        const double tip = c.qPointsUp ? h0 + 0.88 * (h1 - h0) : h0 + 0.12 * (h1 - h0);
        const TqSceneFace expected =
            c.qGreenOnX ? gTriangleFace(state.camera, 0x578B2E, {206, -10 + 12, base}, {206, -10 + 108, base},
                                        {206, 50, tip}, 0)
                        : gTriangleFace(state.camera, 0x578B2E, {0 + 20, 116, base}, {0 + 180, 116, base},
                                        {100, 116, tip}, 0);
        bool found = false;
        // The order of the two markers is left open, so the green one is found by its colour and
        // the other must be near-white. Its corners are compared in order: two base corners, then
        // the tip.
        for (const TqSceneFace& face : groups[0].markerFaces) {
            if (face.fillColor != 0x578B2Eu) {
                EXPECT_EQ(face.fillColor, 0xFDFDFDu);
                continue;
            }
            found = true;
            EXPECT_EQ(face.points, expected.points) << c.angle << " " << c.qUpper;
        }
        EXPECT_TRUE(found);
    }
}

TEST(SolidFaces, MarkerAnglesAndTopDownBoxes) {
    const TqScenePictureState state = gState(30, 30);
    std::vector<TqSceneFaceGroup> groups;
    // An angle that is no quarter turn leaves out the markers without an error, and so does a box
    // without a footprint.
    const TqFootprintRect diagonal = gRect(45000);
    oAddBoxMoldGroup(state, groups, kFill, 0x404040, &diagonal, true, 0, 200, 0, 120, 0, 300);
    EXPECT_TRUE(groups.back().markerFaces.empty());
    oAddBoxMoldGroup(state, groups, kFill, 0x404040, nullptr, true, 0, 200, 0, 120, 0, 300);
    EXPECT_TRUE(groups.back().markerFaces.empty());
    // These are whole quarter turns outside the range from 0 to 270 degrees. They are rejected,
    // not brought back into range, so an angle must be normalised before the call. The text of the
    // exception is part of what is checked.
    for (const std::int32_t angle : {360000, -90000}) {
        const TqFootprintRect rect = gRect(angle);
        try {
            oAddBoxMoldGroup(state, groups, kFill, 0x404040, &rect, true, 0, 200, 0, 120, 0, 300);
            ADD_FAILURE() << angle;
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()), "v2 report marker requires a quarter-turn mold angle");
        }
    }
    // Straight down a box mold is its top face alone, in its full colour, with no marker.
    const TqScenePictureState down = gState(30, 90);
    // The same 360 degrees that throw above are accepted here, because a view from straight above
    // builds no marker and so does not look at the angle.
    const TqFootprintRect turned = gRect(360000);
    std::vector<TqSceneFaceGroup> top;
    oAddBoxMoldGroup(down, top, kFill, 0x404040, &turned, true, 0, 200, 0, 120, 0, 300);
    ASSERT_EQ(top[0].faces.size(), 1u);
    EXPECT_TRUE(top[0].markerFaces.empty());
    EXPECT_EQ(top[0].faces[0].fillColor, kFill);
    EXPECT_EQ(top[0].faces[0].points[2], gScreenPoint(down.camera, 200, 120, 300));
    // Seen from straight below, the face is the bottom.
    const TqScenePictureState up = gState(30, -90);
    std::vector<TqSceneFaceGroup> bottom;
    oAddBoxMoldGroup(up, bottom, kFill, 0x404040, nullptr, true, 0, 200, 0, 120, 0, 300);
    EXPECT_EQ(bottom[0].faces[0].points[2], gScreenPoint(up.camera, 200, 120, 0));
}

}  // namespace
}  // namespace solid_faces_test
