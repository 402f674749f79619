/*
 * Checks arm geometry, the values derived from an arm and the arm list against hand-computed
 * numbers. The geometry tests share one envelope, a sphere standing on a plate and narrowed to a
 * column near it, whose four numbers fix most of the expected results. The arm tests fill a
 * TqArmSpec field by field, in micrometres, and read back its diameters, texts, spiders and
 * geometry in millimetres. Several of them go on changing the same object between checks, so their
 * statements cannot be reordered freely. The list test follows positions and identity lookups
 * through adding, replacing and clearing.
 */
#include "factory/arm_specs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace arm_specs_test {
namespace {

// Sphere radius 1000, plate at world height -300, sphere centre 300 above the plate and column
// radius 600, all in mm. The centre therefore lies at world height 0, and a local height is the
// world height plus 300.
TqOffsetArmGeometry gExampleEnvelope() { return TqOffsetArmGeometry{1000.0, -300.0, 300.0, 600.0}; }

TEST(OffsetArmGeometry, WorkedExampleHoldsToStatedValues) {
    const TqOffsetArmGeometry g = gExampleEnvelope();
    // Local height 1200 is 900 above the centre, which leaves √(1000² − 900²) = √190000, about
    // 435.89.
    const double section1200 = std::sqrt(190000.0);
    EXPECT_TRUE(g.qValid());
    // The column meets the sphere √(1000² − 600²) = 800 above the centre, so it ends at local
    // height 300 + 800 = 1100, and the sphere ends at 300 + 1000 = 1300.
    EXPECT_DOUBLE_EQ(g.gShoulderDeltaMm(), 800.0);
    EXPECT_DOUBLE_EQ(g.gColumnTopLocalUMm(), 1100.0);
    EXPECT_DOUBLE_EQ(g.gTopLocalUMm(), 1300.0);
    // At the plate the sphere alone would allow √(1000² − 300²) = 953.94, but the narrower column
    // limits the radius to 600.
    EXPECT_DOUBLE_EQ(g.gRadiusAtLocalHeightMm(0), 600.0);
    EXPECT_NEAR(g.gSphereSectionRadiusAtLocalHeightMm(0), 953.9392, 1e-4);
    EXPECT_DOUBLE_EQ(g.gRadiusAtLocalHeightMm(1200), section1200);
    EXPECT_DOUBLE_EQ(g.gSectionRadiusMm(900), section1200);
    // The span runs from the plate, where 600 fits, up to world height 900, where 435.89 fits; the
    // smaller radius counts.
    EXPECT_DOUBLE_EQ(g.gFitRadiusMm(-300, 900), section1200);
    // The distance from the axis is √(400² + 100²) = 412.3, within 435.89; with z = 200 it grows
    // to 447.2 and falls outside.
    EXPECT_TRUE(g.qPointWithinEnvelope(400, 100, 900));
    EXPECT_FALSE(g.qPointWithinEnvelope(400, 200, 900));
    EXPECT_DOUBLE_EQ(g.gLocalUMm(900), 1200.0);
    EXPECT_DOUBLE_EQ(g.gWorldHMm(1200), 900.0);
}

TEST(OffsetArmGeometry, FloorToleranceAndBoundaries) {
    const TqOffsetArmGeometry g = gExampleEnvelope();
    // Half a millionth of a millimetre under the plate still counts as on it, two millionths do
    // not. The answer for a height without a section is -1, so callers must test the sign before
    // using the radius.
    EXPECT_GT(g.gRadiusAtLocalHeightMm(-0.5e-6), 0);
    EXPECT_EQ(g.gRadiusAtLocalHeightMm(-2e-6), -1);
    EXPECT_EQ(g.gRadiusAtLocalHeightMm(1300), -1);  // at the top of the sphere
    // Local height -700 is exactly 1000 below the centre, where the section has shrunk to nothing;
    // that gives -1, not 0.
    EXPECT_EQ(g.gSphereSectionRadiusAtLocalHeightMm(-700), -1);
    EXPECT_GT(g.gSphereSectionRadiusAtLocalHeightMm(-5), 0);  // no floor test there
    EXPECT_EQ(g.gFitRadiusMm(-301, 0), -1);                   // bottom below the plate
    EXPECT_EQ(g.gFitRadiusMm(-300, 1000), -1);                // top beyond the sphere
    // A point exactly on the column circle at the plate is inside.
    EXPECT_TRUE(g.qPointWithinEnvelope(600, 0, -300));
    EXPECT_FALSE(g.qPointWithinEnvelope(0, 0, -400));  // below the plate

    // With its fields left at their defaults the geometry is not valid: radii answer -1, derived
    // heights answer 0 and no point is inside, not even the origin.
    const TqOffsetArmGeometry invalid{};
    EXPECT_FALSE(invalid.qValid());
    EXPECT_EQ(invalid.gRadiusAtLocalHeightMm(0), -1);
    EXPECT_EQ(invalid.gFitRadiusMm(0, 1), -1);
    EXPECT_EQ(invalid.gShoulderDeltaMm(), 0);
    EXPECT_EQ(invalid.gColumnTopLocalUMm(), 0);
    EXPECT_FALSE(invalid.qPointWithinEnvelope(0, 0, 0));
}

// Boundary decisions depend on where the square sums and differences round; each row is
// decided differently when its fused multiply-add is written as a plain product and sum.
TEST(OffsetArmGeometry, BoundaryDecisionsFollowTheFusedRoundings) {
    const TqOffsetArmGeometry g = gExampleEnvelope();
    struct Case {
        double x, z, h;
        bool inside;
    };
    // The centre is at world height 0, so s² is 1000² − h². In the first row both x² + z² and s²
    // come to about 348407.2764, and they differ by roughly the 1e-6 allowance.
    const Case cases[] = {
        {397.31595416515609, 436.51724929429832, 807.21293574581125, true},  // x² + z²
        {368.03944063795018, 443.5014589746973, 817.22299650904313, false},  // s² + 1e-6
    };
    for (const Case& c : cases) {
        EXPECT_EQ(g.qPointWithinEnvelope(c.x, c.z, c.h), c.inside) << c.x << ' ' << c.z;
    }

    // R² − d² needs a sphere radius whose square is inexact: 1000.0005 mm.
    TqArmSpec arm;
    arm.armType = TqArmType::OffsetArm;
    arm.rotationEnvelopeDiameterUm = 2000001;
    arm.offsetArmSpiderYOffsetUm = 300000;
    arm.offsetArmHorzDiameterUm = 1200000;
    const TqOffsetArmGeometry fine = arm.gOffsetArmGeometry(0);
    // Local height 1288.911 less the centre's 300 gives 988.911. The hexadecimal literal and
    // EXPECT_EQ pin the last bit; EXPECT_DOUBLE_EQ would let a result a few units off in the last
    // place pass.
    const double section = 0x1.290685eaef0d9p+7;  // √(R² − 988.911²), the difference rounded once
    EXPECT_EQ(fine.gRadiusAtLocalHeightMm(1288.911), section);
    EXPECT_EQ(fine.gSphereSectionRadiusAtLocalHeightMm(1288.911), section);
    EXPECT_EQ(fine.gFitRadiusMm(-300, 988.911), section);
}

TEST(ArmSpec, SpiderDiameterFallbacksAndEnvelopeDiameter) {
    struct Case {
        TqArmType type;
        std::int64_t generic, spider, straight, offset, envelope;
        std::int64_t wantSpider, wantEnvelope;
    };
    // Columns follow the struct: type, the five input diameters, then the two expected ones. Zero
    // stands for a diameter that is not set.
    const Case cases[] = {
        {TqArmType::Straight, 5, 0, 0, 0, 0, 5, 5},  // only the generic diameter
        {TqArmType::Straight, 0, 0, 0, 0, 0, 0, 0},
        {TqArmType::Straight, 9, 7, 3, 4, 0, 3, 3},  // own type first
        {TqArmType::OffsetArm, 9, 7, 3, 4, 0, 4, 4},
        {TqArmType::OffsetArm, 9, 7, 3, 0, 0, 7, 7},   // then the generic spider
        {TqArmType::Straight, 9, 0, 0, 4, 10, 4, 10},  // then the other type
        {TqArmType::Straight, 9, 0, 6, 0, 2, 6, 6},    // envelope raised to the spider
    };
    for (const Case& c : cases) {
        TqArmSpec arm;
        arm.armType = c.type;
        arm.diameterUm = c.generic;
        arm.spiderDiameterUm = c.spider;
        arm.straightSpiderDiameterUm = c.straight;
        arm.offsetArmSpiderDiameterUm = c.offset;
        arm.rotationEnvelopeDiameterUm = c.envelope;
        EXPECT_EQ(arm.gSpiderDiameterUm(), c.wantSpider);
        EXPECT_EQ(arm.gRotationEnvelopeDiameterUm(), c.wantEnvelope);
    }
}

TEST(ArmSpec, DefaultSpidersModelTextAndTypes) {
    TqArmSpec arm;
    arm.model = L"Sample-2600";
    arm.diameterUm = 2000000;
    // An odd dead height is halved with the remainder dropped: 1001 gives +500 and -500. A
    // negative one counts as 0, as the next check shows.
    arm.centerDeadHeightUm = 1001;
    EXPECT_EQ(arm.gDefaultSpiders(),
              (std::vector<TqSpider>{{TqSpiderSide::Upper, 2000000, 500}, {TqSpiderSide::Lower, 2000000, -500}}));
    arm.centerDeadHeightUm = -4;
    EXPECT_EQ(arm.gDefaultSpiders()[1].centerHeightUm, 0);
    EXPECT_FALSE(arm.qSingleSpider());
    EXPECT_EQ(arm.gModelText(), L"Sample-2600");

    // With a diameter for both arm types the model alone no longer tells which is meant, so the
    // text gains the type in brackets.
    arm.straightSpiderDiameterUm = 1;
    arm.offsetArmSpiderDiameterUm = 1;
    EXPECT_EQ(arm.gModelText(), L"Sample-2600 [Straight]");
    arm.armType = TqArmType::OffsetArm;
    EXPECT_EQ(arm.gModelText(), L"Sample-2600 [OffsetArm]");
    // The offset arm has one spider at height 0, with the diameter of its own type (1) and not the
    // generic 2000000.
    EXPECT_EQ(arm.gDefaultSpiders(), (std::vector<TqSpider>{{TqSpiderSide::Single, 1, 0}}));
    EXPECT_TRUE(arm.qSingleSpider());
    EXPECT_TRUE(arm.qHasArmType(TqArmType::OffsetArm));
    arm.straightSpiderDiameterUm = 0;
    EXPECT_FALSE(arm.qHasArmType(TqArmType::Straight));
    EXPECT_FALSE(arm.qHasArmType(static_cast<TqArmType>(7)));
}

TEST(ArmSpec, OffsetArmGeometryAndRiser) {
    TqArmSpec straight;
    straight.rotationEnvelopeDiameterUm = 3000000;
    EXPECT_FALSE(straight.gOffsetArmGeometry(500).qValid());
    EXPECT_EQ(straight.gWithOffsetArmRiser(470000).offsetArmRiserHeightUm, 0);

    TqArmSpec offset;
    offset.armType = TqArmType::OffsetArm;
    offset.rotationEnvelopeDiameterUm = 2000000;
    offset.offsetArmSpiderYOffsetUm = 300000;
    offset.offsetArmHorzDiameterUm = 1200000;
    // The argument is a least radius in mm: 400 changes nothing, 1500 enlarges the sphere, and NaN
    // is ignored.
    const TqOffsetArmGeometry g = offset.gOffsetArmGeometry(400);
    EXPECT_EQ(g.sphereRadiusMm, 1000);
    EXPECT_EQ(g.spiderWorldHMm, -300);
    EXPECT_EQ(g.sphereCenterLocalUMm, 300);
    EXPECT_EQ(g.columnRadiusMm, 600);
    EXPECT_EQ(offset.gOffsetArmGeometry(1500).sphereRadiusMm, 1500);  // the spider must fit
    EXPECT_EQ(offset.gOffsetArmGeometry(std::nan("")).sphereRadiusMm, 1000);

    offset.offsetArmHorzDiameterUm = 0;  // no column: it is the sphere itself
    const TqOffsetArmGeometry noColumn = offset.gOffsetArmGeometry(0);
    EXPECT_EQ(noColumn.columnRadiusMm, noColumn.sphereRadiusMm);
    EXPECT_EQ(noColumn.gShoulderDeltaMm(), 0);
    EXPECT_EQ(noColumn.gColumnTopLocalUMm(), noColumn.sphereCenterLocalUMm);

    // A negative riser becomes 0. The straight arm above kept 0 even for a positive riser.
    EXPECT_EQ(offset.gWithOffsetArmRiser(-5).offsetArmRiserHeightUm, 0);
    EXPECT_EQ(offset.gWithOffsetArmRiser(470000).offsetArmRiserHeightUm, 470000);
}

TEST(ArmSpecMaster, IndexKeepsFirstArmAndSkipsEmptyModels) {
    TqArmSpecMaster master;
    TqArmSpec dual;
    dual.model = L"Sample-2600";
    dual.straightSpiderDiameterUm = 1;
    dual.offsetArmSpiderDiameterUm = 1;
    dual.armType = TqArmType::OffsetArm;
    TqArmSpec twin;
    twin.model = L"Twin";
    TqArmSpec unnamed;

    // Duplicates and the unnamed arm still take a position, so positions run 0 to 3 although fewer
    // identities can be looked up.
    EXPECT_EQ(master.oAdd(dual), 0);
    EXPECT_EQ(master.oAdd(twin), 1);
    EXPECT_EQ(master.oAdd(twin), 2);
    EXPECT_EQ(master.oAdd(unnamed), 3);
    EXPECT_EQ(master.gSize(), 4);
    EXPECT_EQ(master.gjTqArmSpec(L"Sample-2600 [OffsetArm]"), 0);
    // The key is the full model text, so an arm with both types is not found by its bare model.
    EXPECT_EQ(master.gjTqArmSpec(L"Sample-2600"), -1);
    EXPECT_EQ(master.gjTqArmSpec(L"Twin"), 1);
    EXPECT_EQ(master.gjTqArmSpec(L""), -1);
    EXPECT_EQ(TqArmSpecMaster::gArmId(dual), L"Sample-2600 [OffsetArm]");

    master.oSetArmSpecs(master.gArmSpecs());  // its own list: kept, index rebuilt
    EXPECT_EQ(master.gSize(), 4);
    EXPECT_EQ(master.gjTqArmSpec(L"Twin"), 1);
    // Replacing the list renumbers it: Twin moves to 0 and the dual arm to 1, so positions held
    // from before are stale.
    master.oSetArmSpecs({twin, dual});
    EXPECT_EQ(master.gjTqArmSpec(L"Twin"), 0);
    EXPECT_EQ(master.gjTqArmSpec(L"Sample-2600 [OffsetArm]"), 1);

    EXPECT_EQ(master.gArmSpec(-1), nullptr);
    EXPECT_EQ(master.gArmSpec(2), nullptr);
    ASSERT_NE(master.gArmSpec(1), nullptr);
    EXPECT_EQ(master.gArmSpec(1)->model, L"Sample-2600");
    EXPECT_TRUE(master.qValidJ(1));
    EXPECT_FALSE(master.qValidJ(2));
    master.oClear();
    EXPECT_TRUE(master.qEmpty());
    EXPECT_EQ(master.gjTqArmSpec(L"Twin"), -1);
}

}  // namespace
}  // namespace arm_specs_test
