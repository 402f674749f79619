/*
 * Checks the three-way answer and the work counters of the clearance query between a placed solid
 * and an axis-aligned box. The expected answers come from shapes whose distances can be worked out
 * by hand. Questions outside the accepted input must answer Inconclusive and clear the counters.
 * The last test looks one step deeper, at the support point of the difference between a part and a
 * box.
 */
#include "geometry/box_clearance.h"

#include <gtest/gtest.h>

#include "geometry/analytic_builder.h"
#include "geometry/analytic_test_shapes.h"

namespace zarncli {
namespace box_clearance_test {
namespace {

using Outcome = TqAnalyticClearOutcome;

using testing_shapes::gDescriptorOf;
using testing_shapes::gSquareLevel;

// The result keeps a pointer to d, so the descriptor must outlive it. The fixture members do; a
// temporary descriptor would leave the pointer dangling.
TqAnalyticPlacedSolid gAt(const TqAnalyticShapeDescriptor& d, std::int64_t x = 0, std::int64_t z = 0) {
    return {&d, x, z, 0, 0, 1};
}

class BoxClearanceTest : public ::testing::Test {
protected:
    const TqAnalyticShapeDescriptor laidFrustum =
        gDescriptorOf(TqFrustumDefinition{400000, 600000, TqShapeMount::laidDown, 400000});
    const TqAnalyticShapeDescriptor cylinder =
        gDescriptorOf(TqCylinderDefinition{300000, 200000, TqShapeMount::upright});
    const TqAnalyticShapeDescriptor sphere = gDescriptorOf(TqSphereDefinition{300000});
    // Waisted, so not convex: boundary triangles only.
    const TqAnalyticShapeDescriptor waist = gDescriptorOf(TqLevelsShapeDefinition{
        {gSquareLevel(0, 0, 2000000), gSquareLevel(1000000, 600000, 1400000), gSquareLevel(2000000, 0, 2000000)}});
};

TEST_F(BoxClearanceTest, WorkedBoxesWithTheirCounters) {
    ASSERT_FALSE(waist.qApexConvex);
    // The frustum rows sit 2 units either side of the gap: 1000002 - 400000 = 600002 is Clear at
    // 600000, and 999998 gives 599998, Blocked. For the waist, three square levels have 16 side
    // and 4 cap triangles; the bounds separate those 20 pairs from the box, so no distance run is
    // needed.
    struct Case {
        const char* name;
        TqAnalyticPlacedSolid solid;
        TqAnalyticBoxUm2 box;
        std::int64_t gap;
        Outcome want;
        std::uint32_t runs;
        std::uint32_t boxSeparated;
    };
    // The frustum's small end face lies at x = 400000.
    const Case cases[] = {
        {"beyond the gap", gAt(laidFrustum), {1000002, 599999, -1, 1200000, 600001, 1}, 600000, Outcome::Clear, 1, 0},
        {"within the gap", gAt(laidFrustum), {999998, 599999, -1, 1200000, 600001, 1}, 600000, Outcome::Blocked, 1, 0},
        {"box around a cylinder, gap 1",
         gAt(cylinder),
         {-300000, -10, -300000, 300000, 700000, 300000},
         1,
         Outcome::Blocked,
         1,
         0},
        {"box around a cylinder, gap 0",
         gAt(cylinder),
         {-300000, -10, -300000, 300000, 700000, 300000},
         0,
         Outcome::Inconclusive,
         1,
         0},
        {"far face of a sphere",
         gAt(sphere, 100, -100),
         {5000000, 0, 0, 5100000, 100, 100},
         100000,
         Outcome::Clear,
         1,
         0},
        {"far from the waist", gAt(waist), {9000000, 0, 0, 9100000, 100, 100}, 100000, Outcome::Clear, 0, 20},
    };
    for (const Case& c : cases) {
        TqAnalyticConvexDistanceStats stats;
        EXPECT_EQ(gTqAnalyticSolidBoxClear(c.solid, c.box, c.gap, &stats), c.want) << c.name;
        EXPECT_EQ(stats.distanceRuns, c.runs) << c.name;
        EXPECT_EQ(stats.boxSeparatedPairs, c.boxSeparated) << c.name;
        // A distance run takes at least one iteration, so a smaller count would mean that a run
        // went unrecorded.
        EXPECT_GE(stats.iterations, c.runs) << c.name;
        EXPECT_EQ(stats.iterationLimitRuns, 0u) << c.name;
    }
    // Here the distance is 1000000 - 400000 = 600000, exactly the gap. Rounding may leave the
    // answer undecided, so Clear and Inconclusive both pass, but Blocked would be false.
    EXPECT_NE(gTqAnalyticSolidBoxClear(gAt(laidFrustum), {1000000, 599999, -1, 1200000, 600001, 1}, 600000, nullptr),
              Outcome::Blocked);
}

TEST_F(BoxClearanceTest, RefusalsAnswerInconclusiveWithZeroCounters) {
    const TqAnalyticBoxUm2 good{5000000, 0, 0, 5100000, 100, 100};
    TqAnalyticPlacedSolid badHeading = gAt(sphere);
    // One past the last accepted heading, 359999; a full turn is not folded back to 0.
    badHeading.headingMilliDeg = 360000;
    struct Case {
        const char* name;
        TqAnalyticPlacedSolid solid;
        TqAnalyticBoxUm2 box;
        std::int64_t gap;
    };
    // The sphere rows each break one condition of a question that is otherwise well formed. The
    // waist row is well formed, but its box lies about 640000 units from the narrow middle at x =
    // 800000, in the hollow that the outer bounds of 2000000 cover.
    const Case cases[] = {
        {"gap -1", gAt(sphere), good, -1},
        {"gap 200000001", gAt(sphere), good, 200000001},
        {"heading 360000", badHeading, good, 0},
        {"flat box", gAt(sphere), {5000000, 0, 0, 5000000, 100, 100}, 0},
        {"inverted box", gAt(sphere), {5000000, 100, 0, 5100000, 0, 100}, 0},
        {"box beyond range", gAt(sphere), {5000000, 0, 0, 400000001, 100, 100}, 0},
        // In the waist's hollow, touching nothing, but inside its bounds.
        {"box inside the waist's bounds", gAt(waist), {1500000, 1900000, -100000, 1700000, 2100000, 100000}, 0},
    };
    for (const Case& c : cases) {
        // The counters start non-zero so that a refusal which returns without resetting them is
        // noticed.
        TqAnalyticConvexDistanceStats stats{5, 5, 5, 5};
        EXPECT_EQ(gTqAnalyticSolidBoxClear(c.solid, c.box, c.gap, &stats), Outcome::Inconclusive) << c.name;
        EXPECT_EQ(stats.distanceRuns + stats.boxSeparatedPairs + stats.iterations + stats.iterationLimitRuns, 0u)
            << c.name;
    }
}

TEST_F(BoxClearanceTest, SupportPointTakesTheBoxMaximumOnZeroComponents) {
    const TqAnalyticPlacedSolid s = gAt(sphere);
    const TqAnalyticBoxUm2 box{10, 20, 30, 40, 50, 60};
    const TqAnalyticPartBoxContext context{{&sphere, 0}, &s, box};
    TqAnalyticSupportPoint p;
    // v = (-0, 0, -1): the sphere's point for (0, 0, 1) minus the corner (maxX, maxY, minZ).
    ASSERT_TRUE(qTqAnalyticPartBoxSupportPoint(context, -0.0, 0.0, -1.0, p));
    // The sphere has radius 300000 and centre (0, 300000, 0), so its point for (0, 0, 1) is (0,
    // 300000, 300000). Subtracting the corner (40, 50, 30) gives (-40, 299950, 299970). A -0.0
    // treated as negative would pick minX and give -10.
    EXPECT_DOUBLE_EQ(p.x, 0.0 - 40);
    EXPECT_DOUBLE_EQ(p.y, 300000.0 - 50);
    EXPECT_DOUBLE_EQ(p.z, 300000.0 - 30);
    EXPECT_TRUE(p.box.xLo <= p.x && p.x <= p.box.xHi && p.box.zLo <= p.z && p.z <= p.box.zHi);
    // minX equals maxX here, so the box has no volume and the call must refuse it.
    const TqAnalyticPartBoxContext flat{{&sphere, 0}, &s, {10, 20, 30, 10, 50, 60}};
    EXPECT_FALSE(qTqAnalyticPartBoxSupportPoint(flat, 1.0, 0.0, 0.0, p));
}

}  // namespace
}  // namespace box_clearance_test
}  // namespace zarncli
