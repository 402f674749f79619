/*
 * Tests shapes built from stacked horizontal rings: a check that reports the first broken rule, a
 * normalisation into canonical form, exact integer predicates for segments and ring turn, and a
 * triangulated boundary. In canonical form the shape starts at height 0, touches X = 0 and Z = 0,
 * turns negatively and begins at a fixed vertex. Normalised shapes are fed to the check, and
 * checked shapes to the triangulation, which refuses invalid ones. The triangle tests verify
 * closure and volume without using the library's own geometry.
 */
#include "geometry/levels_shape.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zarncli {
namespace levels_shape_test {
namespace {

using TqRing = std::vector<TqShapeVertexUm>;

// The canonical square: it starts at (0, 0), goes along +Z first and so has a negative turn. Many
// cases below are this ring with one thing changed.
const TqRing kSquare = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
// The same outline started one vertex later. Vertices are tied by index between levels, so placing
// this over kSquare twists the shape by a quarter turn without changing either outline.
const TqRing kSquareRotated = {{0, 10}, {10, 10}, {10, 0}, {0, 0}};

// Takes the levels by value so that the rings can be moved out. Nothing is validated here, which
// lets the tests build broken shapes as well.
TqLevelsShapeDefinition gShape(std::vector<std::pair<std::int64_t, TqRing>> levels) {
    TqLevelsShapeDefinition shape;
    for (auto& [y, ring] : levels) shape.levels.push_back({y, std::move(ring)});
    return shape;
}

TqLevelsShapeDefinition gPrism(const TqRing& ring, std::int64_t height) { return gShape({{0, ring}, {height, ring}}); }

TqRing gRingOf(std::size_t n) {
    // A convex fan of n distinct points on a parabola, drawn with a negative turn.
    TqRing ring;
    // For n = 257 the points run from (0, 0) to (256, 65536). They are all distinct, so the vertex
    // count is one over the limit without a repeated vertex.
    for (std::size_t i = 0; i < n; ++i) {
        const auto t = static_cast<std::int64_t>(i);
        ring.push_back({t, t * t});
    }
    return ring;
}

struct TqCheckCase {
    const char* name;
    TqLevelsShapeDefinition shape;
    TqLevelsShapeIssue issue;
    std::string message;
};

class LevelsShapeCheck : public testing::TestWithParam<TqCheckCase> {};

// The message is compared as well as the issue, because several rules share one issue. A valid
// shape has an empty message.
TEST_P(LevelsShapeCheck, ReportsTheFirstFailingRule) {
    const TqCheckCase& c = GetParam();
    const TqLevelsShapeCheck check = gTqCheckLevelsShape(c.shape);
    EXPECT_EQ(check.qValid, c.issue == TqLevelsShapeIssue::none);
    EXPECT_EQ(check.issue, c.issue);
    EXPECT_EQ(check.message, c.message);
}

using Issue = TqLevelsShapeIssue;

std::vector<TqCheckCase> gCheckCases() {
    // The edges (0, 10)-(10, 0) and (10, 10)-(0, 0) cross at (5, 5).
    const TqRing bowTie = {{0, 0}, {0, 10}, {10, 0}, {10, 10}};
    const TqRing withClosing = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
    const TqRing repeated = {{0, 0}, {0, 10}, {10, 10}, {0, 10}, {10, 0}};
    // In a triangle all edges are neighbours, so the test for touching edges has nothing to
    // compare and only the area of zero gives this ring away. With four points on a line, edges
    // that are not neighbours overlap and are reported first.
    const TqRing collinear3 = {{0, 0}, {5, 5}, {10, 10}};
    const TqRing collinear4 = {{0, 0}, {5, 5}, {10, 10}, {15, 15}};
    const TqRing triangle = {{0, 0}, {0, 10}, {10, 10}};
    const TqRing positive = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The turn is already negative, so the only departure from canonical form is the start at (10,
    // 0) instead of (0, 0).
    const TqRing startsLate = {{10, 0}, {0, 0}, {0, 10}, {10, 10}};
    const TqRing flat = {{0, 0}, {0, 10}, {0, 20}};
    TqRing wide = kSquare;
    // Vertices 2 and 3 form the side at the larger X, so moving both keeps a rectangle whose span
    // is one micrometre over 100 m.
    wide[2].xUm = wide[3].xUm = 100000001;
    TqRing deep = kSquare;
    deep[1].zUm = deep[2].zUm = 100000001;
    TqRing shifted = kSquare;
    // Moving the whole ring keeps its form and turn but leaves a gap of 5 between it and X = 0.
    for (auto& v : shifted) v.xUm += 5;
    const TqRing sharesNothing = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {5, -1}};

    // The order of the rules decides which message a case gets. In ClosingVertex, level 0 reaches
    // Z = -5 and is not seated, yet the closing vertex of level 1 is reported. In NoXSpan the ring
    // also has zero area, but the span is tested first. TiesTouch fails because tie 1 runs from
    // (0, 0) to (0, 10), exactly where tie 2 begins: touching counts as crossing.
    return {
        {"Valid", gPrism(kSquare, 10), Issue::none, ""},
        {"ValidLargest", gPrism({{0, 0}, {0, 100000000}, {100000000, 100000000}, {100000000, 0}}, 100000000),
         Issue::none, ""},
        {"OneLevel", gShape({{0, kSquare}}), Issue::topology, "levels shape must contain 2..8 levels"},
        {"NineLevels",
         gShape({{0, kSquare},
                 {1, kSquare},
                 {2, kSquare},
                 {3, kSquare},
                 {4, kSquare},
                 {5, kSquare},
                 {6, kSquare},
                 {7, kSquare},
                 {8, kSquare}}),
         Issue::topology, "levels shape must contain 2..8 levels"},
        {"CountsDiffer", gShape({{0, kSquare}, {10, sharesNothing}}), Issue::topology,
         "levels shape levels must share one apex count of 3..256"},
        {"TooManyVertices", gShape({{0, gRingOf(257)}, {10, gRingOf(257)}}), Issue::topology,
         "levels shape levels must share one apex count of 3..256"},
        {"TwoVertices", gShape({{0, {{0, 0}, {1, 1}}}, {10, {{0, 0}, {1, 1}}}}), Issue::topology,
         "levels shape levels must share one apex count of 3..256"},
        {"SameHeights", gPrism(kSquare, 0), Issue::height, "levels shape levels must rise strictly from the plate"},
        {"Falling", gShape({{0, kSquare}, {10, kSquare}, {5, kSquare}}), Issue::height,
         "levels shape levels must rise strictly from the plate"},
        {"TooTall", gPrism(kSquare, 100000001), Issue::height,
         "levels shape height must be between 1 and 100000000 micrometres"},
        {"ClosingVertex", gShape({{0, {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {5, -5}}}, {10, withClosing}}),
         Issue::polygon, "level 1: polygon must not repeat its first vertex as a closing vertex"},
        {"RepeatedVertex", gShape({{0, repeated}, {10, repeated}}), Issue::polygon,
         "level 0: polygon contains a repeated vertex"},
        {"NoXSpan", gPrism(flat, 10), Issue::polygon, "polygon X span must be positive"},
        {"XSpanTooLarge", gPrism(wide, 10), Issue::polygon, "polygon X span exceeds 100 m"},
        {"ZSpanTooLarge", gPrism(deep, 10), Issue::polygon, "polygon Z span exceeds 100 m"},
        {"NotSeatedInX", gPrism(shifted, 10), Issue::topology, "levels shape is not seated"},
        {"NotSeatedInY", gShape({{5, kSquare}, {10, kSquare}}), Issue::topology, "levels shape is not seated"},
        {"BowTie", gPrism(bowTie, 10), Issue::polygon,
         "level 0: polygon has crossing, touching, or overlapping non-neighbour edges"},
        {"CollinearThree", gShape({{0, collinear3}, {10, triangle}}), Issue::polygon, "level 0: polygon has zero area"},
        {"CollinearFour", gShape({{0, collinear4}, {10, collinear4}}), Issue::polygon,
         "level 0: polygon has crossing, touching, or overlapping non-neighbour edges"},
        {"UpperTurnsBack", gShape({{0, kSquare}, {10, positive}}), Issue::topology, "level 1 turns the other way"},
        {"BothTurnBack", gPrism(positive, 10), Issue::topology, "level 1 turns the other way"},
        {"NotCanonical", gPrism(startsLate, 10), Issue::topology, "level 0 is not in canonical order"},
        {"TiesTouch", gShape({{0, kSquare}, {10, kSquareRotated}}), Issue::topology,
         "ties 1 and 2 cross between levels 0 and 1"},
        // The closing pair of ties numbers its vertices 4 and 1.
        {"ClosingTiesTouch",
         gShape({{0, {{0, 0}, {0, 30}, {30, 30}, {30, 0}}}, {10, {{0, 5}, {0, 10}, {5, 5}, {0, 0}}}}), Issue::topology,
         "ties 4 and 1 cross between levels 0 and 1"},
        {"TiesBetweenUpperLevels", gShape({{0, kSquare}, {10, kSquare}, {20, kSquareRotated}}), Issue::topology,
         "ties 1 and 2 cross between levels 1 and 2"},
    };
}

// The case name becomes part of the test name, so names must be unique within the suite and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(Rules, LevelsShapeCheck, testing::ValuesIn(gCheckCases()),
                         [](const testing::TestParamInfo<TqCheckCase>& info) { return std::string(info.param.name); });

// Two segments, a-b and c-d, with the expected answer. A shared point counts as an intersection,
// and a segment may shrink to a single point.
struct TqSegmentCase {
    const char* name;
    TqShapeVertexUm a, b, c, d;
    bool qIntersect;
};

class ShapeSegments : public testing::TestWithParam<TqSegmentCase> {};

// The answer must not depend on which segment comes first or on the direction in which the two are
// drawn.
TEST_P(ShapeSegments, AnswerIsSymmetric) {
    const TqSegmentCase& s = GetParam();
    EXPECT_EQ(qTqShapeSegmentsIntersect(s.a, s.b, s.c, s.d), s.qIntersect);
    EXPECT_EQ(qTqShapeSegmentsIntersect(s.c, s.d, s.a, s.b), s.qIntersect);
    EXPECT_EQ(qTqShapeSegmentsIntersect(s.b, s.a, s.d, s.c), s.qIntersect);
}

// In NearMiss the diagonal passes z = 5 at x = 5, one unit before the other segment starts at x =
// 6. In LargeCoordinates the segments run parallel one micrometre apart, while the products reach
// 4e16, more than a double can hold exactly. In ExtremeCoordinates the products of differences
// reach 2^126, far beyond 64 bits.
INSTANTIATE_TEST_SUITE_P(Cases, ShapeSegments,
                         testing::Values(TqSegmentCase{"Cross", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true},
                                         TqSegmentCase{"SharedEnd", {0, 0}, {10, 10}, {10, 10}, {20, 0}, true},
                                         TqSegmentCase{"EndOnInside", {0, 0}, {10, 0}, {5, 0}, {5, 7}, true},
                                         TqSegmentCase{"CollinearOverlap", {0, 0}, {10, 0}, {5, 0}, {15, 0}, true},
                                         TqSegmentCase{"CollinearApart", {0, 0}, {10, 0}, {11, 0}, {15, 0}, false},
                                         TqSegmentCase{"Parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, false},
                                         TqSegmentCase{"NearMiss", {0, 0}, {10, 10}, {6, 5}, {20, 5}, false},
                                         TqSegmentCase{"PointOnSegment", {0, 0}, {10, 10}, {4, 4}, {4, 4}, true},
                                         TqSegmentCase{"PointsApart", {3, 3}, {3, 3}, {4, 4}, {4, 4}, false},
                                         TqSegmentCase{"LargeCoordinates",
                                                       {-100000000, -100000000},
                                                       {100000000, 99999999},
                                                       {-100000000, -99999999},
                                                       {100000000, 100000000},
                                                       false},
                                         // Ends of the exact range: differences reach 2^63.
                                         TqSegmentCase{"ExtremeCoordinates",
                                                       {-(INT64_C(1) << 62), -(INT64_C(1) << 62)},
                                                       {INT64_C(1) << 62, INT64_C(1) << 62},
                                                       {-(INT64_C(1) << 62), INT64_C(1) << 62},
                                                       {INT64_C(1) << 62, -(INT64_C(1) << 62)},
                                                       true}),
                         [](const testing::TestParamInfo<TqSegmentCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ShapeSegments, RefusesCoordinatesBeyondTheExactRange) {
    const TqShapeVertexUm origin{0, 0};
    // This coordinate is -2^63, well outside the range of 2^62 either way that the extreme case
    // above still accepts. The first call exceeds the range in X on the first segment, the second
    // in Z on the other one, and both must throw instead of giving an inexact answer.
    const TqShapeVertexUm far{INT64_MIN, 0};
    EXPECT_THROW(qTqShapeSegmentsIntersect(origin, far, origin, {1, 1}), std::logic_error);
    EXPECT_THROW(qTqShapeSegmentsIntersect(origin, {1, 1}, {0, INT64_MAX}, origin), std::logic_error);
}

TEST(RingOrientation, SignSurvivesSumsBeyond128Bits) {
    constexpr std::int64_t kMax = INT64_MAX;
    constexpr std::int64_t kMin = INT64_MIN;
    // Going from +Z to +X is -1, the canonical turn, and the reverse order gives 1. Collinear and
    // empty rings have no turn and give 0.
    EXPECT_EQ(gTqRingOrientationSign(kSquare), -1);
    EXPECT_EQ(gTqRingOrientationSign({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), 1);
    EXPECT_EQ(gTqRingOrientationSign({{0, 0}, {5, 5}, {10, 10}}), 0);
    EXPECT_EQ(gTqRingOrientationSign({}), 0);
    // Areas near 2^128 in either turn: the accumulated sum wraps 128 bits on the way.
    EXPECT_EQ(gTqRingOrientationSign({{kMin, kMin}, {kMin, kMax}, {kMax, kMax}, {kMax, kMin}}), -1);
    // The sides are 2^64 - 1 long, so even the differences of coordinates do not fit in 64 bits.
    EXPECT_EQ(gTqRingOrientationSign({{kMin, kMin}, {kMax, kMin}, {kMax, kMax}, {kMin, kMax}}), 1);
}

struct TqNormalizeCase {
    const char* name;
    TqLevelsShapeDefinition drawn;
    TqLevelsShapeDefinition expected;
};

class LevelsShapeNormalize : public testing::TestWithParam<TqNormalizeCase> {};

TEST_P(LevelsShapeNormalize, GivesTheCanonicalForm) {
    EXPECT_EQ(gTqNormalizedLevelsShape(GetParam().drawn), GetParam().expected);
}

std::vector<TqNormalizeCase> gNormalizeCases() {
    // A tapering shape drawn with a positive turn, offset by (500, 700), level 0 at height 20,
    // starting at another vertex.
    const TqLevelsShapeDefinition canonical =
        gShape({{0, {{0, 0}, {0, 20}, {20, 20}, {20, 0}}}, {15, {{5, 5}, {5, 15}, {15, 15}, {15, 5}}}});
    // Subtracting 500 and 700 gives (20, 0), (20, 20), (0, 20), (0, 0); reversed, that is the
    // canonical ring from (0, 0). Level 1 is moved by the same offset and keeps its inset of 5,
    // and the heights 20 and 35 become 0 and 15.
    const TqLevelsShapeDefinition drawn = gShape({{20, {{520, 700}, {520, 720}, {500, 720}, {500, 700}}},
                                                  {35, {{515, 705}, {515, 715}, {505, 715}, {505, 705}}}});
    const std::int64_t kMax = INT64_MAX;
    const std::int64_t kMin = INT64_MIN;
    // Normalising does not validate: empty and mismatched shapes come back without an error. In
    // HeightsOverflow, INT64_MAX minus -10 does not fit, so level 0 keeps its height of -10 too;
    // moving only some levels would distort the shape. NoVertices shows that heights are still
    // lowered, from 7 and 9 to 0 and 2, when there is nothing to seat sideways.
    return {
        {"Drawn", drawn, canonical},
        {"AlreadyCanonical", canonical, canonical},
        {"Empty", {}, {}},
        // A level of another size is left unturned; the others still turn.
        {"MismatchedLevel", gShape({{0, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}}, {5, {{0, 0}, {10, 0}, {5, 9}}}}),
         gShape({{0, {{0, 0}, {0, 10}, {10, 10}, {10, 0}}}, {5, {{0, 0}, {10, 0}, {5, 9}}}})},
        // Subtractions that would overflow are skipped as a whole.
        {"HeightsOverflow", gShape({{-10, kSquare}, {kMax, kSquare}}), gShape({{-10, kSquare}, {kMax, kSquare}})},
        {"SeatingOverflow", gShape({{0, {{kMin, 0}, {kMin, 10}, {kMax, 10}, {kMax, 0}}}}),
         gShape({{0, {{kMin, 0}, {kMin, 10}, {kMax, 10}, {kMax, 0}}}})},
        {"NoVertices", gShape({{7, {}}, {9, {}}}), gShape({{0, {}}, {2, {}}})},
    };
}

INSTANTIATE_TEST_SUITE_P(Shapes, LevelsShapeNormalize, testing::ValuesIn(gNormalizeCases()),
                         [](const testing::TestParamInfo<TqNormalizeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(LevelsShapeNormalize, CanonicalFormPassesTheCheck) {
    // The rings lie around the origin, start below height 0 and turn positively, so the
    // normalisation has to lower, seat and reverse them together. The heights -40, 60 and 90
    // become 0, 100 and 130.
    const TqLevelsShapeDefinition drawn = gShape({{-40, {{30, -10}, {30, 10}, {-30, 10}, {-30, -10}}},
                                                  {60, {{20, -5}, {20, 5}, {-20, 5}, {-20, -5}}},
                                                  {90, {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}}}});
    // The drawn form must fail first; otherwise the later success would say nothing about the
    // normalisation.
    EXPECT_FALSE(gTqCheckLevelsShape(drawn).qValid);
    const TqLevelsShapeCheck check = gTqCheckLevelsShape(gTqNormalizedLevelsShape(drawn));
    EXPECT_TRUE(check.qValid) << check.message;
}

struct TqPoint {
    std::int64_t x, y, z;
};

// Independent checks of a closed, outward-wound boundary; returns six times the volume.
std::int64_t gCheckedSixVolume(const TqLevelsShapeDefinition& shape,
                               const std::vector<TqLevelsShapeTriangle>& triangles) {
    // Points are numbered level by level in ring order, as the triangles refer to them: vertex i
    // of level k has index k * n + i for rings of n vertices.
    std::vector<TqPoint> points;
    for (const auto& level : shape.levels) {
        for (const auto& v : level.vertices) points.push_back({v.xUm, level.yUm, v.zUm});
    }
    // Counts edges by direction, so the two triangles that meet at an edge use separate entries.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> directed;
    std::int64_t sixVolume = 0;
    for (const TqLevelsShapeTriangle& t : triangles) {
        // at() throws on an index outside the shape, so a bad triangle fails the test instead of
        // reading past the vector.
        const TqPoint& p0 = points.at(t.i0);
        const TqPoint& p1 = points.at(t.i1);
        const TqPoint& p2 = points.at(t.i2);
        // This is p0 . (p1 x p2), six times the signed volume of the tetrahedron between the
        // triangle and the origin. Over a closed surface the parts outside the solid cancel.
        // Leaving out the division by 6 keeps the sum an exact integer, and an inward winding
        // would make it negative.
        sixVolume += p0.x * (p1.y * p2.z - p1.z * p2.y) + p0.y * (p1.z * p2.x - p1.x * p2.z) +
                     p0.z * (p1.x * p2.y - p1.y * p2.x);
        for (auto edge : {std::pair{t.i0, t.i1}, std::pair{t.i1, t.i2}, std::pair{t.i2, t.i0}}) {
            // A direction used twice means a doubled triangle or two neighbours wound in opposite
            // senses.
            EXPECT_EQ(++directed[edge], 1) << edge.first << "-" << edge.second;
        }
    }
    for (const auto& [edge, count] : directed) {
        // An edge without its reverse borders a single triangle, which is a hole in the surface.
        EXPECT_EQ(directed.count({edge.second, edge.first}), 1u) << edge.first << "-" << edge.second;
    }
    return sixVolume;
}

TEST(LevelsShapeTriangles, SquarePrismSplitsAlongTheFirstDiagonal) {
    const TqLevelsShapeDefinition prism = gPrism(kSquare, 10);
    const std::vector<TqLevelsShapeTriangle> triangles = gTqLevelsShapeTriangles(prism);
    // Vertices 0 to 3 are the bottom ring and 4 to 7 the top. Each side quad is folded from lower
    // vertex i to upper vertex i + 1, such as 0-5, with the last one wrapping to 3-4. Both folds
    // of a flat quad enclose the same volume, so this list is what pins the choice, along with the
    // order of the triangles.
    const std::vector<TqLevelsShapeTriangle> expected = {
        {3, 1, 0}, {1, 3, 2},  // bottom cap, facing down
        {7, 4, 5}, {5, 6, 7},  // top cap
        {0, 1, 5}, {0, 5, 4}, {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7},
    };
    EXPECT_EQ(triangles, expected);
    // The cube of side 10 has volume 1000, so six times that is 6000.
    EXPECT_EQ(gCheckedSixVolume(prism, triangles), 6000);
}

struct TqSolidCase {
    const char* name;
    TqLevelsShapeDefinition shape;
    std::int64_t sixVolume;
};

class LevelsShapeSolids : public testing::TestWithParam<TqSolidCase> {};

TEST_P(LevelsShapeSolids, BoundaryIsClosedAndEnclosesTheVolume) {
    const TqSolidCase& c = GetParam();
    // Has to come first, as the triangulation throws on an invalid shape; the message shows which
    // rule a new case breaks.
    ASSERT_TRUE(gTqCheckLevelsShape(c.shape).qValid) << gTqCheckLevelsShape(c.shape).message;
    const std::vector<TqLevelsShapeTriangle> triangles = gTqLevelsShapeTriangles(c.shape);
    const std::size_t n = c.shape.levels[0].vertices.size();
    // Each cap of n vertices takes n - 2 triangles, and each of the n quads between two levels
    // takes two. For L levels that is 2(n - 2) + 2n(L - 1) = 2nL - 4, so the L prism with n = 6
    // and L = 2 has 20.
    EXPECT_EQ(triangles.size(), 2 * n * c.shape.levels.size() - 4);
    EXPECT_EQ(gCheckedSixVolume(c.shape, triangles), c.sixVolume);
}

// Volumes are stored six times over to stay whole: the frustum's is 7000 / 3, which becomes 14000.
// ThreeLevels sets a straight 10 by 10 prism of height 20 on that frustum and adds 6 * 2000 =
// 12000, making 26000.
INSTANTIATE_TEST_SUITE_P(
    Shapes, LevelsShapeSolids,
    testing::Values(
        // Concave L ring: area 300, the reflex corner never becomes an ear.
        TqSolidCase{"LPrism", gPrism({{0, 0}, {0, 20}, {10, 20}, {10, 10}, {20, 10}, {20, 0}}, 7), 6 * 300 * 7},
        // Square frustum 20 -> 10 over height 10: volume 10/3 * (400 + 100 + 200).
        TqSolidCase{"Frustum",
                    gShape({{0, {{0, 0}, {0, 20}, {20, 20}, {20, 0}}}, {10, {{5, 5}, {5, 15}, {15, 15}, {15, 5}}}}),
                    14000},
        // Twisted upper level: no side quad is planar; each folds along its outer diagonal,
        // which gives the larger of its two possible volumes (the other folds give less).
        TqSolidCase{"Twisted",
                    gShape({{0, {{0, 0}, {0, 20}, {20, 20}, {20, 0}}}, {10, {{4, 2}, {2, 16}, {16, 18}, {18, 4}}}}),
                    18400},
        TqSolidCase{"ThreeLevels",
                    gShape({{0, {{0, 0}, {0, 20}, {20, 20}, {20, 0}}},
                            {10, {{5, 5}, {5, 15}, {15, 15}, {15, 5}}},
                            {30, {{5, 5}, {5, 15}, {15, 15}, {15, 5}}}}),
                    14000 + 6 * 100 * 20}),
    [](const testing::TestParamInfo<TqSolidCase>& info) { return std::string(info.param.name); });

TEST(LevelsShapeTriangles, RefusesAnInvalidShape) {
    // Both levels at height 0 break the rule that levels must rise, and the empty shape below
    // breaks the level count. Both are refused with an exception instead of an empty triangle
    // list.
    EXPECT_THROW(gTqLevelsShapeTriangles(gPrism(kSquare, 0)), std::logic_error);
    EXPECT_THROW(gTqLevelsShapeTriangles({}), std::logic_error);
}

}  // namespace
}  // namespace levels_shape_test
}  // namespace zarncli
