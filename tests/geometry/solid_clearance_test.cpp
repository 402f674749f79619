/*
 * Tests the verdict on two placed solids: Clear when their distance is proved above a gap, Blocked
 * when it is proved below, Inconclusive when neither is proved or the input is refused. The
 * fixture builds descriptors from definitions, a helper places them, and the cases compare the
 * verdict and the work counters. Definitions are in micrometres, while placements, footprints and
 * gaps count half micrometres, so a diameter of 1000 spans 2000 in a placement. Further tests
 * cover swapped arguments, heap use of the queries and the closest-point step on a simplex.
 */
#include "geometry/solid_clearance.h"

#include <gtest/gtest.h>

#include "geometry/analytic_builder.h"
#include "geometry/analytic_test_shapes.h"
#include "geometry/box_clearance.h"
#include "geometry/envelope_fit.h"

// Counts the allocations of this test program, to prove that the solver's inner-loop queries
// make none.
#include "support/counting_new.h"

namespace zarncli {
namespace solid_clearance_test {
namespace {

using Outcome = TqAnalyticClearOutcome;

using testing_shapes::gDescriptorOf;
using testing_shapes::gSquareLevel;

// A waisted apex shape (not convex): a 2 m square, a 0.8 m square above it, the 2 m square again.
TqLevelsShapeDefinition gWaist() {
    // The arguments are the height and the low and high coordinate of the square. The middle
    // square runs from 600000 to 1400000, which leaves it 800000 wide; narrowing and then widening
    // is what breaks convexity.
    return {{gSquareLevel(0, 0, 2000000), gSquareLevel(1000000, 600000, 1400000), gSquareLevel(2000000, 0, 2000000)}};
}

// The placement keeps the address of d, so the descriptor must outlive it; passing a temporary
// would leave a dangling pointer. The final 1 is the vertical sign, for which 0 is refused.
TqAnalyticPlacedSolid gAt(const TqAnalyticShapeDescriptor& d, std::int64_t x, std::int64_t z, std::int32_t h = 0) {
    return {&d, x, z, h, 0, 1};
}

struct Counters {
    std::uint32_t runs;
    // Pairs of parts settled by their bounding boxes alone, which therefore add nothing to the
    // runs.
    std::uint32_t boxSeparated;
    std::uint32_t iterations;  // exact count, or a lower bound when atLeast
    // Set where the number of steps depends on how the solver converges, so that the row does not
    // pin it.
    bool atLeast;
};

// The name is attached to each check because the callers loop over tables. Runs that hit the
// iteration limit are not compared here; the callers that care check them separately.
void oExpectCounters(const TqAnalyticConvexDistanceStats& s, const Counters& c, const char* name) {
    EXPECT_EQ(s.distanceRuns, c.runs) << name;
    EXPECT_EQ(s.boxSeparatedPairs, c.boxSeparated) << name;
    if (c.atLeast) {
        EXPECT_GE(s.iterations, c.iterations) << name;
    } else {
        EXPECT_EQ(s.iterations, c.iterations) << name;
    }
}

// GoogleTest builds a new fixture for each test, and the placements made in a test point into its
// members, so they must not outlive it.
class SolidClearanceTest : public ::testing::Test {
protected:
    const TqAnalyticShapeDescriptor cylinder = gDescriptorOf(TqCylinderDefinition{2000, 1000, TqShapeMount::upright});
    // The numbers are axis length, large diameter, mount and small diameter. The large rim has a
    // radius of 300000 micrometres, or 600000 in placement units, so two of them placed 1800002
    // apart along z leave 1800002 - 1200000 = 600002.
    const TqAnalyticShapeDescriptor laidFrustum =
        gDescriptorOf(TqFrustumDefinition{400000, 600000, TqShapeMount::laidDown, 400000});
    const TqAnalyticShapeDescriptor laidCylinder =
        gDescriptorOf(TqCylinderDefinition{400000, 600000, TqShapeMount::laidDown});
    const TqAnalyticShapeDescriptor box = gDescriptorOf(TqBoxDefinition{100000, 100000, 100000});
    const TqAnalyticShapeDescriptor waist = gDescriptorOf(gWaist());
    const TqAnalyticShapeDescriptor ball = gDescriptorOf(TqSphereDefinition{100000});
};

TEST_F(SolidClearanceTest, DescriptorsAreTheIntendedOnes) {
    // A malformed descriptor would make the other tests fail for the wrong reason, so the shapes
    // are validated on their own.
    for (const auto* d : {&cylinder, &laidFrustum, &laidCylinder, &box, &waist, &ball}) {
        EXPECT_EQ(gValidateTqAnalyticShapeDescriptor(*d).code, TqAnalyticShapeDiagnosticCode::Ok);
    }
    EXPECT_FALSE(waist.qApexConvex);
    // Two bands of four side faces give 8 * 2 = 16 triangles, and the square bottom and top add 2
    // each.
    EXPECT_EQ(waist.apexTriangles.size(), 20u);
}

// The cylinders are 1000 micrometres thick, which is 2000 in placement units, so centres 3000
// apart leave 1000. A gap of 600 is then Clear, 1001 is Blocked, and 1000 itself can be proved
// neither way.
TEST_F(SolidClearanceTest, WorkedPairsWithTheirCounters) {
    struct Case {
        const char* name;
        TqAnalyticPlacedSolid a;
        TqAnalyticPlacedSolid b;
        std::int64_t gap;
        Outcome want;
        Counters counters;
    };
    // In the overlap rows the boxes are 200000 wide in placement units and 50000 apart, so they
    // share 150000. No distance is below 0, so gap 0 cannot be proved violated, whereas a gap of 1
    // can.
    const Case cases[] = {
        // Upright cylinders whose surfaces are exactly 1000 Um2 apart.
        {"cylinders, gap below", gAt(cylinder, 0, 0), gAt(cylinder, 3000, 0), 600, Outcome::Clear, {1, 0, 1, false}},
        {"cylinders, gap equal",
         gAt(cylinder, 0, 0),
         gAt(cylinder, 3000, 0),
         1000,
         Outcome::Inconclusive,
         {1, 0, 1, false}},
        {"cylinders, gap above", gAt(cylinder, 0, 0), gAt(cylinder, 3000, 0), 1001, Outcome::Blocked, {1, 0, 1, false}},
        // Laid frustums whose large rims are 600002, 599998 and 600000 Um2 apart.
        {"frustums apart",
         gAt(laidFrustum, 0, 0),
         gAt(laidFrustum, 0, 1800002),
         600000,
         Outcome::Clear,
         {1, 0, 1, true}},
        {"frustums near",
         gAt(laidFrustum, 0, 0),
         gAt(laidFrustum, 0, 1799998),
         600000,
         Outcome::Blocked,
         {1, 0, 1, true}},
        {"cylinder and frustum apart",
         gAt(laidCylinder, 0, 0, 30000),
         gAt(laidFrustum, 6000000, 0, 120000),
         600000,
         Outcome::Clear,
         {1, 0, 1, true}},
        {"cylinder and frustum overlapping",
         gAt(laidCylinder, 0, 0, 30000),
         gAt(laidFrustum, 0, 0, 120000),
         600000,
         Outcome::Blocked,
         {1, 0, 1, true}},
        {"overlap at gap 0", gAt(box, 0, 0), gAt(box, 50000, 0), 0, Outcome::Inconclusive, {1, 0, 1, true}},
        {"overlap with a gap", gAt(box, 0, 0), gAt(box, 50000, 0), 1, Outcome::Blocked, {1, 0, 1, true}},
        {"boxes far apart", gAt(box, 0, 0), gAt(box, 5000000, 0), 1000, Outcome::Clear, {1, 0, 1, true}},
        // Every boundary triangle of the waist against the one part of the box, by boxes alone.
        {"waist and a far box", gAt(waist, 0, 0), gAt(box, 8000000, 0), 1000, Outcome::Clear, {0, 20, 0, false}},
        {"far box and waist", gAt(box, 8000000, 0), gAt(waist, 0, 0), 1000, Outcome::Clear, {0, 20, 0, false}},
    };
    for (const Case& c : cases) {
        TqAnalyticConvexDistanceStats stats;
        EXPECT_EQ(gTqAnalyticSolidsClear(c.a, c.b, c.gap, &stats), c.want) << c.name;
        oExpectCounters(stats, c.counters, c.name);
        EXPECT_EQ(stats.iterationLimitRuns, 0u) << c.name;
        // The statistics are optional, and leaving them out must not change the verdict.
        EXPECT_EQ(gTqAnalyticSolidsClear(c.a, c.b, c.gap, nullptr), c.want) << c.name;
    }
    // Exactly at the gap: never proved violated.
    EXPECT_NE(gTqAnalyticSolidsClear(gAt(laidFrustum, 0, 0), gAt(laidFrustum, 0, 1800000), 600000, nullptr),
              Outcome::Blocked);
}

// Each row has a single fault, placed now on the first and now on the second solid, since both
// have to be checked.
TEST_F(SolidClearanceTest, RefusalsAnswerInconclusiveWithZeroCounters) {
    // Headings run from 0 up to but not including 360000; this row and the next stand just outside
    // at either end.
    TqAnalyticPlacedSolid badHeading = gAt(box, 0, 0, 360000);
    TqAnalyticPlacedSolid negativeHeading = gAt(box, 0, 0, -1);
    TqAnalyticPlacedSolid flatSign = gAt(box, 0, 0);
    flatSign.verticalSign = 0;
    TqAnalyticPlacedSolid farAway = gAt(box, 400000001, 0);
    TqAnalyticPlacedSolid noDescriptor = gAt(box, 0, 0);
    noDescriptor.descriptor = nullptr;
    // Far enough from the origin that a well-formed query against a box there would be Clear, so
    // an Inconclusive answer must come from the refusal.
    const TqAnalyticPlacedSolid ok = gAt(box, 5000000, 0);
    // A small sphere inside the waist touches none of its boundary triangles, which therefore
    // could not see it; its bounds (exact for a sphere) lie inside the waist's bounds.
    const TqAnalyticPlacedSolid inner = gAt(ball, 0, 0);
    struct Case {
        const char* name;
        TqAnalyticPlacedSolid a;
        TqAnalyticPlacedSolid b;
        std::int64_t gap;
    };
    const Case cases[] = {
        {"gap -1", ok, gAt(box, 0, 0), -1},
        {"gap 200000001", ok, gAt(box, 0, 0), 200000001},
        {"heading 360000", ok, badHeading, 0},
        {"heading -1", negativeHeading, ok, 0},
        {"vertical sign 0", flatSign, ok, 0},
        {"position out of range", ok, farAway, 0},
        {"no descriptor", noDescriptor, ok, 0},
        {"sphere inside the waist's bounds", gAt(waist, 0, 0), inner, 0},
        {"waist around the sphere", inner, gAt(waist, 0, 0), 1000},
    };
    for (const Case& c : cases) {
        // The counters start at 7 so that a refusal which leaves them untouched fails; the call
        // has to reset them to zero.
        TqAnalyticConvexDistanceStats stats{7, 7, 7, 7};
        EXPECT_EQ(gTqAnalyticSolidsClear(c.a, c.b, c.gap, &stats), Outcome::Inconclusive) << c.name;
        oExpectCounters(stats, {0, 0, 0, false}, c.name);
        EXPECT_EQ(stats.iterationLimitRuns, 0u) << c.name;
    }
}

// A box in the notch of an L: exactly at the gap from the notch's side wall (part 1, not
// provable either way) and within the gap of its floor (part 3, the last pair).
TEST_F(SolidClearanceTest, ALaterBlockedPairOutweighsAnEarlierUnprovedOne) {
    // The outside of 500000 micrometres spans -500000 to 500000 in placement units. The notch
    // takes 200000 of it and leaves 300000, that is 600000 units, so the inner corner lies at
    // -500000 + 600000 = 100000 on both axes.
    const TqAnalyticShapeDescriptor l =
        gDescriptorOf(TqLPrismDefinition{100000, TqNotchQuadrant::positiveXPositiveZ, 200000, 200000, 500000, 500000});
    // The box reaches 50000 units from its centre in x and z. At x 250000 its near face is at
    // 200000, exactly 100000 from the wall; at z 350000 and 200000 its near face is 200000 and
    // 50000 from the floor.
    const TqAnalyticShapeDescriptor small = gDescriptorOf(TqBoxDefinition{100000, 50000, 50000});
    ASSERT_EQ(l.footprintUm2[2], (TqAnalyticPointUm2{100000, 500000}));
    ASSERT_EQ(l.footprintUm2[3], (TqAnalyticPointUm2{100000, 100000}));
    ASSERT_EQ(gTqAnalyticPartCount(l), 4u);
    const std::int64_t gap = 100000;
    // One object serves several calls. The count is 4 after the first and again after the second,
    // not 8, since each call starts from zero.
    TqAnalyticConvexDistanceStats stats;
    // Floor 200000 away: only the wall pair stays unproved.
    EXPECT_EQ(gTqAnalyticSolidsClear(gAt(small, 250000, 350000), gAt(l, 0, 0), gap, &stats), Outcome::Inconclusive);
    EXPECT_EQ(stats.distanceRuns, 4u);
    // Floor 50000 away.
    EXPECT_EQ(gTqAnalyticSolidsClear(gAt(small, 250000, 200000), gAt(l, 0, 0), gap, &stats), Outcome::Blocked);
    // Still one run for each of the four parts: the unproved wall pair must not end the search, or
    // the violation at the floor would be missed.
    EXPECT_EQ(stats.distanceRuns, 4u);
    // Wall and floor both beyond the gap.
    EXPECT_EQ(gTqAnalyticSolidsClear(gAt(small, 250001, 350000), gAt(l, 0, 0), gap, &stats), Outcome::Clear);
}

// The two orders need not give the same answer. One may find a proof where the other stays
// Inconclusive; what must not happen is one proof against the other.
TEST_F(SolidClearanceTest, OrderOfTheSolidsDoesNotChangeTheAnswer) {
    const TqAnalyticPlacedSolid pairs[][2] = {
        {gAt(laidCylinder, 0, 0, 30000), gAt(laidFrustum, 2000000, 100000, 120000)},
        {gAt(cylinder, 0, 0, 45000), gAt(box, 103000, 2000, 17000)},
        {gAt(waist, 0, 0, 10000), gAt(laidFrustum, 2600000, 0, 90000)},
    };
    for (const auto& p : pairs) {
        for (std::int64_t gap : {0, 1000, 100000, 600000}) {
            const Outcome ab = gTqAnalyticSolidsClear(p[0], p[1], gap, nullptr);
            const Outcome ba = gTqAnalyticSolidsClear(p[1], p[0], gap, nullptr);
            // Both are certificates, so they can never contradict each other.
            EXPECT_FALSE((ab == Outcome::Clear && ba == Outcome::Blocked) ||
                         (ab == Outcome::Blocked && ba == Outcome::Clear));
        }
    }
}

TEST_F(SolidClearanceTest, InnerLoopQueriesDoNotAllocate) {
    const TqAnalyticShapeDescriptor sphere = gDescriptorOf(TqSphereDefinition{100000});
    const TqAnalyticPlacedSolid a = gAt(laidCylinder, 0, 0, 30000);
    const TqAnalyticPlacedSolid b = gAt(laidFrustum, 2000000, 100000, 120000);
    const TqAnalyticPlacedSolid c = gAt(cylinder, 0, 0, 45000);
    TqAnalyticPlacedFootprint fa;
    TqAnalyticPlacedFootprint fb;
    // The footprints own heap memory, so they are built before the counter is read.
    ASSERT_TRUE(qTqAnalyticPlacedFullBaseFootprint(gAt(box, 0, 0, 1000), fa));
    ASSERT_TRUE(qTqAnalyticPlacedFullBaseFootprint(gAt(box, 900000, 0, 30000), fb));
    TqAnalyticConvexDistanceStats stats;
    // Between this line and the comparison stand just the queries and plain locals. A test macro
    // or a container placed in between could allocate and spoil the count.
    const std::size_t before = zarntest::gAllocations;
    std::uint32_t answers = 0;
    // Summing the verdicts uses every result without an assertion inside the measured stretch.
    answers += static_cast<std::uint32_t>(gTqAnalyticSolidsClear(a, b, 600000, &stats));
    answers += static_cast<std::uint32_t>(gTqAnalyticSolidsClear(c, gAt(sphere, 5000, 0), 600000, &stats));
    answers += static_cast<std::uint32_t>(gTqAnalyticSolidBoxClear(a, {1500000, 0, 0, 1600000, 10, 10}, 600, &stats));
    answers += static_cast<std::uint32_t>(gTqAnalyticFootprintsClear(fa, fb, 1000));
    answers += static_cast<std::uint32_t>(gTqAnalyticSolidWithinClippedSphere(a, 0, 5000000, 0, 5000000));
    TqAnalyticBoxUm2 bounds;
    answers += qTqAnalyticPlacedSolidBounds(b, bounds) ? 1 : 0;
    EXPECT_EQ(zarntest::gAllocations, before);
    EXPECT_GT(answers, 0u);
    // The counter sees allocations: a placed footprint owns its vertex list.
    ASSERT_TRUE(qTqAnalyticPlacedFullBaseFootprint(gAt(box, 0, 0, 1000), fa));
    // Proves that the counter is alive; if it never moved, the comparison above would pass for any
    // code.
    EXPECT_GT(zarntest::gAllocations, before);
}

TEST(SimplexClosestPointTest, FindsTheNearestFeatureAndReducesTheSimplex) {
    // Pairs the rounded coordinates with an interval box made from the same numbers, the two forms
    // that the closest-point step works with.
    auto gPoint = [](double x, double y, double z) {
        return TqAnalyticSupportPoint{x, y, z, gTqIntervalBox3Point(x, y, z)};
    };
    struct Case {
        const char* name;
        std::vector<TqAnalyticSupportPoint> points;
        double vx, vy, vz;
        // Number of points left after the reduction. Points that do not support the nearest
        // feature must be dropped from the simplex.
        std::uint32_t kept;
    };
    // In the clamped edge the line's nearest point to the origin would be (0, 1, 0), outside the
    // segment from x 1 to 5, so the end (1, 1, 0) remains alone. In the triangle the origin
    // projects to weights 1/2, 1/4 and 1/4, so three points stay. The tetrahedron adds (0, 0, 9)
    // behind that face, and it must go again.
    const Case cases[] = {
        {"vertex", {gPoint(3, 4, 0)}, 3, 4, 0, 1},
        {"edge interior", {gPoint(-2, 1, 0), gPoint(2, 1, 0)}, 0, 1, 0, 2},
        {"edge clamps to its nearer end", {gPoint(1, 1, 0), gPoint(5, 1, 0)}, 1, 1, 0, 1},
        {"triangle interior", {gPoint(-1, -1, 2), gPoint(3, -1, 2), gPoint(-1, 3, 2)}, 0, 0, 2, 3},
        {"tetrahedron face", {gPoint(-1, -1, 2), gPoint(3, -1, 2), gPoint(-1, 3, 2), gPoint(0, 0, 9)}, 0, 0, 2, 3},
    };
    for (const Case& c : cases) {
        TqAnalyticSimplex s;
        for (const auto& p : c.points) s.points[s.count++] = p;
        double vx = 0, vy = 0, vz = 0;
        TqIntervalBox3 box;
        ASSERT_TRUE(qTqAnalyticSimplexClosestPoint(s, vx, vy, vz, box)) << c.name;
        EXPECT_NEAR(vx, c.vx, 1e-12) << c.name;
        EXPECT_NEAR(vy, c.vy, 1e-12) << c.name;
        EXPECT_NEAR(vz, c.vz, 1e-12) << c.name;
        EXPECT_EQ(s.count, c.kept) << c.name;
        // Stricter than the tolerance above: the interval box must contain the exact answer, since
        // proofs may rest on it.
        EXPECT_TRUE(box.xLo <= c.vx && c.vx <= box.xHi && box.yLo <= c.vy && c.vy <= box.yHi && box.zLo <= c.vz &&
                    c.vz <= box.zHi)
            << c.name;
    }
    // Without points there is no nearest feature, and the function reports this by returning
    // false.
    TqAnalyticSimplex empty;
    double vx, vy, vz;
    TqIntervalBox3 box;
    EXPECT_FALSE(qTqAnalyticSimplexClosestPoint(empty, vx, vy, vz, box));
}

}  // namespace
}  // namespace solid_clearance_test
}  // namespace zarncli
