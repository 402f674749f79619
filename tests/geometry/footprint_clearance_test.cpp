/*
 * Checks whether two placed footprints, each a disk or a polygon, keep at least a given gap
 * between them. Small builders make the footprints, and the tests pass them in both argument
 * orders, since the answer must not depend on which comes first. Polygon vertices are boxes, not
 * points: zero width means an exact position, and a wider box leaves a band of distances where the
 * answer is Inconclusive. A distance equal to the gap is Clear, and overlapping interiors are
 * Blocked even at gap 0.
 */
#include "geometry/footprint_clearance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace zarncli {
namespace footprint_clearance_test {
namespace {

using Outcome = TqAnalyticClearOutcome;

// Rectangle in ring order; each vertex box `width` units wide on both axes.
TqAnalyticPlacedFootprint gRect(std::int64_t x0, std::int64_t z0, std::int64_t x1, std::int64_t z1,
                                std::int64_t width = 0) {
    TqAnalyticPlacedFootprint f;
    // Only the first corner spells out std::pair; the element type of the list is deduced from it
    // and the other braces convert to it.
    for (const auto& [x, z] : {std::pair{x0, z0}, {x0, z1}, {x1, z1}, {x1, z0}}) {
        f.vertices.push_back({x, x + width, z, z + width});
    }
    return f;
}

// A disk leaves `vertices` empty, because a round footprint that also has vertices is refused.
TqAnalyticPlacedFootprint gDisk(std::int64_t x, std::int64_t z, std::int64_t r) {
    TqAnalyticPlacedFootprint f;
    f.qRound = true;
    f.xUm2 = x;
    f.zUm2 = z;
    f.radiusUm2 = r;
    return f;
}

// The points (i, i * i) lie on a parabola, so from three points up the ring is strictly convex,
// with no repeated points, crossings or straight runs. The vertex count can then be tested by
// itself: 2 and 257 are refused, 256 is accepted.
TqAnalyticPlacedFootprint gRing(std::size_t n) {
    TqAnalyticPlacedFootprint f;
    for (std::size_t i = 0; i < n; ++i) {
        const auto v = static_cast<std::int64_t>(i);
        f.vertices.push_back({v, v, v * v, v * v});
    }
    return f;
}

TEST(FootprintClearanceTest, DecidesEveryPairOfFootprintKinds) {
    // Unrotated rectangles whose facing sides are 300 mm (600000 Um2) apart.
    const auto left = gRect(-100000, -50000, 100000, 50000);
    // The facing sides are at x = 100000 and x = 700000, which gives the 600000.
    const auto right = gRect(700000, -50000, 900000, 50000);
    const auto square = gRect(0, 0, 1000, 1000);
    struct Case {
        const char* name;
        TqAnalyticPlacedFootprint a;
        TqAnalyticPlacedFootprint b;
        std::int64_t gap;
        Outcome want;
    };
    // With boxes one unit wide, the facing sides lie in 100000..100001 and 700000..700001, so the
    // distance is between 599999 and 600001. Gap 600000 falls inside that band and is
    // Inconclusive, while 500000 and 700000 are decided. For the disks, centres 5000 apart less
    // radii 300 + 700 leave exactly 4000. The corner rows use 3-4-5 triangles: 300 and 400 give
    // 500, and 30 and 40 give 50, less the radius 10. The crossing polygons have no vertex inside
    // each other, so only their edges reveal the overlap.
    const Case cases[] = {
        {"rectangles, gap below", left, right, 599999, Outcome::Clear},
        {"rectangles, gap equal", left, right, 600000, Outcome::Clear},
        {"rectangles, gap above", left, right, 600001, Outcome::Blocked},
        {"rectangles with wide vertex boxes", gRect(-100000, -50000, 100000, 50000, 1),
         gRect(700000, -50000, 900000, 50000, 1), 600000, Outcome::Inconclusive},
        {"wide vertex boxes, far below the gap", gRect(-100000, -50000, 100000, 50000, 1),
         gRect(700000, -50000, 900000, 50000, 1), 500000, Outcome::Clear},
        {"wide vertex boxes, far above the gap", gRect(-100000, -50000, 100000, 50000, 1),
         gRect(700000, -50000, 900000, 50000, 1), 700000, Outcome::Blocked},
        {"disks exactly at the gap", gDisk(0, 0, 300), gDisk(3000, 4000, 700), 4000, Outcome::Clear},
        {"disks one unit closer", gDisk(0, 0, 300), gDisk(3000, 3999, 700), 4000, Outcome::Blocked},
        {"disk centre inside, exact vertices", gDisk(500, 500, 10), square, 0, Outcome::Blocked},
        {"disk centre inside, wide vertices", gDisk(500, 500, 10), gRect(0, 0, 1000, 1000, 1), 0,
         Outcome::Inconclusive},
        {"disk centre on an edge", gDisk(0, 500, 10), square, 5, Outcome::Blocked},
        {"disk beside a polygon, clear", gDisk(-110, 500, 10), square, 100, Outcome::Clear},
        {"disk beside a polygon, blocked", gDisk(-110, 500, 10), square, 101, Outcome::Blocked},
        {"disk near a corner", gDisk(-30, -40, 10), square, 40, Outcome::Clear},
        {"disk near a corner, blocked", gDisk(-30, -40, 10), square, 41, Outcome::Blocked},
        {"polygon wholly inside another", gRect(400, 400, 600, 600), square, 0, Outcome::Blocked},
        {"identical polygons", square, square, 0, Outcome::Blocked},
        {"crossing polygons", gRect(-500, 400, 1500, 600), square, 0, Outcome::Blocked},
        {"touching polygons at gap 0", square, gRect(1000, 0, 2000, 1000), 0, Outcome::Clear},
        {"touching polygons at a positive gap", square, gRect(1000, 0, 2000, 1000), 1, Outcome::Blocked},
        {"corner to corner", square, gRect(1300, 1400, 2000, 2000), 500, Outcome::Clear},
        {"corner to corner, blocked", square, gRect(1300, 1400, 2000, 2000), 501, Outcome::Blocked},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gTqAnalyticFootprintsClear(c.a, c.b, c.gap), c.want) << c.name;
        EXPECT_EQ(gTqAnalyticFootprintsClear(c.b, c.a, c.gap), c.want) << c.name << " (swapped)";
    }
}

// A ring that winds around a square, meeting it only at the square's corners and edge
// midpoints: no edges cross and no tested point lies strictly inside the other, yet the ring
// encloses the square. Under every symmetry of the square, in both argument orders and
// whichever way the ring turns, the interiors overlap.
TEST(FootprintClearanceTest, RingAroundASquareTouchingOnlyAtVerticesOverlaps) {
    using Points = std::vector<std::pair<std::int64_t, std::int64_t>>;
    const Points square{{0, 0}, {0, 400}, {400, 400}, {400, 0}};
    // Between touching points the ring bulges 100 outwards, for example from (0, 0) through (-100,
    // 100) to (0, 200).
    const Points ring{{0, 0},     {-100, 100}, {0, 200},   {-100, 300}, {0, 400}, {100, 500},  {200, 400}, {300, 500},
                      {400, 400}, {500, 300},  {400, 200}, {500, 100},  {400, 0}, {300, -100}, {200, 0},   {100, -100}};
    std::vector<TqAnalyticPointUm2> ringPoints;
    for (const auto& [x, z] : ring) ringPoints.push_back({x, z});
    // A ring refused as invalid would make the results below meaningless, so the test stops here
    // in that case.
    ASSERT_TRUE(qTqAnalyticFootprintPolygonValid(ringPoints));

    // (x, z) -> (sx * x, z) turned `quarters` quarter turns about the origin.
    auto placed = [](const Points& points, int quarters, bool qMirror, bool qReversed) {
        TqAnalyticPlacedFootprint f;
        // Each point is taken by value because the steps below overwrite x and z.
        for (auto [x, z] : points) {
            if (qMirror) x = -x;
            // The pair on the right is built from the old x and z before either is assigned, so no
            // temporary is needed. One turn takes (0, 400) to (-400, 0).
            for (int q = 0; q < quarters; ++q) std::tie(x, z) = std::pair{-z, x};
            f.vertices.push_back({x, x, z, z});
        }
        // Reversing the order changes the direction of travel but moves no point.
        if (qReversed) std::reverse(f.vertices.begin(), f.vertices.end());
        return f;
    };
    // Four turns with and without mirroring give the eight symmetries of the square; with the
    // reversed order that makes 16 placements.
    for (int quarters = 0; quarters < 4; ++quarters) {
        for (const bool qMirror : {false, true}) {
            for (const bool qReversed : {false, true}) {
                const auto a = placed(square, quarters, qMirror, qReversed);
                const auto b = placed(ring, quarters, qMirror, qReversed);
                const std::string label = std::to_string(quarters) + " quarter turns" + (qMirror ? ", mirrored" : "") +
                                          (qReversed ? ", reversed" : "");
                EXPECT_EQ(gTqAnalyticFootprintsClear(a, b, 0), Outcome::Blocked) << label;
                EXPECT_EQ(gTqAnalyticFootprintsClear(b, a, 0), Outcome::Blocked) << label;
                // Overlap has to stay Blocked at a large gap as well, not just at 0.
                EXPECT_EQ(gTqAnalyticFootprintsClear(b, a, 1000), Outcome::Blocked) << label;
            }
        }
    }
    // Moved clear of the ring's outermost points by 100, the square is clear at that gap only.
    auto apart = placed(square, 0, false, false);
    // Both bounds move together, so the boxes keep zero width. The square now starts at x = 600
    // and the ring ends at x = 500, which leaves 100.
    for (TqAnalyticVertexBoxUm2& v : apart.vertices) {
        v.minX += 600;
        v.maxX += 600;
    }
    EXPECT_EQ(gTqAnalyticFootprintsClear(apart, placed(ring, 0, false, false), 100), Outcome::Clear);
    EXPECT_EQ(gTqAnalyticFootprintsClear(apart, placed(ring, 0, false, false), 101), Outcome::Blocked);
}

TEST(FootprintClearanceTest, RefusedInputsAreInconclusive) {
    const auto square = gRect(0, 0, 1000, 1000);
    auto inverted = square;
    // Vertex 2 is (1000, 1000), so its box now runs from 1001 to 1000.
    inverted.vertices[2].minX = inverted.vertices[2].maxX + 1;
    auto invertedZ = square;
    invertedZ.vertices[1].minZ = invertedZ.vertices[1].maxZ + 1;
    auto farVertex = square;
    // Only the lower bound moves, so the box is still in order and it is the range limit that is
    // broken.
    farVertex.vertices[0].minX = -400000001;
    auto farPosition = square;
    // All vertices remain in range here; the polygon's own position is enough to have it refused.
    farPosition.zUm2 = 400000001;
    auto polygonWithRadius = square;
    polygonWithRadius.radiusUm2 = 5;
    auto diskWithVertices = gDisk(5000, 5000, 10);
    diskWithVertices.vertices = square.vertices;
    struct Case {
        const char* name;
        TqAnalyticPlacedFootprint a;
        std::int64_t gap;
    };
    // The disk with radius 100000001 is centred at 250000000, inside the position limit, so the
    // radius is the only thing wrong with it. A polygon must have radius 0, just as a disk must
    // have no vertices.
    const Case cases[] = {
        {"gap 200000001", gDisk(5000, 5000, 10), 200000001},
        {"gap -1", gDisk(5000, 5000, 10), -1},
        {"disk radius 0", gDisk(5000, 5000, 0), 0},
        {"disk radius 100000001", gDisk(500000000 / 2, 0, 100000001), 0},
        {"disk beyond range", gDisk(400000001, 0, 10), 0},
        {"disk with vertices", diskWithVertices, 0},
        {"polygon of 2 vertices", gRing(2), 0},
        {"polygon of 257 vertices", gRing(257), 0},
        {"vertex box minX > maxX", inverted, 0},
        {"vertex box minZ > maxZ", invertedZ, 0},
        {"vertex beyond range", farVertex, 0},
        {"polygon position beyond range", farPosition, 0},
        {"polygon with a radius", polygonWithRadius, 0},
    };
    // This rectangle is valid and about 8000000 units from the small shapes near the origin. If
    // the disk of radius 0, for example, were accepted at gap 0, the answer would be Clear, not
    // Inconclusive.
    const auto other = gRect(-9000000, 0, -8000000, 1000);
    // Each refused footprint is tried in both positions, so validation has to cover both
    // arguments. The check after the loop uses the largest accepted values: the disk reaches down
    // to x = 300000000 and the ring ends at x = 255, so a gap of 200000000 is Clear.
    for (const Case& c : cases) {
        EXPECT_EQ(gTqAnalyticFootprintsClear(c.a, other, c.gap), Outcome::Inconclusive) << c.name;
        EXPECT_EQ(gTqAnalyticFootprintsClear(other, c.a, c.gap), Outcome::Inconclusive) << c.name;
    }
    // The range limits themselves are accepted.
    EXPECT_EQ(gTqAnalyticFootprintsClear(gDisk(400000000, 0, 100000000), gRing(256), 200000000), Outcome::Clear);
}

}  // namespace
}  // namespace footprint_clearance_test
}  // namespace zarncli
