/*
 * Checks solids placed at integer positions and headings, from the heading's sine and cosine up to
 * bounds, parts and base footprints. A placement pairs a shape descriptor with a position and a
 * heading in thousandths of a degree, so 90000 is a quarter turn. The functions under test return
 * false for refused input and otherwise fill an out parameter. Where a turn is exact the tests
 * mostly demand exact numbers; elsewhere they compute a reference in floating point and require
 * the integer or interval result to enclose it.
 */
#include "geometry/placed_solid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>

#include "geometry/analytic_builder.h"
#include "geometry/analytic_test_shapes.h"

namespace zarncli {
namespace placed_solid_test {
namespace {

using testing_shapes::gDescriptorOf;
using testing_shapes::gSquareLevel;

// Stores the address of d, so the descriptor must outlive the placement; the tests keep their
// descriptors in named locals for this. The last two fields stay at 0 and 1, values that the
// Validity test shows to be accepted.
TqAnalyticPlacedSolid gAt(const TqAnalyticShapeDescriptor& d, std::int64_t x, std::int64_t z, std::int32_t h) {
    return {&d, x, z, h, 0, 1};
}

TEST(PlacedSolidTest, HeadingTrigonometry) {
    struct Case {
        std::int32_t heading;
        TqCertifiedAngleTrig want;
    };
    const double r = 0.8660254037844386;
    // The two ends bracket the true sqrt(3)/2 = 0.86602540378443864..., which no double represents
    // exactly.
    const double rLo = 0.8660254037844384;
    const double rHi = 0.8660254037844388;
    // Record order is cos, sin, cosLo, cosHi, sinLo, sinHi. Negating a bracket swaps its ends: at
    // 210000 the cosine runs from -rHi up to -rLo. Values of 0, 0.5 and 1 are exact, so their low
    // and high ends coincide.
    const Case cases[] = {
        {0, {1, 0, 1, 1, 0, 0}},         {30000, {r, 0.5, rLo, rHi, 0.5, 0.5}},
        {90000, {0, 1, 0, 0, 1, 1}},     {120000, {-0.5, r, -0.5, -0.5, rLo, rHi}},
        {180000, {-1, 0, -1, -1, 0, 0}}, {210000, {-r, -0.5, -rHi, -rLo, -0.5, -0.5}},
        {270000, {0, -1, 0, 0, -1, -1}}, {330000, {r, -0.5, rLo, rHi, -0.5, -0.5}},
    };
    for (const Case& c : cases) {
        TqCertifiedAngleTrig t;
        ASSERT_TRUE(qTqAnalyticHeadingTrig(c.heading, t)) << c.heading;
        EXPECT_EQ(t.cos, c.want.cos) << c.heading;
        EXPECT_EQ(t.sin, c.want.sin) << c.heading;
        EXPECT_EQ(t.cosLo, c.want.cosLo) << c.heading;
        EXPECT_EQ(t.cosHi, c.want.cosHi) << c.heading;
        EXPECT_EQ(t.sinLo, c.want.sinLo) << c.heading;
        EXPECT_EQ(t.sinHi, c.want.sinHi) << c.heading;
        // Exact zeros are positive zeros.
        EXPECT_FALSE(std::signbit(t.cosLo) && t.cosLo == 0.0) << c.heading;
        // The equality checks above cannot see this, since -0.0 == 0.0.
        EXPECT_FALSE(std::signbit(t.sinLo) && t.sinLo == 0.0) << c.heading;
    }
    // Other headings take the certified kernel's record unchanged.
    TqCertifiedAngleTrig mine;
    TqCertifiedAngleTrig kernel;
    ASSERT_TRUE(qTqAnalyticHeadingTrig(1000, mine));
    ASSERT_TRUE(qTqCertifiedAngleTrig(1000, kernel));
    EXPECT_EQ(std::memcmp(&mine, &kernel, sizeof mine), 0);
    // Headings run from 0 to 359999 and are not wrapped: 360000 is refused, not read as 0. The
    // nines show that a refusal leaves the record's cosine as it was.
    for (std::int32_t refused : {360000, -1}) {
        TqCertifiedAngleTrig untouched{9, 9, 9, 9, 9, 9};
        EXPECT_FALSE(qTqAnalyticHeadingTrig(refused, untouched));
        EXPECT_EQ(untouched.cos, 9);
    }
}

TEST(PlacedSolidTest, Validity) {
    const TqAnalyticShapeDescriptor box = gDescriptorOf(TqBoxDefinition{10, 10, 10});
    // The limits are inclusive, so this placement sits on several at once and passes. Most of the
    // refusals below exceed a single limit by one unit, which pins each edge exactly.
    EXPECT_TRUE(qTqAnalyticPlacedSolidValid({&box, 400000000, -400000000, 359999, 400000000, -1}));
    EXPECT_FALSE(qTqAnalyticPlacedSolidValid({&box, 400000001, 0, 0, 0, 1}));
    EXPECT_FALSE(qTqAnalyticPlacedSolidValid({&box, 0, -400000001, 0, 0, 1}));
    EXPECT_FALSE(qTqAnalyticPlacedSolidValid({&box, 0, 0, 0, 400000001, 1}));
    EXPECT_FALSE(qTqAnalyticPlacedSolidValid({&box, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(qTqAnalyticPlacedSolidValid({&box, 0, 0, 360000, 0, 1}));
    EXPECT_FALSE(qTqAnalyticPlacedSolidValid({nullptr, 0, 0, 0, 0, 1}));
    TqAnalyticBoxUm2 out{1, 1, 1, 1, 1, 1};
    EXPECT_FALSE(qTqAnalyticPlacedSolidBounds({&box, 0, 0, -1, 0, 1}, out));
    // Unlike the heading record, refused bounds are reset to the default box, so a caller's old
    // values do not survive.
    EXPECT_EQ(out, TqAnalyticBoxUm2{});
    TqInterval s;
    EXPECT_FALSE(qTqAnalyticPlacedPartSupport({&box, 0}, {&box, 0, 0, 360000, 0, 1}, 1, 0, 0, s));
}

TEST(PlacedSolidTest, BoundsOfPlacedSolids) {
    const TqAnalyticShapeDescriptor sphere = gDescriptorOf(TqSphereDefinition{1000});
    const TqAnalyticShapeDescriptor apex =
        gDescriptorOf(TqLevelsShapeDefinition{{gSquareLevel(0, 0, 1000), gSquareLevel(500, 300, 700)}});
    const TqAnalyticShapeDescriptor waist =
        gDescriptorOf(TqLevelsShapeDefinition{{{0, {{0, 0}, {0, 600}, {1000, 600}, {1000, 0}}},
                                               gSquareLevel(500, 300, 500),
                                               {1000, {{0, 0}, {0, 600}, {1000, 600}, {1000, 0}}}}});
    // Guards the table below, which needs one shape of each kind. The waist is not convex because
    // its middle level is narrower than the levels below and above it.
    ASSERT_TRUE(apex.qApexConvex);
    ASSERT_FALSE(waist.qApexConvex);
    struct Case {
        const char* name;
        TqAnalyticPlacedSolid solid;
        TqAnalyticBoxUm2 want;
    };
    // Results are in half micrometres while the level shapes are defined in micrometres: a 1000 um
    // side spans 2000 units centred on the placement, here 5 - 1000 to 5 + 1000, and a height of
    // 500 um gives maxY 1000. The sphere's odd heading must change nothing.
    const Case cases[] = {
        {"sphere", gAt(sphere, 70, -30, 12345), {70 - 1000, 0, -30 - 1000, 70 + 1000, 2000, -30 + 1000}},
        {"convex apex", gAt(apex, 5, 7, 0), {5 - 1000, 0, 7 - 1000, 5 + 1000, 1000, 7 + 1000}},
        {"convex apex, quarter turn", gAt(apex, 5, 7, 270000), {5 - 1000, 0, 7 - 1000, 5 + 1000, 1000, 7 + 1000}},
        // 1000 x 600 um: X span 1000 and Z span 600 exchange at a quarter turn.
        {"waist", gAt(waist, 5, 7, 0), {5 - 1000, 0, 7 - 600, 5 + 1000, 2000, 7 + 600}},
        {"waist, quarter turn", gAt(waist, 5, 7, 90000), {5 - 600, 0, 7 - 1000, 5 + 600, 2000, 7 + 1000}},
    };
    for (const Case& c : cases) {
        TqAnalyticBoxUm2 out;
        ASSERT_TRUE(qTqAnalyticPlacedSolidBounds(c.solid, out)) << c.name;
        EXPECT_EQ(out, c.want) << c.name;
    }
    // Turned by 45 degrees the waist's bounds contain the exact extent, rounded outward.
    TqAnalyticBoxUm2 out;
    ASSERT_TRUE(qTqAnalyticPlacedSolidBounds(gAt(waist, 0, 0, 45000), out));
    const double reach = 1600 / std::sqrt(2.0);  // (1000 + 600) / sqrt 2
    // reach is about 1131.37, so the expected bounds are 1132 and -1132: rounded outward, but by
    // less than one unit.
    EXPECT_EQ(out.maxX, static_cast<std::int64_t>(std::ceil(reach)));
    EXPECT_EQ(out.minZ, -static_cast<std::int64_t>(std::ceil(reach)));
    // A box at heading 0 may lie one unit beyond its local bounds, never inside them.
    const TqAnalyticShapeDescriptor box = gDescriptorOf(TqBoxDefinition{100, 400, 200});
    ASSERT_TRUE(qTqAnalyticPlacedSolidBounds(gAt(box, 0, 0, 0), out));
    for (auto [got, want, outward] : {std::tuple{out.minX, -400, -1},
                                      {out.minY, 0, -1},
                                      {out.minZ, -200, -1},
                                      {out.maxX, 400, 1},
                                      {out.maxY, 200, 1},
                                      {out.maxZ, 200, 1}}) {
        // For minX both -400 and -401 pass, while -399 fails because it would cut into the box.
        // The third tuple value gives the outward direction: -1 for minima, 1 for maxima.
        EXPECT_TRUE(got == want || got == want + outward) << got << " " << want;
    }
    // Bounds that would leave the coordinate range are refused.
    EXPECT_FALSE(qTqAnalyticPlacedSolidBounds(gAt(box, 399999700, 0, 0), out));
    // The centre itself is in range, but -399999500 - 1000 = -400000500 lies beyond the limit of
    // -400000000.
    EXPECT_FALSE(qTqAnalyticPlacedSolidBounds(gAt(sphere, 0, -399999500, 0), out));
}

TEST(PlacedSolidTest, PartsAndPartBounds) {
    const TqAnalyticShapeDescriptor l =
        gDescriptorOf(TqLPrismDefinition{10, TqNotchQuadrant::positiveXPositiveZ, 2, 2, 5, 5});
    const TqAnalyticShapeDescriptor waist = gDescriptorOf(
        TqLevelsShapeDefinition{{gSquareLevel(0, 0, 1000), gSquareLevel(500, 300, 700), gSquareLevel(1000, 0, 1000)}});
    // An L outline has six corners, which split into 6 - 2 = 4 triangles, so valid part indices
    // are 0 to 3 and index 4 is refused below.
    EXPECT_EQ(gTqAnalyticPartCount(l), 4u);
    EXPECT_EQ(gTqAnalyticPartCount(waist), 20u);
    EXPECT_EQ(gTqAnalyticPartCount(gDescriptorOf(TqSphereDefinition{5})), 1u);
    // The L's first solid part is the triangle (5, 0, 1): (5, -5), (-5, -5), (-5, 5), extruded to 20.
    TqAnalyticBoxUm2 out;
    ASSERT_TRUE(qTqAnalyticPlacedPartBounds({&l, 0}, gAt(l, 100, 0, 0), out));
    EXPECT_LE(out.minX, 95);
    EXPECT_GE(out.minX, 94);
    EXPECT_GE(out.maxX, 105);
    EXPECT_LE(out.maxX, 106);
    EXPECT_GE(out.maxY, 20);
    EXPECT_FALSE(qTqAnalyticPlacedPartBounds({&l, 4}, gAt(l, 0, 0, 0), out));
    // A boundary triangle is flat; its box is that of its three vertices.
    ASSERT_TRUE(qTqAnalyticPlacedPartBounds({&waist, 0}, gAt(waist, 0, 0, 0), out));
    // No outward unit is tolerated here, unlike for the extruded part above.
    EXPECT_EQ(out.minY, 0);
    EXPECT_EQ(out.maxY, 0);
    EXPECT_FALSE(qTqAnalyticPlacedPartBounds({&waist, 20}, gAt(waist, 0, 0, 0), out));
    TqAnalyticShapeDescriptor broken = waist;
    broken.apexTriangles[3].i1 = 12;  // 4 vertices times 3 levels
    EXPECT_FALSE(qTqAnalyticPlacedPartBounds({&broken, 3}, gAt(broken, 0, 0, 0), out));
}

TEST(PlacedSolidTest, FullBaseFootprints) {
    const TqAnalyticShapeDescriptor upright = gDescriptorOf(TqCylinderDefinition{1000, 300000, TqShapeMount::upright});
    const TqAnalyticShapeDescriptor laid = gDescriptorOf(TqCylinderDefinition{1000, 300000, TqShapeMount::laidDown});
    const TqAnalyticShapeDescriptor sphere = gDescriptorOf(TqSphereDefinition{1000});
    const TqAnalyticShapeDescriptor apex =
        gDescriptorOf(TqLevelsShapeDefinition{{gSquareLevel(0, 0, 1000), gSquareLevel(500, 300, 700)}});
    const TqAnalyticShapeDescriptor box = gDescriptorOf(TqBoxDefinition{1000, 2000, 3000});
    TqAnalyticPlacedFootprint f;
    ASSERT_TRUE(qTqAnalyticPlacedFullBaseFootprint(gAt(upright, 10, -20, 1000), f));
    EXPECT_TRUE(f.qRound);
    EXPECT_EQ(f.xUm2, 10);
    EXPECT_EQ(f.zUm2, -20);
    EXPECT_EQ(f.radiusUm2, 300000);
    EXPECT_TRUE(f.vertices.empty());
    // A laid cylinder touches the ground along a line and a sphere at a point. The apex shape is
    // refused as well, although its lowest level is a flat square.
    for (const auto* d : {&laid, &sphere, &apex}) EXPECT_FALSE(qTqAnalyticPlacedFullBaseFootprint(gAt(*d, 0, 0, 0), f));
    EXPECT_FALSE(qTqAnalyticPlacedFullBaseFootprint(gAt(box, 0, 0, 360000), f));
    // At a catalogue heading the vertex boxes are the table's, shifted exactly.
    ASSERT_TRUE(qTqAnalyticPlacedFullBaseFootprint(gAt(box, 7, -9, 30000), f));
    ASSERT_EQ(f.vertices.size(), 4u);
    const TqAnalyticHeadingVertices& row = box.headingTable[1];
    for (std::size_t i = 0; i < 4; ++i) {
        const TqAnalyticVertexBoxUm2& t = row.vertices[i];
        // Adding an integer position to integer boxes loses nothing, so equality is required and
        // not mere containment.
        EXPECT_EQ(f.vertices[i], (TqAnalyticVertexBoxUm2{t.minX + 7, t.maxX + 7, t.minZ - 9, t.maxZ - 9}));
    }
    // Elsewhere the boxes contain the exactly turned corners.
    ASSERT_TRUE(qTqAnalyticPlacedFullBaseFootprint(gAt(box, 7, -9, 1000), f));
    const long double a = 3.14159265358979323846264338327950288L / 180.0L;
    for (std::size_t i = 0; i < 4; ++i) {
        const long double x = box.footprintUm2[i].x;
        const long double z = box.footprintUm2[i].z;
        // The turn maps (x, z) to (x cos + z sin, -x sin + z cos), so a quarter turn takes +X to
        // -Z. Flipping a sign here would test the opposite direction of rotation.
        const long double tx = x * std::cos(a) + z * std::sin(a) + 7;
        const long double tz = -x * std::sin(a) + z * std::cos(a) - 9;
        EXPECT_TRUE(f.vertices[i].minX <= tx && tx <= f.vertices[i].maxX) << i;
        EXPECT_TRUE(f.vertices[i].minZ <= tz && tz <= f.vertices[i].maxZ) << i;
        // Containment alone would also accept a huge box; this keeps the X width to one unit at
        // most.
        EXPECT_LE(f.vertices[i].maxX - f.vertices[i].minX, 1);
    }
}

TEST(PlacedSolidTest, RotateLocalPointBracketsTheTurnedPoint) {
    for (std::int32_t heading : {0, 1, 30000, 45000, 90000, 123457, 270000, 359999}) {
        TqCertifiedAngleTrig t;
        ASSERT_TRUE(qTqAnalyticHeadingTrig(heading, t));
        const long double a = heading * 3.14159265358979323846264338327950288L / 180000.0L;
        // Quarter turns exactly: the extended-precision cosine of pi/2 is not 0.
        const bool qQuarter = heading % 90000 == 0;
        const long double c = qQuarter ? std::round(std::cos(a)) : std::cos(a);
        const long double s = qQuarter ? std::round(std::sin(a)) : std::sin(a);
        // The largest coordinate magnifies trigonometric error: 1e-9 in the cosine moves 400000000
        // by 0.4 units. The origin must still give intervals that contain 0.
        for (auto [x, z] : {std::pair<std::int64_t, std::int64_t>{400000000, -1}, {-123456789, 987654}, {0, 0}}) {
            TqInterval ox, oz;
            ASSERT_TRUE(qTqAnalyticRotateLocalPoint(t, x, z, ox, oz));
            const long double tx = x * c + z * s;
            const long double tz = -x * s + z * c;
            EXPECT_TRUE(ox.lo <= tx && tx <= ox.hi) << heading;
            EXPECT_TRUE(oz.lo <= tz && tz <= oz.hi) << heading;
        }
    }
}

}  // namespace
}  // namespace placed_solid_test
}  // namespace zarncli
