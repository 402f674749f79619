/*
 * Checks whether a placed solid stays inside a vertical cylinder, inside a sphere, above a height,
 * or within all three at once. A shared fixture owns the shape descriptors, a helper combines one
 * with a position, heading, base height and vertical sign, and each case compares the answer with
 * a reach worked out by hand. Exact contact with a cylinder or sphere is expected to be
 * Inconclusive, but exact contact with a height is Clear. Refused input gives Inconclusive too,
 * unless another limit already proves Blocked.
 */
#include "geometry/envelope_fit.h"

#include <gtest/gtest.h>

#include "geometry/analytic_builder.h"
#include "geometry/analytic_test_shapes.h"

namespace zarncli {
namespace envelope_fit_test {
namespace {

using Outcome = TqAnalyticClearOutcome;

using testing_shapes::gDescriptorOf;

// The result keeps a pointer to `d`, not a copy, so the descriptor must outlive it and a temporary
// must not be passed. Headings are in thousandths of a degree (45000 is 45 degrees). A sign of -1
// hangs the solid down from `baseY` instead of standing it on that height.
TqAnalyticPlacedSolid gAt(const TqAnalyticShapeDescriptor& d, std::int64_t x, std::int64_t z, std::int32_t heading,
                          std::int64_t baseY = 0, std::int32_t sign = 1) {
    return {&d, x, z, heading, baseY, sign};
}

class EnvelopeTest : public ::testing::Test {
protected:
    // The first value is the height and counts double in the units of the tests: 100000 gives a
    // solid 200000 high. The other two act as half sizes there, so a corner lies 400000 and 200000
    // from the centre.
    const TqAnalyticShapeDescriptor box = gDescriptorOf(TqBoxDefinition{100000, 400000, 200000});
    // Half sizes 3 and 4 put the corners at exactly 5, a whole number, which makes exact contact
    // testable.
    const TqAnalyticShapeDescriptor small = gDescriptorOf(TqBoxDefinition{10, 3, 4});
    const TqAnalyticShapeDescriptor laidCylinder =
        gDescriptorOf(TqCylinderDefinition{400000, 600000, TqShapeMount::laidDown});
    // Radius 300000 and full height 800000, since the first value is the distance from the middle
    // of the axis to either rim.
    const TqAnalyticShapeDescriptor upright =
        gDescriptorOf(TqCylinderDefinition{400000, 300000, TqShapeMount::upright});
    const TqAnalyticShapeDescriptor sphere = gDescriptorOf(TqSphereDefinition{500000});
    // The origin is a corner of the lower outline, not its centre. The farthest point is therefore
    // (1000, 1000), at sqrt(2000000) = 1414.2, and the smaller upper outline, ending at (700,
    // 700), never decides the reach.
    const TqAnalyticShapeDescriptor apex = gDescriptorOf(TqLevelsShapeDefinition{
        {{0, {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}}}, {1000, {{300, 300}, {300, 700}, {700, 700}, {700, 300}}}}});
};

TEST_F(EnvelopeTest, RadialCylinder) {
    struct Case {
        const char* name;
        TqAnalyticPlacedSolid solid;
        std::int64_t radius;
        Outcome want;
    };
    // The refused heading is paired with a radius of 10000000, far beyond the box's reach, so
    // ignoring the bad heading would show up as Clear. The position out of range would show up as
    // Blocked. A radius of 0 is a valid limit that nothing here fits, while -1 is refused.
    const Case cases[] = {
        // Corners at sqrt(200000000000) = 447213.6 from the axis.
        {"box at 45 degrees, outside", gAt(box, 0, 0, 45000), 447215, Outcome::Clear},
        {"box at 45 degrees, inside", gAt(box, 0, 0, 45000), 447212, Outcome::Blocked},
        {"corner exactly on the cylinder", gAt(small, 0, 0, 0), 5, Outcome::Inconclusive},
        {"corner just inside", gAt(small, 0, 0, 0), 6, Outcome::Clear},
        {"radius -1", gAt(box, 0, 0, 0), -1, Outcome::Inconclusive},
        {"radius 0", gAt(box, 0, 0, 0), 0, Outcome::Blocked},
        // At a quarter turn the laid axis runs along Z: rims in the planes Z = -+400000, so the
        // reach is (1000000 + 600000, 400000), sqrt(2720000000000) = 1649242.2.
        {"laid cylinder turned", gAt(laidCylinder, 1000000, 0, 90000), 1649243, Outcome::Clear},
        {"laid cylinder turned, blocked", gAt(laidCylinder, 1000000, 0, 90000), 1649242, Outcome::Blocked},
        // Not turned: rims in the planes X = 1000000 -+ 400000, reach sqrt(1400000^2 + 600000^2).
        {"laid cylinder", gAt(laidCylinder, 1000000, 0, 0), 1523155, Outcome::Clear},
        {"laid cylinder, blocked", gAt(laidCylinder, 1000000, 0, 0), 1523154, Outcome::Blocked},
        {"upright cylinder off the axis", gAt(upright, 30000, 40000, 17000), 350001, Outcome::Clear},
        {"upright cylinder off the axis, touching", gAt(upright, 30000, 40000, 17000), 350000, Outcome::Inconclusive},
        {"sphere off the axis", gAt(sphere, 0, -100000, 0), 600001, Outcome::Clear},
        {"sphere off the axis, blocked", gAt(sphere, 0, -100000, 0), 599999, Outcome::Blocked},
        {"apex at a quarter turn", gAt(apex, 0, 0, 90000), 1415, Outcome::Clear},
        {"apex at a quarter turn, blocked", gAt(apex, 0, 0, 90000), 1414, Outcome::Blocked},
        {"refused heading", gAt(box, 0, 0, 360000), 10000000, Outcome::Inconclusive},
        {"position out of range", gAt(box, 400000001, 0, 0), 10000000, Outcome::Inconclusive},
    };
    for (const Case& c : cases) EXPECT_EQ(gTqAnalyticSolidWithinRadialCylinder(c.solid, c.radius), c.want) << c.name;
}

TEST_F(EnvelopeTest, SphereAndHeight) {
    // The sphere's centre is at 500000 above its base; the test sphere is centred there.
    EXPECT_EQ(gTqAnalyticSolidWithinSphere(gAt(sphere, 0, 0, 0), 500000, 500001), Outcome::Clear);
    // The reach equals the radius here, so neither side is proven.
    EXPECT_EQ(gTqAnalyticSolidWithinSphere(gAt(sphere, 0, 0, 0), 500000, 500000), Outcome::Inconclusive);
    EXPECT_EQ(gTqAnalyticSolidWithinSphere(gAt(sphere, 0, 0, 0), 500000, 499999), Outcome::Blocked);
    // Hanging from a base at 2000000, its centre is at 1500000.
    EXPECT_EQ(gTqAnalyticSolidWithinSphere(gAt(sphere, 0, 0, 0, 2000000, -1), 1500000, 500001), Outcome::Clear);
    // An upright cylinder's rims reach sqrt(300000^2 + 400000^2) = 500000 from the middle of its axis.
    EXPECT_EQ(gTqAnalyticSolidWithinSphere(gAt(upright, 0, 0, 0), 400000, 500001), Outcome::Clear);
    EXPECT_EQ(gTqAnalyticSolidWithinSphere(gAt(upright, 0, 0, 0), 400000, 499999), Outcome::Blocked);
    // The centre height is one past the limit of 400000000. It is refused rather than reported as
    // Blocked, although the cylinder is nowhere near that sphere.
    EXPECT_EQ(gTqAnalyticSolidWithinSphere(gAt(upright, 0, 0, 0), 400000001, 500001), Outcome::Inconclusive);
    EXPECT_EQ(gTqAnalyticSolidWithinSphere(gAt(upright, 0, 0, 0), 400000, -1), Outcome::Inconclusive);

    struct Case {
        const char* name;
        TqAnalyticPlacedSolid solid;
        std::int64_t height;
        Outcome want;
    };
    // The limit is inclusive: a base at 1000 is Clear for height 1000 and Blocked for 1001.
    // Heights down to -400000000 are accepted. The last row shows that a bad heading is refused
    // even though turning a solid does not change its height.
    const Case cases[] = {
        {"upper spider, at the base", gAt(box, 0, 0, 0, 1000), 1000, Outcome::Clear},
        {"upper spider, below the base", gAt(box, 0, 0, 0, 1000), -400000000, Outcome::Clear},
        {"upper spider, above the base", gAt(box, 0, 0, 0, 1000), 1001, Outcome::Blocked},
        // Hanging: the lowest point is 1000 - 200000.
        {"lower spider, at the lowest point", gAt(box, 0, 0, 0, 1000, -1), -199000, Outcome::Clear},
        {"lower spider, above the lowest point", gAt(box, 0, 0, 0, 1000, -1), -198999, Outcome::Blocked},
        {"height out of range", gAt(box, 0, 0, 0, 1000), 400000001, Outcome::Inconclusive},
        {"vertical sign 0", gAt(box, 0, 0, 0, 1000, 0), 0, Outcome::Inconclusive},
        {"refused heading", gAt(box, 0, 0, -1, 1000), 0, Outcome::Inconclusive},
    };
    for (const Case& c : cases) EXPECT_EQ(gTqAnalyticSolidAtOrAboveHeight(c.solid, c.height), c.want) << c.name;
}

TEST_F(EnvelopeTest, ClippedSphere) {
    // The middle of the axis is at 1000 + 400000 = 401000, the sphere centre used below, so the
    // sphere needs more than 500000 and the cylinder more than 300000.
    const TqAnalyticPlacedSolid s = gAt(upright, 0, 0, 0, 1000);  // rims at 1000 and 801000
    struct Case {
        const char* name;
        std::int64_t lowerY, cylinderR, centreY, sphereR;
        Outcome want;
    };
    // Clear needs all three limits to hold, and one proven violation is enough for Blocked. In the
    // third row the base at 1000 is below 1001, so the answer stays Blocked although the centre
    // height 400000001 is refused. With no violation proven, a refused or touching limit makes the
    // whole answer Inconclusive.
    const Case cases[] = {
        {"inside all three", 0, 300001, 401000, 500001, Outcome::Clear},
        {"below the lowest height", 1001, 300001, 401000, 500001, Outcome::Blocked},
        {"below the lowest height, reach refused", 1001, 300001, 400000001, 500001, Outcome::Blocked},
        {"outside the cylinder", 0, 299999, 401000, 500001, Outcome::Blocked},
        {"outside the sphere", 0, 300001, 401000, 499999, Outcome::Blocked},
        {"touching the cylinder", 0, 300000, 401000, 500001, Outcome::Inconclusive},
        {"lowest height out of range", -400000001, 300001, 401000, 500001, Outcome::Inconclusive},
        {"negative radius", 0, -1, 401000, 500001, Outcome::Inconclusive},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gTqAnalyticSolidWithinClippedSphere(s, c.lowerY, c.cylinderR, c.centreY, c.sphereR), c.want)
            << c.name;
    }
}

TEST_F(EnvelopeTest, ReachRefusesWhatItCannotJudge) {
    TqAnalyticSolidReach reach;
    // One degree is not a quarter turn, so the squared distances come back as intervals, which
    // must still be well formed.
    EXPECT_TRUE(qTqAnalyticSolidReach(gAt(box, 0, 0, 1000), 0, reach));
    EXPECT_TRUE(reach.qAny);
    EXPECT_TRUE(qTqIntervalValid(reach.radialSq) && qTqIntervalValid(reach.centreSq));
    // The same `reach` is passed again on purpose: `qAny` was true after the first call, so a
    // refusal has to reset it and not leave the old result standing.
    EXPECT_FALSE(qTqAnalyticSolidReach(gAt(box, 0, 0, 0), 400000001, reach));
    EXPECT_FALSE(reach.qAny);
    // This is a copy, so the fixture's own descriptor keeps its matching kind and definition.
    TqAnalyticShapeDescriptor mismatched = upright;
    mismatched.definition = TqBoxDefinition{1, 1, 1};  // the kind says cylinder
    EXPECT_FALSE(qTqAnalyticSolidReach(gAt(mismatched, 0, 0, 0), 0, reach));
    TqAnalyticPlacedSolid none = gAt(box, 0, 0, 0);
    none.descriptor = nullptr;
    EXPECT_FALSE(qTqAnalyticSolidReach(none, 0, reach));
}

}  // namespace
}  // namespace envelope_fit_test
}  // namespace zarncli
