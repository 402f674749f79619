/*
 * Compares support values and support points of analytic shapes with results worked out by hand. A
 * part reference pairs a descriptor with an index that picks one piece of the shape, down to a
 * single triangle for shapes built from levels; the public sample takes the whole shape instead.
 * Support values come back as intervals that must hold the exact number and stay narrow, while
 * points also come with a box around them. The last test collects references that must be refused.
 */
#include "geometry/analytic_support.h"

#include <gtest/gtest.h>

#include "geometry/analytic_builder.h"
#include "geometry/analytic_test_shapes.h"

namespace zarncli {
namespace analytic_support_test {
namespace {

using testing_shapes::gDescriptorOf;
using testing_shapes::gSquareLevel;

// A direction without width, so the resulting interval is widened by rounding alone.
TqIntervalBox3 gDir(double x, double y, double z) { return gTqIntervalBox3Point(x, y, z); }

bool qBoxHolds(const TqIntervalBox3& b, double x, double y, double z) {
    return b.xLo <= x && x <= b.xHi && b.yLo <= y && y <= b.yHi && b.zLo <= z && z <= b.zHi;
}

// GoogleTest creates a new fixture for each test, and the case tables may hold the addresses of
// these members while that test runs.
class AnalyticSupportTest : public ::testing::Test {
protected:
    // Full sizes of 400 and 200 centred on the axis reach 400 and 200 to each side in descriptor
    // coordinates, while the height counts from zero, so 100 puts the top at 200.
    const TqAnalyticShapeDescriptor box = gDescriptorOf(TqBoxDefinition{100, 400, 200});
    const TqAnalyticShapeDescriptor wedge = gDescriptorOf(TqWedgeDefinition{300, 100, 400, 200});
    const TqAnalyticShapeDescriptor upright = gDescriptorOf(TqCylinderDefinition{500, 800, TqShapeMount::upright});
    const TqAnalyticShapeDescriptor laid = gDescriptorOf(TqCylinderDefinition{500, 800, TqShapeMount::laidDown});
    const TqAnalyticShapeDescriptor frustum = gDescriptorOf(TqFrustumDefinition{500, 800, TqShapeMount::upright, 300});
    const TqAnalyticShapeDescriptor laidFrustum =
        gDescriptorOf(TqFrustumDefinition{500, 800, TqShapeMount::laidDown, 300});
    const TqAnalyticShapeDescriptor sphere = gDescriptorOf(TqSphereDefinition{1000});
    const TqAnalyticShapeDescriptor lPrism =
        gDescriptorOf(TqLPrismDefinition{10, TqNotchQuadrant::positiveXPositiveZ, 2, 2, 5, 5});
    const TqAnalyticShapeDescriptor waist = gDescriptorOf(
        TqLevelsShapeDefinition{{gSquareLevel(0, 0, 1000), gSquareLevel(500, 300, 700), gSquareLevel(1000, 0, 1000)}});
};

TEST_F(AnalyticSupportTest, SupportValuesContainTheExactSupport) {
    struct Case {
        const char* name;
        const TqAnalyticShapeDescriptor* d;
        std::uint64_t part;
        TqIntervalBox3 dir;
        double exact;
    };
    // Round shapes add a radius times the length of the sideways direction: (3, 0, 4) has length
    // 5, giving 5 * 800. The sphere rests on the ground with its centre at y 1000, so (0, 3, 4)
    // gives 3 * 1000 from the centre and 5 * 1000 from the radius. The wedge's high edge at x
    // -400, y 600 gives 400 + 600.
    const Case cases[] = {
        {"box +x", &box, 0, gDir(1, 0, 0), 400},
        {"box +y (top)", &box, 0, gDir(0, 1, 0), 200},
        {"box -y (base)", &box, 0, gDir(0, -1, 0), 0},
        {"wedge up and back", &wedge, 0, gDir(-1, 1, 0), 400 + 600},
        {"upright cylinder sideways", &upright, 0, gDir(3, 0, 4), 5 * 800},
        {"upright cylinder down", &upright, 0, gDir(0, -1, 0), 0},
        {"upright cylinder up", &upright, 0, gDir(0, 2, 0), 2 * 1000},
        {"laid cylinder along its axis", &laid, 0, gDir(-1, 0, 0), 500},
        {"laid cylinder up", &laid, 0, gDir(0, 1, 0), 1600},
        {"frustum sideways (large base)", &frustum, 0, gDir(0, 0, 1), 800},
        {"frustum up", &frustum, 0, gDir(0, 1, 0), 1000},
        {"laid frustum towards the small end", &laidFrustum, 0, gDir(1, 0, 0), 500},
        {"laid frustum up", &laidFrustum, 0, gDir(0, 1, 0), 1600},
        {"sphere", &sphere, 0, gDir(0, 3, 4), 3 * 1000 + 5 * 1000},
        {"sphere, zero direction", &sphere, 0, gDir(0, 0, 0), 0},
        {"L prism part 0", &lPrism, 0, gDir(1, 0, 0), 5},
        {"waist bottom triangle", &waist, 0, gDir(0, 1, 0), 0},
    };
    for (const Case& c : cases) {
        TqInterval s;
        ASSERT_TRUE(qTqAnalyticLocalPartSupport({c.d, c.part}, c.dir, s)) << c.name;
        EXPECT_TRUE(s.lo <= c.exact && c.exact <= s.hi) << c.name << " [" << s.lo << ", " << s.hi << "]";
        // Containment alone would also accept a uselessly wide interval.
        EXPECT_LT(s.hi - s.lo, 1e-9) << c.name;
    }
    // An interval direction covers every direction inside it.
    TqInterval s;
    ASSERT_TRUE(qTqAnalyticLocalPartSupport({&upright, 0}, {0.9, 1.1, -0.1, 0.1, 0, 0}, s));
    // The least support within the bracket is 0.9 * 800 = 720, with the vertical part at most zero
    // and the base chosen; the greatest is 1.1 * 800 + 0.1 * 1000 = 980.
    EXPECT_LE(s.lo, 0.9 * 800);
    EXPECT_GE(s.hi, std::hypot(1.1, 0.0) * 800 + 0.1 * 1000);
}

TEST_F(AnalyticSupportTest, SupportPoints) {
    struct Case {
        const char* name;
        const TqAnalyticShapeDescriptor* d;
        double dx, dy, dz;
        double x, y, z;
    };
    // These cases fix the ties. Equal vertices yield the first in order, and a zero component
    // along a cylinder's axis counts as positive, so sideways on the upright cylinder lands on the
    // top rim. With no direction across the axis, the rim point is at +x when upright and at the
    // top when laid down. A frustum compares its two ends: sideways picks the large base at y 0,
    // upwards the small top of radius 300. A zero direction on the sphere gives its centre.
    const Case cases[] = {
        {"box corner", &box, 1, 1, 1, 400, 200, 200},
        {"box, first of the equal vertices", &box, 1, 0, 0, 400, 0, 200},
        {"wedge high edge, first vertex", &wedge, -1, 1, 0, -400, 600, -200},
        {"upright cylinder up", &upright, 0, 1, 0, 800, 1000, 0},
        {"upright cylinder sideways counts as up", &upright, 1, 0, 0, 800, 1000, 0},
        {"upright cylinder down", &upright, 0, -1, -1, 0, 0, -800},
        {"laid cylinder up", &laid, 0, 1, 0, 500, 1600, 0},
        {"laid cylinder along -x", &laid, -1, 0, 0, -500, 1600, 0},
        {"frustum up", &frustum, 0, 1, 0, 300, 1000, 0},
        {"frustum sideways", &frustum, 1, 0, 0, 800, 0, 0},
        {"laid frustum towards the small end", &laidFrustum, 1, 0, 0, 500, 800 + 300, 0},
        {"laid frustum up", &laidFrustum, 0, 1, 0, -500, 1600, 0},
        {"sphere", &sphere, 0, 0, -2, 0, 1000, -1000},
        {"sphere, zero direction", &sphere, 0, 0, 0, 0, 1000, 0},
    };
    for (const Case& c : cases) {
        TqAnalyticSupportPoint p;
        ASSERT_TRUE(qTqAnalyticLocalPartSupportPoint({c.d, 0}, c.dx, c.dy, c.dz, p)) << c.name;
        EXPECT_NEAR(p.x, c.x, 1e-9) << c.name;
        EXPECT_NEAR(p.y, c.y, 1e-9) << c.name;
        EXPECT_NEAR(p.z, c.z, 1e-9) << c.name;
        // The plain coordinates may be off by rounding, but the box must hold the exact point.
        EXPECT_TRUE(qBoxHolds(p.box, c.x, c.y, c.z)) << c.name;
        EXPECT_TRUE(qTqIntervalBox3Valid(p.box)) << c.name;
    }
}

TEST_F(AnalyticSupportTest, PublicSample) {
    TqAnalyticLocalSupportSample s;
    for (const auto* d : {&box, &upright, &wedge, &lPrism}) {
        // Filled with ones so that the zeros expected below prove that a refusal clears the
        // output.
        s = {1, 1, 1, 1, 1};
        EXPECT_FALSE(qTqAnalyticLocalSupportSample(*d, 0, 1, 0, s));
        EXPECT_EQ(s.x + s.y + s.z + s.supportLo + s.supportHi, 0.0);
    }
    // The hull of the waist, not one triangle: the first vertex of the top level.
    ASSERT_TRUE(qTqAnalyticLocalSupportSample(waist, 0, 1, 0, s));
    EXPECT_EQ(s.x, -1000);
    EXPECT_EQ(s.y, 2000);
    EXPECT_EQ(s.z, -1000);
    EXPECT_TRUE(s.supportLo <= 2000 && 2000 <= s.supportHi);
    ASSERT_TRUE(qTqAnalyticLocalSupportSample(sphere, 0, 0, 0, s));
    // Without a direction the sample falls on the centre, and the support is zero.
    EXPECT_EQ(s.y, 1000);
    EXPECT_TRUE(s.supportLo <= 0 && 0 <= s.supportHi);
    ASSERT_TRUE(qTqAnalyticLocalSupportSample(sphere, 1, 0, 0, s));
    // The centre lies at x 0, so only the radius of 1000 contributes.
    EXPECT_TRUE(s.supportLo <= 1000 && 1000 <= s.supportHi);
}

TEST_F(AnalyticSupportTest, PartsThatDoNotExistAreRefused) {
    TqInterval s;
    TqAnalyticSupportPoint p;
    struct Case {
        const char* name;
        TqAnalyticPartRef part;
    };
    TqAnalyticShapeDescriptor badTriangle = waist;
    badTriangle.apexTriangles[0].i2 = 12;  // 4 vertices times 3 levels
    // The kind still says box while the definition holds levels, so neither field can be relied on
    // without the other.
    TqAnalyticShapeDescriptor apexUnderBox = box;
    apexUnderBox.definition = waist.definition;
    // The waist has two bands of four sides, 16 triangles, and two square caps of 2 each, so its
    // last valid index is 19.
    const Case cases[] = {
        {"box part 1", {&box, 1}},
        {"L prism part 4", {&lPrism, 4}},
        {"waist triangle 20", {&waist, 20}},
        {"triangle index beyond the vertices", {&badTriangle, 0}},
        {"levels definition under the box kind", {&apexUnderBox, 0}},
        {"no descriptor", {nullptr, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(qTqAnalyticLocalPartSupport(c.part, gDir(1, 0, 0), s)) << c.name;
        EXPECT_FALSE(qTqAnalyticLocalPartSupportPoint(c.part, 1, 0, 0, p)) << c.name;
    }
    // The sphere is a valid shape with a valid part 0, yet not a prism, so the narrower function
    // refuses it.
    EXPECT_FALSE(qTqAnalyticPrismPartSupport({&sphere, 0}, gDir(1, 0, 0), s));
    EXPECT_TRUE(qTqAnalyticPrismPartSupport({&box, 0}, gDir(1, 0, 0), s));
    EXPECT_EQ(gTqShapePrismTopUm2(box.definition), 200);
    // The wedge has a sloping top, so there is no single height to return.
    EXPECT_FALSE(gTqShapePrismTopUm2(wedge.definition).has_value());
}

}  // namespace
}  // namespace analytic_support_test
}  // namespace zarncli
