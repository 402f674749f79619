/*
 * Pins which angles a mold is offered while different proposal policies are in force. The tests
 * build a policy with gPolicy or gFan, install it through a TqProposalPolicyScope, and then read
 * the angle list along with the predicates that depend on it. The queries take no policy argument,
 * so each one must run while the scope meant for it is alive; this is why the cases sit in blocks
 * or loop bodies of their own. Lists are compared as vectors, so the order of the angles matters
 * as much as their presence.
 */
#include "layout/packing/orientation_proposals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "factory/mold_orientation.h"
#include "geometry/imported_angle.h"
#include "support/pack_fixtures.h"
#include "support/voxel_fixtures.h"

namespace orientation_proposals_test {
namespace {

using namespace tqlayout;
using zarntest::gAssetMold;
using zarntest::gGeneratedAsset;
using zarntest::TqProposalPolicyScope;
using Angles = std::vector<TqMoldOrient>;
using Kind = TqShapeProposalKind;

// Whole degrees, 0 to 330 in twelve entries. Policies and proposal lists count thousandths of a
// degree, so a test must multiply by 1000 before comparing.
std::vector<std::int32_t> gEvery30() {
    std::vector<std::int32_t> out;
    for (int d = 0; d < 360; d += 30) out.push_back(d);
    return out;
}

// The kind is stored as a plain unsigned number, which lets a test pass a value the enum does not
// name. The heading is in thousandths of a degree, so 90000 is a quarter turn.
TqShapeProposalPolicy gPolicy(Kind kind, std::int32_t heading = 0) {
    TqShapeProposalPolicy policy;
    policy.kind = static_cast<std::uint32_t>(kind);
    policy.headingMilliDeg = heading;
    return policy;
}

// A fan applies only to the asset it names, so this one names the fixture asset. A step of 0
// leaves the step of an exact fan to be worked out from the count.
TqShapeProposalPolicy gFan(Kind kind, std::uint32_t count, std::int32_t step, std::int32_t base = 0) {
    TqShapeProposalPolicy policy = gPolicy(kind);
    policy.radialCount = count;
    policy.radialStepMilliDeg = step;
    policy.baseMilliDeg = base;
    policy.assetId = zarntest::kTqFixtureAssetId;
    return policy;
}

// The legacy table is the pair 0 and 90 degrees in that order. The box matches it; the round mold
// with its single angle does not, and neither does the box once a heading has swapped the pair.
TEST(OrientationProposals, NativeMoldsWithoutAndUnderPolicies) {
    const TqMold box = zarntest::gBoxMold(200000, 100000, 100000);
    const TqMold round = zarntest::gRoundMold(200000, 100000);
    EXPECT_EQ(gTqMoldProposalOrientations(box), (Angles{0, 90000}));
    EXPECT_FALSE(qTqMoldProposalUsesNonLegacyOrientationTable(box));
    EXPECT_EQ(gTqMoldProposalOrientations(round), (Angles{0}));
    EXPECT_TRUE(qTqMoldProposalUsesNonLegacyOrientationTable(round));
    EXPECT_FALSE(qTqMoldProposalPrefersHeading(box));
    for (Kind kind : {Kind::AllPermitted, Kind::QuarterTurns, Kind::ThirtyDegreeTable, Kind::PreferredHeading,
                      Kind::ExpansionBase, Kind::ExactRadialFan, Kind::ImportedRadialFan}) {
        TqProposalPolicyScope scope(gPolicy(kind));
        EXPECT_EQ(gTqMoldProposalOrientations(round), (Angles{0})) << static_cast<int>(kind);
    }
    {
        // LegacyPair is the exception to the loop above: it hands out the fixed pair even to a
        // round mold, which otherwise keeps its one angle.
        TqProposalPolicyScope scope(gPolicy(Kind::LegacyPair));
        EXPECT_EQ(gTqMoldProposalOrientations(round), (Angles{0, 90000}));
    }
    {
        // Without an asset the heading need not be a quarter turn, but it must be permitted.
        TqProposalPolicyScope scope(gPolicy(Kind::PreferredHeading, 90000));
        EXPECT_EQ(gTqMoldProposalOrientations(box), (Angles{90000, 0}));
        EXPECT_TRUE(qTqMoldProposalPrefersHeading(box));
        EXPECT_TRUE(qTqMoldProposalUsesNonLegacyOrientationTable(box));
    }
    // An unknown kind gives the same list as no policy at all.
    TqProposalPolicyScope scope(gPolicy(static_cast<Kind>(99)));
    EXPECT_EQ(gTqMoldProposalOrientations(box), (Angles{0, 90000}));
}

TEST(OrientationProposals, TablesOfAnAssetPermittingEveryThirtyDegrees) {
    const TqMold mold = gAssetMold(gGeneratedAsset(zarncli::TqBoxDefinition{1000, 1001, 3000}, gEvery30()));
    Angles all;
    for (std::int32_t d : gEvery30()) all.push_back(d * 1000);
    struct Case {
        Kind kind;
        Angles expected;
    };
    // QuarterTurns picks four of the twelve angles. FifteenDegreeOffsets finds nothing in a list
    // of multiples of 30, and the result stays empty instead of falling back to the permitted
    // list.
    const Case cases[] = {
        {Kind::AllPermitted, all},      {Kind::QuarterTurns, {0, 90000, 180000, 270000}},
        {Kind::ThirtyDegreeTable, all}, {Kind::FifteenDegreeOffsets, {}},
        {Kind::LegacyPair, {0, 90000}},
    };
    for (const Case& c : cases) {
        TqProposalPolicyScope scope(gPolicy(c.kind));
        EXPECT_EQ(gTqMoldProposalOrientations(mold), c.expected) << static_cast<int>(c.kind);
    }
    // The asset offers 0 and 90 degrees and ten angles more. The plain box, which has just the
    // pair, does not count as a superset.
    EXPECT_TRUE(qTqMoldHasLegacyOrientationSuperset(mold));
    EXPECT_FALSE(qTqMoldHasLegacyOrientationSuperset(zarntest::gBoxMold(1, 1, 1)));
}

TEST(OrientationProposals, PreferredHeadingOnQuarterTurns) {
    const TqMold mold = gAssetMold(gGeneratedAsset(zarncli::TqBoxDefinition{1000, 1001, 3000}, {0, 90, 180, 270}));
    {
        TqProposalPolicyScope scope(gPolicy(Kind::PreferredHeading, 180000));
        // The heading moves to the front and the others keep their order, so no angle is lost or
        // listed twice.
        EXPECT_EQ(gTqMoldProposalOrientations(mold), (Angles{180000, 0, 90000, 270000}));
        EXPECT_TRUE(qTqMoldProposalPrefersHeading(mold));
    }
    // 30 degrees is not among the four permitted angles, so the heading is ignored rather than
    // added, and the predicate has to agree with the list.
    TqProposalPolicyScope scope(gPolicy(Kind::PreferredHeading, 30000));
    EXPECT_EQ(gTqMoldProposalOrientations(mold), (Angles{0, 90000, 180000, 270000}));
    EXPECT_FALSE(qTqMoldProposalPrefersHeading(mold));
}

TEST(OrientationProposals, ExpansionBaseKeepsOneGridAngle) {
    zarncli::TqGeometryAsset asset = gGeneratedAsset(zarncli::TqBoxDefinition{1000, 1001, 3000}, {0, 45, 90, 135});
    // Rows 1 and 3 are the 45 and 135 degree orientations. Sharing the grid angle 45000 makes them
    // the two that the base below selects.
    asset.orientations[1].gridAngleMilliDeg = 45000;
    asset.orientations[3].gridAngleMilliDeg = 45000;
    const TqMold mold = gAssetMold(asset);
    TqShapeProposalPolicy policy = gPolicy(Kind::ExpansionBase, 45000);
    policy.baseMilliDeg = 45000;
    TqProposalPolicyScope scope(policy);
    EXPECT_EQ(gTqMoldProposalOrientations(mold), (Angles{45000, 135000}));
    EXPECT_TRUE(qTqMoldProposalPrefersHeading(mold));
    // The expansion base has no effect on a mold without an asset: it keeps the usual pair, and
    // the heading is not preferred.
    EXPECT_EQ(gTqMoldProposalOrientations(zarntest::gBoxMold(1, 1, 1)), (Angles{0, 90000}));
    EXPECT_FALSE(qTqMoldProposalPrefersHeading(zarntest::gBoxMold(1, 1, 1)));
}

TEST(OrientationProposals, ExactRadialFans) {
    const TqMold mold = gAssetMold(gGeneratedAsset(zarncli::TqBoxDefinition{1000, 1001, 3000}, {0, 90}));
    {
        // Five angles over a full turn give 360000 / 5 = 72000 per step. Four of them are not in
        // the permitted list {0, 90}, so an exact fan can reach beyond it.
        TqProposalPolicyScope scope(gFan(Kind::ExactRadialFan, 5, 0));
        EXPECT_EQ(gTqMoldProposalOrientations(mold), (Angles{0, 72000, 144000, 216000, 288000}));
        EXPECT_TRUE(qTqMoldProposalAllowsExactAngle(mold, 144000));
        EXPECT_FALSE(qTqMoldProposalAllowsExactAngle(mold, 36000));
        EXPECT_FALSE(qTqMoldProposalAllowsExactAngle(zarntest::gBoxMold(1, 1, 1), 72000));
    }
    // Neither count divides 360000 evenly (360000 / 7 is about 51428.6), so there is no exact step
    // and the permitted list comes back.
    for (std::uint32_t count : {7u, 11u}) {
        TqProposalPolicyScope scope(gFan(Kind::ExactRadialFan, count, 0));
        EXPECT_EQ(gTqMoldProposalOrientations(mold), (Angles{0, 90000})) << count;
    }
    // Another asset, or none named, leaves the permitted list.
    TqShapeProposalPolicy other = gFan(Kind::ExactRadialFan, 5, 0);
    const std::string otherId = "sha256:" + std::string(64, 'f');
    other.assetId = otherId;
    for (const TqShapeProposalPolicy& policy : {other, TqShapeProposalPolicy{7, 0, 0, 5, {}, nullptr, 0}}) {
        TqProposalPolicyScope scope(policy);
        EXPECT_EQ(gTqMoldProposalOrientations(mold), (Angles{0, 90000}));
    }
}

TEST(OrientationProposals, ImportedRadialFanRunsDownFromItsBase) {
    zarncli::TqGeometryAsset asset = zarntest::gImportedBoxAsset({4, 3, 2}, {6, 5, 3});
    const zarncli::TqGeometryOrientation row = asset.orientations.front();
    asset.orientations.clear();
    // The fan starts at 10 degrees and goes down by 50, wrapping below zero: 10, then -40 as 320,
    // 270, 220, 170, 120, 70. All rows share the members of the one imported row and differ only
    // in angle.
    for (std::int32_t a : {10000, 320000, 270000, 220000, 170000, 120000, 70000}) {
        asset.orientations.push_back({a, row.searchMember, row.refineMember, a});
    }
    const TqMold mold = gAssetMold(asset);
    // The fan cases below rest on this capability, so the test stops here if the fixture does not
    // have it.
    ASSERT_EQ(zarncli::gTqMoldManualAngleCapability(mold).kind,
              zarncli::TqMoldManualAngleCapabilityKind::ImportedAnglePreparation);
    const Angles permitted = zarncli::gTqMoldLicensedOrientations(mold);
    // The policy holds a plain pointer to the registry, which must therefore outlive the scopes
    // below. Nothing is registered in it: a non-null pointer is enough for these cases.
    zarncli::TqImportedAngleAuthorityRegistry registry;
    TqShapeProposalPolicy fan = gFan(Kind::ImportedRadialFan, 7, 50000, 10000);
    fan.pImportedAngles = &registry;
    {
        TqProposalPolicyScope scope(fan);
        EXPECT_EQ(gTqMoldProposalOrientations(mold), (Angles{10000, 320000, 270000, 220000, 170000, 120000, 70000}));
        EXPECT_TRUE(qTqMoldProposalAllowsExactAngle(mold, 220000));
        EXPECT_FALSE(qTqMoldProposalAllowsExactAngle(mold, 60000));
    }
    // A null registry, a step that is not a whole degree, or a missing angle: the permitted list.
    TqShapeProposalPolicy noRegistry = fan;
    noRegistry.pImportedAngles = nullptr;
    TqShapeProposalPolicy partDegree = fan;
    partDegree.radialStepMilliDeg = 50500;
    TqShapeProposalPolicy missing = fan;
    // From 20 degrees the fan would need 20, 330 and so on, for which the asset has no rows.
    missing.baseMilliDeg = 20000;
    for (const TqShapeProposalPolicy& policy : {noRegistry, partDegree, missing}) {
        TqProposalPolicyScope scope(policy);
        EXPECT_EQ(gTqMoldProposalOrientations(mold), permitted);
    }
}

TEST(OrientationProposals, RadialStepsAndRanks) {
    // Indexed by count - 3. An entry is 360000 / count, as in 360000 / 8 = 45000, and 0 for 7 and
    // 11, which do not divide the turn evenly.
    const std::int32_t steps[] = {120000, 90000, 72000, 60000, 0, 45000, 40000, 36000, 0, 30000};
    for (std::int32_t count = 3; count <= 12; ++count) {
        EXPECT_EQ(gTqShapeProposalRadialStepMilliDeg(count), steps[count - 3]) << count;
    }
    EXPECT_EQ(gTqShapeProposalRadialStepMilliDeg(2), 0);
    EXPECT_EQ(gTqShapeProposalRadialStepMilliDeg(13), 0);
    {
        // Under an imported fan the policy's own step replaces the table, provided the fan fits in
        // one turn. Twelve steps of 31 degrees make 372, so the answer is 0; eleven make 341, so
        // 31000 is returned although the table has 0 for that count.
        TqProposalPolicyScope scope(gFan(Kind::ImportedRadialFan, 12, 31000));
        EXPECT_EQ(gTqShapeProposalRadialStepMilliDeg(12), 0);
        EXPECT_EQ(gTqShapeProposalRadialStepMilliDeg(11), 31000);
    }
    // The rank is the position in the list. An angle that is not listed gets the list's size, here
    // 3, and so ranks behind the listed ones; with an empty set that is 0.
    const TqMoldProposalOrientationSet set{{0, 90000, 180000}};
    EXPECT_EQ(gTqMoldProposalOrientationRank(set, 45000), 3);
    EXPECT_EQ(gTqMoldProposalOrientationRank(set, 90000), 1);
    EXPECT_EQ(gTqMoldProposalOrientationRank({}, 90000), 0);
}

}  // namespace
}  // namespace orientation_proposals_test
