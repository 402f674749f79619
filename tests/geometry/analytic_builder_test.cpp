/*
 * Checks how a shape definition becomes its analytic descriptor: bounds, carrier bounds and
 * margin, base footprint, footprint triangles, apex triangles and a table of the footprint turned
 * to twelve headings. Fixed examples pin exact values and index order, while a sweep over the
 * shared test shapes recomputes areas and rotations independently and compares them with the built
 * tables. The remaining tests cover the edges: the largest coordinate accepted, heading lists and
 * sizes that are refused with an empty descriptor, and a variant that holds no value. Most tests
 * build through the shared helper gDescriptorOf, and the ones about refusal or exceptions call the
 * builder directly.
 */
#include "geometry/analytic_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <variant>

#include "geometry/analytic_test_shapes.h"
#include "foundation/int128.h"

namespace zarncli {
namespace analytic_builder_test {
namespace {

using testing_shapes::gDescriptorOf;
using testing_shapes::gEveryKindShapes;
using Points = std::vector<TqAnalyticPointUm2>;
using Triangles = std::vector<std::vector<std::uint32_t>>;

// These are whole degrees, while the rows of the built table carry thousandths of a degree. The
// builder takes this list in this order only; the refusal test below shows that a shorter, longer,
// reordered or rescaled list gives an empty descriptor.
const std::vector<std::int32_t> kHeadings{0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330};

// The box sizes are half sizes, and the shape stands on y = 0. So {1000, 2000, 3000} gives y from
// 0 to 2 * 1000 = 2000, x within +-2000 and z within +-3000.
TEST(AnalyticBuilder, BoxExample) {
    const TqShapeDefinition box = TqBoxDefinition{1000, 2000, 3000};
    const TqAnalyticShapeDescriptor d = gDescriptorOf(box);
    EXPECT_EQ(d.kind, TqAnalyticShapeKind::box);
    EXPECT_EQ(d.definition, box);
    EXPECT_EQ(d.shapeDefinitionId, gTqGeneratedShapeDefinitionId(box));
    EXPECT_EQ(d.shapeDefinitionSha256, gTqGeneratedShapeDefinitionSha256(box));
    EXPECT_EQ(d.boundsUm2, (TqAnalyticBoxUm2{-2000, 0, -3000, 2000, 2000, 3000}));
    // A flat-faced shape needs no widening, so its carrier equals its bounds and the margin is 0.
    // The round kinds in the table further down differ.
    EXPECT_EQ(d.carrierBoundsUm2, d.boundsUm2);
    EXPECT_EQ(d.carrierMarginUm2, 0);
    // The ring starts at the corner with the smallest x and z and goes to larger z first, which is
    // the negative turning sense in (x, z). Triangles and heading boxes refer to corners by their
    // position in this ring, so another start corner would change both tables.
    EXPECT_EQ(d.footprintUm2, (Points{{-2000, -3000}, {-2000, 3000}, {2000, 3000}, {2000, -3000}}));
    // Corner 0 is cut off first, between its neighbours 3 and 1, and what is left is 1, 2, 3. The
    // order of the triangles and of the indices within each one is part of the expected result.
    EXPECT_EQ(d.footprintTriangles, (Triangles{{3, 0, 1}, {1, 2, 3}}));
    EXPECT_TRUE(d.qFullBaseFootprint);
    EXPECT_TRUE(d.apexTriangles.empty());
    EXPECT_FALSE(d.qApexConvex);

    ASSERT_EQ(d.headingTable.size(), 12u);
    for (std::size_t h = 0; h < 12; ++h) {
        // Heading 30 in the input list becomes 30000 here.
        EXPECT_EQ(d.headingTable[h].headingMilliDeg, h * 30000);
        EXPECT_EQ(d.headingTable[h].vertices.size(), 4u);
    }
    // Point 2 is (2000, 3000).
    EXPECT_EQ(d.headingTable[3].vertices[2], (TqAnalyticVertexBoxUm2{3000, 3000, -2000, -2000}));
    // At 30 degrees X = 2000 * 0.8660 + 3000 * 0.5 = 3232.05 and Z = -2000 * 0.5 + 3000 * 0.8660 =
    // 1598.08. Neither is whole, so each is enclosed by the integers on both sides. The box lists
    // minX, maxX, minZ, maxZ.
    EXPECT_EQ(d.headingTable[1].vertices[2], (TqAnalyticVertexBoxUm2{3232, 3233, 1598, 1599}));
}

// One row of the kinds table: a definition and the profile expected for it. An empty footprint
// marks the round kinds and the apex shape; qFullBase is a separate expectation, since an upright
// cylinder has no footprint ring and still expects true.
struct TqProfileCase {
    const char* name;
    TqShapeDefinition definition;
    TqAnalyticBoxUm2 bounds;
    TqAnalyticBoxUm2 carrier;
    std::int64_t margin;
    Points footprint;
    bool qFullBase;
};

class AnalyticProfile : public ::testing::TestWithParam<TqProfileCase> {};

TEST_P(AnalyticProfile, MatchesTheKindsTable) {
    const TqProfileCase& c = GetParam();
    const TqAnalyticShapeProfile profile = gTqAnalyticShapeProfile(c.definition);
    // The kind numbers start at 1 and follow the order of the variant's alternatives. Reordering
    // the alternatives without renumbering the enum breaks this equality.
    EXPECT_EQ(profile.kind, static_cast<TqAnalyticShapeKind>(c.definition.index() + 1));
    EXPECT_EQ(profile.boundsUm2, c.bounds);
    EXPECT_EQ(profile.carrierBoundsUm2, c.carrier);
    EXPECT_EQ(profile.carrierMarginUm2, c.margin);
    EXPECT_EQ(profile.footprintUm2, c.footprint);
    EXPECT_EQ(profile.qFullBaseFootprint, c.qFullBase);
}

using M = TqShapeMount;
using Q = TqNotchQuadrant;
// Round kinds get a carrier 1000 wider on each side with margin 2000: the upright cylinder of
// radius 800 goes from +-800 to +-1800. Its floor stays at y = 0, while laid-down shapes and the
// sphere also reach down to -1000. An L prism's inner corner lies two notch half sizes in from the
// outer side: 5 - 2 * 2 = 1. Polygon points are doubled and centred, p -> 2p - (min + max), so the
// odd width 9003 stays whole: 0 becomes -9003 and 9003 becomes 9003.
INSTANTIATE_TEST_SUITE_P(EveryKind, AnalyticProfile,
                         ::testing::Values(TqProfileCase{"cylinderUpright",
                                                         TqCylinderDefinition{500, 800, M::upright},
                                                         {-800, 0, -800, 800, 1000, 800},
                                                         {-1800, 0, -1800, 1800, 2000, 1800},
                                                         2000,
                                                         {},
                                                         true},
                                           TqProfileCase{"cylinderLaidDown",
                                                         TqCylinderDefinition{500, 800, M::laidDown},
                                                         {-500, 0, -800, 500, 1600, 800},
                                                         {-1500, -1000, -1800, 1500, 2600, 1800},
                                                         2000,
                                                         {},
                                                         false},
                                           TqProfileCase{"frustumUpright",
                                                         TqFrustumDefinition{1000, 800, M::upright, 300},
                                                         {-800, 0, -800, 800, 2000, 800},
                                                         {-1800, 0, -1800, 1800, 3000, 1800},
                                                         2000,
                                                         {},
                                                         true},
                                           TqProfileCase{"frustumLaidDown",
                                                         TqFrustumDefinition{1000, 800, M::laidDown, 300},
                                                         {-1000, 0, -800, 1000, 1600, 800},
                                                         {-2000, -1000, -1800, 2000, 2600, 1800},
                                                         2000,
                                                         {},
                                                         false},
                                           TqProfileCase{"sphere",
                                                         TqSphereDefinition{1000},
                                                         {-1000, 0, -1000, 1000, 2000, 1000},
                                                         {-2000, -1000, -2000, 2000, 3000, 2000},
                                                         2000,
                                                         {},
                                                         false},
                                           TqProfileCase{"lPrismPosPos",
                                                         TqLPrismDefinition{1000, Q::positiveXPositiveZ, 2, 2, 5, 5},
                                                         {-5, 0, -5, 5, 2000, 5},
                                                         {-5, 0, -5, 5, 2000, 5},
                                                         0,
                                                         {{-5, -5}, {-5, 5}, {1, 5}, {1, 1}, {5, 1}, {5, -5}},
                                                         true},
                                           TqProfileCase{"lPrismNegNeg",
                                                         TqLPrismDefinition{7, Q::negativeXNegativeZ, 2, 1, 5, 3},
                                                         {-5, 0, -3, 5, 14, 3},
                                                         {-5, 0, -3, 5, 14, 3},
                                                         0,
                                                         {{5, 3}, {5, -3}, {-1, -3}, {-1, -1}, {-5, -1}, {-5, 3}},
                                                         true},
                                           TqProfileCase{"lPrismNegPos",
                                                         TqLPrismDefinition{7, Q::negativeXPositiveZ, 2, 1, 5, 3},
                                                         {-5, 0, -3, 5, 14, 3},
                                                         {-5, 0, -3, 5, 14, 3},
                                                         0,
                                                         {{-5, -3}, {-5, 1}, {-1, 1}, {-1, 3}, {5, 3}, {5, -3}},
                                                         true},
                                           TqProfileCase{"lPrismPosNeg",
                                                         TqLPrismDefinition{7, Q::positiveXNegativeZ, 2, 1, 5, 3},
                                                         {-5, 0, -3, 5, 14, 3},
                                                         {-5, 0, -3, 5, 14, 3},
                                                         0,
                                                         {{5, 3}, {5, -1}, {1, -1}, {1, -3}, {-5, -3}, {-5, 3}},
                                                         true},
                                           TqProfileCase{"triangularPrism",
                                                         TqTriangularPrismDefinition{5001, 700, 3000, -2500},
                                                         {-3000, 0, -5001, 3000, 1400, 5001},
                                                         {-3000, 0, -5001, 3000, 1400, 5001},
                                                         0,
                                                         {{-3000, -5001}, {-3000, 5001}, {3000, -5000}},
                                                         true},
                                           TqProfileCase{"wedge",
                                                         TqWedgeDefinition{2000, 500, 3000, 4000},
                                                         {-3000, 0, -4000, 3000, 4000, 4000},
                                                         {-3000, 0, -4000, 3000, 4000, 4000},
                                                         0,
                                                         {{-3000, -4000}, {-3000, 4000}, {3000, 4000}, {3000, -4000}},
                                                         true},
                                           TqProfileCase{"polygonPrismOdd",
                                                         TqPolygonPrismDefinition{1, {{0, 0}, {0, 7001}, {9003, 0}}},
                                                         {-9003, 0, -7001, 9003, 2, 7001},
                                                         {-9003, 0, -7001, 9003, 2, 7001},
                                                         0,
                                                         {{-9003, -7001}, {-9003, 7001}, {9003, -7001}},
                                                         true},
                                           TqProfileCase{"apexWaist",
                                                         testing_shapes::gApexWaist(),
                                                         {-10, 0, -10, 10, 40, 10},
                                                         {-10, 0, -10, 10, 40, 10},
                                                         0,
                                                         {},
                                                         false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The order follows from cutting the lowest-numbered free corner and then starting again from the
// lowest. Corner 0 goes first. Corner 1 is then blocked, because point 3 at (1, 1) lies inside
// triangle 5, 1, 2, so corner 2 is cut. That frees corner 1, giving 5, 1, 3, and 3, 4, 5 remains.
TEST(AnalyticBuilder, FootprintTrianglesOfTheLPrismExample) {
    const Points ring{{-5, -5}, {-5, 5}, {1, 5}, {1, 1}, {5, 1}, {5, -5}};
    EXPECT_EQ(gTqAnalyticFootprintTriangles(ring), (Triangles{{5, 0, 1}, {1, 2, 3}, {5, 1, 3}, {3, 4, 5}}));
}

TEST(AnalyticBuilder, FootprintTrianglesWithoutAnEarAreEmpty) {
    // A positively turning ring has no convex corner in the negative sense.
    EXPECT_TRUE(gTqAnalyticFootprintTriangles({{2, -3}, {2, 3}, {-2, 3}, {-2, -3}}).empty());
    // No points is an accepted input with an empty result, as the round kinds have no ring.
    EXPECT_TRUE(gTqAnalyticFootprintTriangles({}).empty());
}

// Far beyond any valid footprint (+-1e8) the derivations stay exact without overflow (the
// suite runs under UBSan); past their bound they report a broken invariant.
TEST(AnalyticBuilder, DerivableCoordinateRange) {
    // 2^29 is the last coordinate accepted. Differences then reach 2^30 and their products 2^60,
    // so a cross product of two edges still fits a signed 64-bit integer.
    const std::int64_t m = std::int64_t{1} << 29;
    const Points widest{{-m, -m}, {-m, m}, {m, m}, {m, -m}};
    EXPECT_EQ(gTqAnalyticFootprintTriangles(widest), (Triangles{{3, 0, 1}, {1, 2, 3}}));
    const auto rows = gTqAnalyticHeadingTable(widest);
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[3].vertices[2], (TqAnalyticVertexBoxUm2{m, m, -m, -m}));
    // (m, m) at 30 degrees: X = m (sqrt 3 + 1) / 2, Z = m (sqrt 3 - 1) / 2.
    EXPECT_EQ(rows[1].vertices[2], (TqAnalyticVertexBoxUm2{733379304, 733379305, 196508392, 196508393}));
    // One step past the limit is refused on either axis and for either sign: first z = m + 1, then
    // x = -m - 1. Both functions have to check for themselves, since each can be called without
    // the other.
    for (const Points& beyond : {Points{{0, 0}, {0, m + 1}, {1, 0}}, Points{{-m - 1, 0}, {0, 1}, {1, 0}}}) {
        EXPECT_THROW(gTqAnalyticFootprintTriangles(beyond), std::logic_error);
        EXPECT_THROW(gTqAnalyticHeadingTable(beyond), std::logic_error);
    }
}

// Gives twice the signed area of a triangle, which avoids halving and stays an integer. Negative
// means the corners turn the same way as the footprint rings. For the box triangle 3, 0, 1 it is
// (-4000) * 6000 - 0 * (-4000) = -24000000. The first factor of each product is widened before it
// is multiplied.
TqInt128 gDoubleArea(const Points& ring, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    return (TqInt128{ring[b].x} - ring[a].x) * (ring[c].z - ring[a].z) -
           (TqInt128{ring[b].z} - ring[a].z) * (ring[c].x - ring[a].x);
}

// Every built footprint is split into n - 2 negatively turning triangles that cover exactly
// the polygon's area; every heading box holds the exactly turned point and is at most one unit
// wide (a single point at quarter turns).
TEST(AnalyticBuilder, EveryKindsDerivedTablesAreSound) {
    for (const auto& [name, definition] : gEveryKindShapes()) {
        SCOPED_TRACE(name);
        const TqAnalyticShapeDescriptor d = gDescriptorOf(definition);
        ASSERT_EQ(d.definition, definition);
        const Points& ring = d.footprintUm2;
        if (ring.empty()) {
            EXPECT_TRUE(d.footprintTriangles.empty());
        } else {
            // This must stop the test on failure, as the area comparison below assumes a complete
            // set. Rings here have at least three points, so the unsigned subtraction does not
            // wrap.
            ASSERT_EQ(d.footprintTriangles.size(), ring.size() - 2);
            TqInt128 ringArea = 0;
            for (std::size_t i = 0; i < ring.size(); ++i) {
                const auto& p = ring[i];
                const auto& q = ring[(i + 1) % ring.size()];
                // This is the shoelace sum, which also yields twice the signed area, so it can be
                // compared with the triangles' sum without scaling. The modulo closes the ring
                // from the last point to the first. The box gives -48000000, its two triangles
                // -24000000 each.
                ringArea += TqInt128{p.x} * q.z - TqInt128{q.x} * p.z;
            }
            TqInt128 sum = 0;
            for (const auto& t : d.footprintTriangles) {
                ASSERT_EQ(t.size(), 3u);
                const TqInt128 area = gDoubleArea(ring, t[0], t[1], t[2]);
                // The sign is tested per triangle because the sum alone could hide an error: a
                // triangle turned the wrong way could cancel the surplus of an overlapping one.
                EXPECT_TRUE(area < 0);
                sum += area;
            }
            EXPECT_TRUE(sum == ringArea);
        }
        ASSERT_EQ(d.headingTable.size(), 12u);
        for (std::size_t h = 0; h < 12; ++h) {
            const auto& row = d.headingTable[h];
            EXPECT_EQ(row.headingMilliDeg, h * 30000);
            ASSERT_EQ(row.vertices.size(), ring.size());
            // The reference rotation uses floating point, independent of the integer boxes it is
            // compared with.
            const long double angle = std::numbers::pi_v<long double> * (h * 30) / 180;
            const long double c = std::cos(angle);
            const long double s = std::sin(angle);
            for (std::size_t i = 0; i < ring.size(); ++i) {
                const auto& box = row.vertices[i];
                const long double x = ring[i].x;
                const long double z = ring[i].z;
                // The turn takes +z towards +x: at 90 degrees (2000, 3000) becomes (3000, -2000),
                // as in the box example.
                const long double turnedX = x * c + z * s;
                const long double turnedZ = -x * s + z * c;
                // The tolerance absorbs rounding in the reference. At a quarter turn the box is a
                // single point, while the computed cosine of pi / 2 is not exactly zero, so a
                // strict comparison could fail on a correct table.
                const long double eps = 1e-6L;
                EXPECT_LE(box.minX, turnedX + eps);
                EXPECT_GE(box.maxX, turnedX - eps);
                EXPECT_LE(box.minZ, turnedZ + eps);
                EXPECT_GE(box.maxZ, turnedZ - eps);
                // Every third heading is a quarter turn, where sine and cosine are 0 or +-1 and
                // integer points stay integer. At other headings the width may still be 0 on one
                // axis: (0, 2) at 30 degrees has X exactly 1.
                const std::int64_t widest = h % 3 == 0 ? 0 : 1;
                EXPECT_GE(box.maxX - box.minX, 0);
                EXPECT_LE(box.maxX - box.minX, widest);
                EXPECT_GE(box.maxZ - box.minZ, 0);
                EXPECT_LE(box.maxZ - box.minZ, widest);
            }
        }
        // Index 7 is the apex alternative, the only one expected to have apex triangles. The
        // number depends on the order of the variant, like the kind numbers above.
        EXPECT_EQ(d.apexTriangles.empty(), definition.index() != 7);
    }
}

// The triangles must match those of gTqLevelsShapeTriangles in content and order. The waist shape
// shows that a non-convex apex shape still gets its triangles, with only the flag cleared.
TEST(AnalyticBuilder, ApexTrianglesAndConvexity) {
    TqAnalyticShapeDescriptor pyramid = gDescriptorOf(testing_shapes::gApexPyramid());
    EXPECT_EQ(pyramid.apexTriangles.size(), 12u);
    EXPECT_TRUE(pyramid.qApexConvex);
    EXPECT_EQ(pyramid.apexTriangles, gTqLevelsShapeTriangles(testing_shapes::gApexPyramid()));
    TqAnalyticShapeDescriptor waist = gDescriptorOf(testing_shapes::gApexWaist());
    EXPECT_EQ(waist.apexTriangles.size(), 20u);
    EXPECT_FALSE(waist.qApexConvex);
    EXPECT_TRUE(waist.footprintUm2.empty());
    EXPECT_TRUE(waist.footprintTriangles.empty());

    // Both outputs start with stale values on purpose. For a kind without an apex the call must
    // clear the vector and reset the flag, so callers may reuse their variables.
    std::vector<TqLevelsShapeTriangle> triangles{{1, 2, 3}};
    bool qConvex = true;
    oTqAnalyticApexTriangles(TqSphereDefinition{1000}, triangles, qConvex);
    EXPECT_TRUE(triangles.empty());
    EXPECT_FALSE(qConvex);
}

TEST(AnalyticBuilder, RefusedBuildsGiveTheEmptyDescriptor) {
    const TqShapeDefinition box = TqBoxDefinition{1000, 2000, 3000};
    const std::string id = gTqGeneratedShapeDefinitionId(box);
    const std::string sha = gTqGeneratedShapeDefinitionSha256(box);
    // In turn: no headings, the last one left out, the first two exchanged, one repeated at the
    // end, and the right headings given in thousandths of a degree.
    const std::vector<std::vector<std::int32_t>> wrongHeadings{
        {},
        {0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300},
        {30, 0, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330},
        {0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330, 0},
        {0, 30000, 60000, 90000, 120000, 150000, 180000, 210000, 240000, 270000, 300000, 330000},
    };
    for (const auto& headings : wrongHeadings) {
        EXPECT_EQ(gBuildTqAnalyticShapeDescriptor(box, id, sha, headings), TqAnalyticShapeDescriptor{});
    }
    // Here the headings are right and the zero size alone causes the refusal.
    EXPECT_EQ(gBuildTqAnalyticShapeDescriptor(TqBoxDefinition{0, 2000, 3000}, "", "", kHeadings),
              TqAnalyticShapeDescriptor{});
    // An empty descriptor has the kind of a box, so the kind cannot tell a refused build from a
    // real one. Its sizes are all zero, which no accepted box has.
    const TqAnalyticShapeDescriptor empty{};
    EXPECT_EQ(empty.kind, TqAnalyticShapeKind::box);
    EXPECT_EQ(empty.definition, (TqShapeDefinition{TqBoxDefinition{0, 0, 0}}));
    // The identities are carried, not checked.
    EXPECT_EQ(gBuildTqAnalyticShapeDescriptor(box, "x", "y", kHeadings).shapeDefinitionId, "x");
}

// Makes the construction of a polygon prism fail inside the variant: emplace needs the converted
// value, and the conversion throws before there is one.
struct TqThrowsOnConversion {
    operator TqPolygonPrismDefinition() const { throw std::runtime_error("conversion"); }
};

// Each entry point has to raise the standard exception for such a variant and must not return a
// default result.
TEST(AnalyticBuilder, ADefinitionWithoutAlternativeThrowsBadVariantAccess) {
    TqShapeDefinition definition = TqBoxDefinition{1, 1, 1};
    EXPECT_THROW(definition.emplace<TqPolygonPrismDefinition>(TqThrowsOnConversion{}), std::runtime_error);
    // The standard permits a variant to lose its value when emplace throws but does not promise
    // it. The checks below mean nothing if the box survived, so the test stops here in that case.
    ASSERT_TRUE(definition.valueless_by_exception());
    EXPECT_THROW(gBuildTqAnalyticShapeDescriptor(definition, "", "", kHeadings), std::bad_variant_access);
    std::vector<TqLevelsShapeTriangle> triangles;
    bool qConvex = false;
    EXPECT_THROW(oTqAnalyticApexTriangles(definition, triangles, qConvex), std::bad_variant_access);
    EXPECT_THROW(gTqAnalyticShapeProfile(definition), std::bad_variant_access);
    // Validation reaches the definition once the identities are canonical.
    TqAnalyticShapeDescriptor descriptor = gDescriptorOf(TqBoxDefinition{1, 1, 1});
    descriptor.definition = definition;
    EXPECT_THROW(gValidateTqAnalyticShapeDescriptor(descriptor), std::bad_variant_access);
}

}  // namespace
}  // namespace analytic_builder_test
}  // namespace zarncli
